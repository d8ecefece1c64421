/*
 * Keeps a tab-separated text file of test users by reading it whole, changing the list in memory
 * and writing the whole list back. A caller makes a record with a fresh marker, adds it, and later
 * passes the same record back to have it removed. No list is held between calls, so the file is
 * the only state, and a missing file counts as an empty list.
 */
#include "program/commands/test_user_record.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>

#include "platform/system/program_folder.h"
#include "platform/system/random_bytes.h"
#include "program/run/program_file.h"
#include "program/run/run_error.h"
#include "program/run/run_state.h"

namespace orvenda {
namespace {

constexpr std::string_view kWhat = "test user record";
constexpr mode_t kRecordMode = 0600;  // it names the target
constexpr char kSeparator = '\t';     // in no server name, account name or marker

// 64 random bits as a decimal number.
std::string FreshMarker() {
    std::uint64_t value = 0;
    platform::system::FillWithRandomBytes(std::as_writable_bytes(std::span(&value, 1)));
    return std::to_string(value);
}

// One record a line: server, name and marker, separated by tabs.
std::vector<TestUserRecord> ParseRecords(const std::string& text) {
    std::vector<TestUserRecord> records;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        TestUserRecord record;
        std::istringstream fields(line);
        // The third getline takes the rest of the line, tabs included, so a fourth field shows up
        // as a tab inside the marker: "S", "u", "12", "x" gives the marker "12", tab, "x", and the
        // line is dropped. A dropped line is also gone from the file after the next save.
        if (std::getline(fields, record.server, kSeparator) &&
            std::getline(fields, record.name, kSeparator) && std::getline(fields, record.marker) &&
            !record.server.empty() && !record.name.empty() && !record.marker.empty() &&
            record.marker.find(kSeparator) == std::string::npos) {
            records.push_back(std::move(record));
        }
    }
    return records;
}

void SaveRecords(const std::vector<TestUserRecord>& records) {
    const std::string path = TestUserRecordPath();
    if (records.empty()) {
        // A file that is already gone counts as removed, so saving an empty list twice succeeds.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            throw SystemError("Cannot remove the " + std::string(kWhat) + " '" + path + "'", errno);
        }
        SyncFolderOf(path, kWhat);
        return;
    }
    std::string text;
    for (const TestUserRecord& record : records) {
        text.append(record.server)
            .append(1, kSeparator)
            .append(record.name)
            .append(1, kSeparator)
            .append(record.marker)
            .append("\n");
    }
    ReplaceFile(path, text, kRecordMode, kWhat);
}

}  // namespace

TestUserRecord NewTestUserRecord(const std::string& name) {
    return {gsServer, name, FreshMarker()};
}

std::string TestUserRecordPath() {
    return platform::system::StateFolder() + "/" + kTestUserRecordFileName;
}

std::vector<TestUserRecord> ReadTestUserRecords() {
    const std::optional<std::string> text = ReadFileIfThere(TestUserRecordPath(), kWhat);
    return text ? ParseRecords(*text) : std::vector<TestUserRecord>{};
}

void RecordTestUser(const TestUserRecord& record) {
    std::vector<TestUserRecord> records = ReadTestUserRecords();
    records.push_back(record);
    SaveRecords(records);
}

void ForgetTestUser(const TestUserRecord& record) {
    std::vector<TestUserRecord> records = ReadTestUserRecords();
    // Server, name and marker must all be equal, so a record of the same name with another marker
    // stays.
    std::erase(records, record);
    SaveRecords(records);
}

}  // namespace orvenda
