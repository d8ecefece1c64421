/*
 * Reads the settings of a two-DC test domain from the environment and drives the domain through
 * external programs: a control program kills, starts and replicates, ldbsearch reads a DC's
 * database and ldbdel removes accounts. Servers, addresses and databases sit in parallel arrays
 * indexed by Dc. The counting methods and the cleanup share Search, which returns GUIDs, or
 * nullopt after recording a test failure.
 */
#include "tests/support/test_domain.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "tests/batch/piped_program.h"

namespace orvenda::testing {
namespace {

// An unset variable and an empty one look alike to callers.
std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

int Index(Dc dc) { return dc == Dc::First ? 0 : 1; }

const char* kLdbSearch = "/usr/bin/ldbsearch";
const char* kLdbDel = "/usr/bin/ldbdel";

}  // namespace

std::optional<TestDomain> TestDomain::FromEnvironment() {
    // The count must be exactly the text 2. The settings below are not checked, so a missing one
    // comes through as an empty string.
    if (Setting("ORVENDA_TEST_DC_COUNT") != "2") return std::nullopt;
    TestDomain domain;
    domain.domain_ = Setting("ORVENDA_TEST_DC_DOMAIN");
    domain.realm_ = Setting("ORVENDA_TEST_DC_REALM");
    domain.control_ = Setting("ORVENDA_TEST_DC_CONTROL");
    domain.authFile_ = Setting("ORVENDA_AUTH_FILE");
    domain.servers_[0] = Setting("ORVENDA_TEST_DC_SERVER");
    domain.servers_[1] = Setting("ORVENDA_TEST_DC2_SERVER");
    domain.addresses_[0] = Setting("ORVENDA_TEST_DC_ADDRESS");
    domain.addresses_[1] = Setting("ORVENDA_TEST_DC2_ADDRESS");
    domain.databases_[0] = Setting("ORVENDA_TEST_DC_SAM");
    domain.databases_[1] = Setting("ORVENDA_TEST_DC2_SAM");
    return domain;
}

std::string TestDomain::ServerName(Dc dc) const { return servers_[Index(dc)]; }

std::string TestDomain::Address(Dc dc) const { return addresses_[Index(dc)]; }

const std::string& TestDomain::Database(Dc dc) const { return databases_[Index(dc)]; }

::testing::AssertionResult TestDomain::Kill(Dc dc) const { return Control("kill", dc); }

::testing::AssertionResult TestDomain::Start(Dc dc) const { return Control("start", dc); }

::testing::AssertionResult TestDomain::Replicate() const {
    const ProgramResult result = RunProgram(control_, {"replicate"});
    if (result.status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "replicate: " << result.err;
}

::testing::AssertionResult TestDomain::Control(const std::string& command, Dc dc) const {
    const ProgramResult result = RunProgram(control_, {command, ServerName(dc)});
    if (result.status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << command << " " << ServerName(dc) << ": " << result.err;
}

int TestDomain::AccountsNamed(Dc dc, const std::string& name) const {
    const auto found = Search(dc, "(sAMAccountName=" + LdapFilterValue(name) + ")");
    // Zero means the search worked and found nothing, while -1 means it failed, so callers must
    // not treat the two alike.
    return found ? static_cast<int>(found->size()) : -1;
}

int TestDomain::ConflictObjects(Dc dc) const {
    // A conflict object's name ends in a line feed, "CNF:" and the GUID of the object.
    const auto found = Search(dc, "(name=*CNF:*)");
    return found ? static_cast<int>(found->size()) : -1;
}

::testing::AssertionResult TestDomain::RemoveAccountsNamed(const std::string& name) const {
    const auto found = Search(Dc::First, "(sAMAccountName=" + LdapFilterValue(name) + ")");
    if (!found) return ::testing::AssertionFailure() << "dc1's database cannot be read";
    for (const std::string& guid : *found) {
        // Entries are deleted by GUID because several may share the name. The search read the
        // database directly, but the deletion goes over LDAP, so the first DC must be running.
        // With no match the loop is skipped and the result is success; a failed deletion returns
        // at once and leaves the later entries in place.
        const ProgramResult removed = RunProgram(
            kLdbDel, {"-H", "ldap://" + Address(Dc::First), "-A", authFile_, "<GUID=" + guid + ">"});
        if (removed.status != 0) {
            return ::testing::AssertionFailure() << "ldbdel " << name << ": " << removed.err;
        }
    }
    return ::testing::AssertionSuccess();
}

std::optional<std::vector<std::string>> TestDomain::Search(Dc dc,
                                                           const std::string& filter) const {
    const ProgramResult result =
        RunProgram(kLdbSearch, {"-H", Database(dc), "--scope=sub", filter, "objectGUID"});
    if (result.status != 0) {
        ADD_FAILURE() << "ldbsearch on " << Database(dc) << ": " << result.err;
        return std::nullopt;
    }
    std::vector<std::string> guids;
    std::istringstream lines(result.out);
    const std::string attribute = "objectGUID: ";
    for (std::string line; std::getline(lines, line);) {
        // Lines of other attributes, such as the dn, are passed over. The prefix is 12 characters
        // long, so the kept text starts right after its space.
        if (line.rfind(attribute, 0) == 0) guids.push_back(line.substr(attribute.size()));
    }
    return guids;
}

std::string LdapFilterValue(const std::string& value) {
    std::string escaped;
    for (const char c : value) {
        if (c == '*' || c == '(' || c == ')' || c == '\\' || c == '\0') {
            // Room for the backslash, two hex digits and the terminating null. For example, a*(b
            // becomes a\2a\28b.
            char hex[4];
            std::snprintf(hex, sizeof hex, "\\%02x", static_cast<unsigned char>(c));
            escaped += hex;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace orvenda::testing
