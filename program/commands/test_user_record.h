#pragma once

// The test users a connection test has made and not yet seen deleted, recorded in
// "Orvenda.TestUser" in the state folder before each is added. A test killed between its add and
// its delete (or whose delete failed) leaves its test user recorded there, so that a later test
// can find that account and remove it, and can tell it from any other account of that name by
// the marker in its description.

#include <string>
#include <vector>

namespace orvenda {

inline constexpr const char* kTestUserRecordFileName = "Orvenda.TestUser";

struct TestUserRecord {
    std::string server;  // the target the test user was added on, as gsServer named it
    std::string name;
    std::string marker;  // random, written into the account's description and nowhere else

    bool operator==(const TestUserRecord&) const = default;
};

// A record for a new test user of that name on gsServer, with a fresh marker.
TestUserRecord NewTestUserRecord(const std::string& name);

// The record file's path in the state folder.
std::string TestUserRecordPath();

// The recorded test users; none when there is no record file. A line that is not a record is
// passed over. Raises a RunError when the file cannot be read.
std::vector<TestUserRecord> ReadTestUserRecords();

// Adds `record` to the file, which is replaced whole, saved to disk and only readable by its
// owner before this returns. Raises a RunError when it cannot.
void RecordTestUser(const TestUserRecord& record);

// Takes `record` out of the file; the file goes with its last record. Raises a RunError when it
// cannot.
void ForgetTestUser(const TestUserRecord& record);

}  // namespace orvenda
