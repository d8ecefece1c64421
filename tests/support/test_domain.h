#pragma once

// The test domain of two DCs (scripts/samba-dc test --dcs 2) as the tests inside it drive it:
// which DCs it has, a DC killed (a crash) or started again, replication forced, and what one
// DC's own database holds, read past the program and past the other DC.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvenda::testing {

enum class Dc { First, Second };  // dc1 (PDC emulator and RID master), dc2

// Why a test that needs the domain skips outside it.
inline constexpr const char* kNoTwoDcDomain =
    "no two-DC test domain: run through scripts/samba-dc test --dcs 2";

class TestDomain {
  public:
    // The domain the environment names; none outside scripts/samba-dc test --dcs 2.
    static std::optional<TestDomain> FromEnvironment();

    const std::string& domain() const { return domain_; }
    const std::string& realm() const { return realm_; }
    // dc1 or dc2, as a server name for --machine and \\NAME.
    std::string ServerName(Dc dc) const;
    std::string Address(Dc dc) const;

    // SIGKILL of every process of the DC; its database stays.
    ::testing::AssertionResult Kill(Dc dc) const;
    // The DC started again on its database; returns once it answers.
    ::testing::AssertionResult Start(Dc dc) const;
    // Replication forced both ways; returns once both DCs hold the same accounts.
    ::testing::AssertionResult Replicate() const;

    // The accounts (users, groups, computers) whose sAMAccountName is `name` on that DC;
    // -1 when its database cannot be read.
    int AccountsNamed(Dc dc, const std::string& name) const;
    // The replication conflict objects (a CNF: in their name) on that DC; -1 when its database
    // cannot be read.
    int ConflictObjects(Dc dc) const;
    // Deletes, through dc1, every account named `name`, conflict objects too: what a test
    // leaves must not count in the next one's figures.
    ::testing::AssertionResult RemoveAccountsNamed(const std::string& name) const;

  private:
    TestDomain() = default;
    ::testing::AssertionResult Control(const std::string& command, Dc dc) const;
    // The objectGUIDs of the entries of the domain partition that match `filter`, read from
    // the DC's own database: what it holds whether it answers or not.
    std::optional<std::vector<std::string>> Search(Dc dc, const std::string& filter) const;
    const std::string& Database(Dc dc) const;

    std::string domain_;
    std::string realm_;
    std::string control_;
    std::string authFile_;
    std::string servers_[2];
    std::string addresses_[2];
    std::string databases_[2];
};

// `value` as it can stand in an LDAP search filter, its special characters escaped.
std::string LdapFilterValue(const std::string& value);

}  // namespace orvenda::testing
