#pragma once

// What the tests of the account layer share: a fresh embedded account database and a fresh
// run log for each test, and the real library bound afresh.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "program/accounts/account_records.h"
#include "tests/support/temp_folder.h"

namespace orvenda::testing {

// The stand-in library that fails on a plan; see tests/support/flaky_halvern.
inline constexpr const char* kFlakyLibraryName = "libflaky_halvern.so";

class AccountsTest : public ::testing::Test {
  protected:
    AccountsTest();
    ~AccountsTest() override;

    // Binds the flaky stand-in, which fails calls as `plan` says and passes the rest on.
    void FailAsPlanned(const std::string& plan);

    // The run log so far, after its header, with the time column masked.
    std::string LogLines() const;

    // The user as the library reads it into blank receive buffers; the lookup must succeed.
    UserRecord ReadUser(const std::string& name);

    // The password hash the embedded database keeps for the user, read past the library
    // (which never hands out a password) to tell whether a password was sent.
    std::string StoredPasswordHash(const std::string& name) const;

    // What the database keeps of the user, to tell whether anything changed: its record with
    // the password's age, which the clock moves by the second, replaced by the stored password
    // hash, which any password sent moves.
    std::pair<UserRecord, std::string> StoredUser(const std::string& name);

    // The program's usual target: this computer, by its name.
    const std::string server;

  private:
    TempProgramFolder programFolder_;
};

}  // namespace orvenda::testing
