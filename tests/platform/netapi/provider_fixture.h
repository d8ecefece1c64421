#pragma once

// The provider conformance suite's fixture: each test gets a fresh provider from one of the
// factories below, on a fresh embedded database or, for the samba provider, on the test
// domain controller (scripts/samba-dc) with the accounts of earlier tests removed, and helpers
// that speak NETAPI for it. The suite is built twice: netapi_tests runs it on the embedded
// provider, samba_conformance_tests (label `samba`) on the samba provider.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/netapi/embedded/embedded_provider.h"
#include "platform/netapi/netapi.h"
#include "platform/netapi/provider.h"
#ifdef ORVENDA_CONFORMANCE_ON_SAMBA
#include "platform/netapi/samba/samba_provider.h"
#endif
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace netapi::testing {

struct ProviderFactory {
    const char* name;
    std::unique_ptr<Provider> (*make)();
    bool sharedTarget;  // a real server whose accounts outlive the test: the test removes its own
    bool listsLocalGroupMembers;  // NetLocalGroupGetMembers works (libnetapi has none)
};

// Every provider the conformance suite runs against.
#ifdef ORVENDA_CONFORMANCE_ON_SAMBA
inline const ProviderFactory kProviderFactories[] = {
    {"Samba", &samba::MakeSambaProvider, true, false},
};
#else
inline const ProviderFactory kProviderFactories[] = {
    {"Embedded", &embedded::MakeEmbeddedProvider, false, true},
};
#endif

// Names a test after its provider, and a table test after its provider and its row.
struct FactoryName {
    std::string operator()(const ::testing::TestParamInfo<ProviderFactory>& info) const {
        return info.param.name;
    }
    template <typename Row>
    std::string operator()(
        const ::testing::TestParamInfo<std::tuple<ProviderFactory, Row>>& info) const {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    }
};

struct BufferFree {
    void operator()(void* buffer) const { NetApiBufferFree(buffer); }
};
using Buffer = std::unique_ptr<uint8_t, BufferFree>;

template <typename Entry>
const Entry* EntriesOf(const Buffer& buffer) {
    return reinterpret_cast<const Entry*>(buffer.get());
}

// Every page of one enumeration, as a caller pages through it.
struct Enumeration {
    std::vector<std::string> names;
    std::vector<NET_API_STATUS> statuses;  // one per page
    std::vector<uint32_t> totals;          // totalentries of each page
};

// A level-3 structure as Halvern sends it for a new user.
USER_INFO_3 NewUserInfo(const char* name, const char* password);

// One provider on a fresh database, and the calls the tests make through it.
class ProviderSession {
  public:
    void Start(const ProviderFactory& factory);
    void Stop();

    Provider& provider() { return *provider_; }
    // A real server: it holds accounts of its own beside the ones every database is born with.
    bool sharedTarget() const { return sharedTarget_; }
    bool listsLocalGroupMembers() const { return listsLocalGroupMembers_; }
    const orvenda::testing::TempFolder& folder() const { return folder_; }

    NET_API_STATUS AddUser(const char* name, const char* password = "Secret#1");
    NET_API_STATUS AddGroup(const char* name, const char* comment = "");
    NET_API_STATUS AddLocalGroup(const char* name, const char* comment = "");
    NET_API_STATUS AddLocalGroupMember(const char* group, const char* member);  // level 3
    NET_API_STATUS DeleteLocalGroupMember(const char* group, const char* member);
    NET_API_STATUS SetUserFlags(const char* name, uint32_t flags);
    NET_API_STATUS SetMinimumPasswordLength(uint32_t length);

    // Reads one user at level 3 (the status must be 0).
    Buffer UserInfo3(const char* name);

    // All pages of an enumeration. `call(bufptr, prefmaxlen, entriesread, totalentries, resume)`
    // makes one call; `name(entry)` gives an entry's name.
    template <typename Entry, typename Call, typename Name>
    Enumeration EnumerateAll(uint32_t prefmaxlen, const Call& call, const Name& name) {
        Enumeration result;
        uint32_t resume = 0;
        NET_API_STATUS status = ERROR_MORE_DATA;
        for (int page = 0; page < 1000 && status == ERROR_MORE_DATA; ++page) {
            uint8_t* raw = nullptr;
            uint32_t read = 0;
            uint32_t total = 0;
            status = call(&raw, prefmaxlen, &read, &total, &resume);
            const Buffer buffer(raw);
            result.statuses.push_back(status);
            result.totals.push_back(total);
            if (status != NERR_Success && status != ERROR_MORE_DATA) break;
            for (uint32_t i = 0; i < read; ++i)
                result.names.push_back(name(EntriesOf<Entry>(buffer)[i]));
        }
        if (status == NERR_Success) {
            EXPECT_EQ(resume, 0u) << "the last page resets the handle";
        }
        return result;
    }

    // The names from complete enumerations (one page, MAX_PREFERRED_LENGTH).
    std::vector<std::string> Users();
    std::vector<std::string> Groups();
    std::vector<std::string> LocalGroups();
    std::vector<std::string> GroupUsers(const char* group);
    std::vector<std::string> UserGroups(const char* user);
    std::vector<std::string> UserLocalGroups(const char* user, uint32_t flags);
    // Level 2: "DOMAIN\name" of each member (on the samba provider, as the DC's database
    // lists them).
    std::vector<std::string> LocalGroupMembers(const char* group);

  private:
    // Deletes the users, groups and local groups that are not in `before`.
    void RemoveAccountsAddedSince(const std::vector<std::string>& users,
                                  const std::vector<std::string>& groups,
                                  const std::vector<std::string>& localGroups);

    orvenda::testing::TempFolder folder_;
    bool sharedTarget_ = false;
    bool listsLocalGroupMembers_ = true;
    std::vector<std::string> usersBefore_;
    std::vector<std::string> groupsBefore_;
    std::vector<std::string> localGroupsBefore_;
    std::optional<orvenda::testing::ScopedEnvironment> database_;
    std::unique_ptr<Provider> provider_;
};

inline const ProviderFactory& FactoryOf(const ProviderFactory& factory) { return factory; }
template <typename Row>
const ProviderFactory& FactoryOf(const std::tuple<ProviderFactory, Row>& param) {
    return std::get<0>(param);
}

// Why a test of the suite cannot hold on the samba provider, or null when it can
// (docs/real-domain.md lists these differences). `test` is "Suite.Name" without the parameter, or
// "Suite.Name/Row" for one row of a table test.
const char* SambaDifference(const std::string& test);

template <typename Param>
class ProviderTestWith : public ::testing::TestWithParam<Param>, public ProviderSession {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string suite = info->test_suite_name();
        suite = suite.substr(suite.find('/') + 1);
        // "Name/Provider" or "Name/Provider_Row": a difference holds for a test or for one row.
        const std::string name = info->name();
        const std::string test = suite + "." + name.substr(0, name.find('/'));
        const auto underscore = name.find('_', name.find('/'));
        const std::string row =
            underscore == std::string::npos ? "" : test + "/" + name.substr(underscore + 1);
        // ORVENDA_TEST_DIFFERENCES=1 runs the differences too, to see that they still hold.
        if (FactoryOf(this->GetParam()).sharedTarget &&
            std::getenv("ORVENDA_TEST_DIFFERENCES") == nullptr) {
            const char* why = SambaDifference(test);
            if (why == nullptr && !row.empty()) why = SambaDifference(row);
            if (why != nullptr) GTEST_SKIP() << why;
        }
        Start(FactoryOf(this->GetParam()));
    }
    void TearDown() override { Stop(); }
};

// A test run once per provider.
using ProviderTest = ProviderTestWith<ProviderFactory>;

// A table test run once per provider and row: the row is std::get<1>(GetParam()).
template <typename Row>
using ProviderTableTest = ProviderTestWith<std::tuple<ProviderFactory, Row>>;

// The account domain's name, and "DOMAIN\name" in it.
std::string DomainName();
std::string InDomain(const std::string& name);

}  // namespace netapi::testing
