#pragma once

// What the tests of Halvern's exports share: a fresh embedded account database for each test,
// and records built the way the program builds them.

#include <gtest/gtest.h>

#include <array>
#include <list>
#include <string>
#include <vector>

#include "library/halvern.h"
#include "tests/support/fresh_account_database.h"

namespace halvern::testing {

// Points the network-management layer at a new, empty embedded database for the test.
class HalvernTest : public ::testing::Test {
  protected:
    HalvernTest();

    // The program's usual target: this computer, by its name.
    const std::string server;

  private:
    orvenda::testing::FreshAccountDatabase database_;
};

// A record to send: text fields the test sets point to text the object owns, the rest stay
// null, as fields the program never set do.
class UserToSend {
  public:
    explicit UserToSend(std::string name);
    UserToSend(const UserToSend&) = delete;
    UserToSend& operator=(const UserToSend&) = delete;

    UserToSend& Set(char* UserRecord::*field, std::string text);

    UserRecord record{};

  private:
    std::list<std::string> texts_;  // a list, so that each text stays where it is
};

// A record of receive buffers with the program's blank values: each text buffer 256 spaces
// (and a terminator), the logon hours 21 bytes of 255.
class ReceivedUser {
  public:
    ReceivedUser();
    ReceivedUser(const ReceivedUser&) = delete;
    ReceivedUser& operator=(const ReceivedUser&) = delete;

    // The text a field's buffer holds, up to its terminator.
    std::string Text(char* UserRecord::*field) const;
    std::vector<uint8_t> LogonHours() const;

    // Every byte of every buffer and every number, to show that nothing was written.
    std::vector<uint8_t> Snapshot() const;

    UserRecord record{};

  private:
    std::array<std::array<char, 257>, 10> buffers_{};
    std::array<uint8_t, 21> logonHours_{};
};

// A group record of receive buffers, 256 spaces each.
class ReceivedGroup {
  public:
    ReceivedGroup();
    ReceivedGroup(const ReceivedGroup&) = delete;
    ReceivedGroup& operator=(const ReceivedGroup&) = delete;

    std::string name() const { return nameBuffer_.data(); }
    std::string comment() const { return commentBuffer_.data(); }

    GroupRecord record{};

  private:
    std::array<char, 257> nameBuffer_{};
    std::array<char, 257> commentBuffer_{};
};

// A 256-byte result buffer passed as GetDomainServer and GetDomainName take it.
struct ResultText {
    ResultText();
    std::array<char, 257> buffer{};
    char* pointer = buffer.data();
    std::string text() const { return buffer.data(); }
};

// The text 256 spaces, the program's blank receive value.
std::string BlankText();

}  // namespace halvern::testing
