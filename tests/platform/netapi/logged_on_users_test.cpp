// The users logged on to this computer, read from a utmp file made for the test.

#include "platform/netapi/embedded/logged_on_users.h"

#include <gmock/gmock.h>
#include <utmpx.h>

#include <cstring>
#include <string>

#include "platform/netapi/embedded/workstation_calls.h"
#include "tests/platform/netapi/provider_fixture.h"
#include "tests/support/temp_folder.h"

namespace netapi::embedded {
namespace {

using netapi::testing::Buffer;
using netapi::testing::EntriesOf;
using ::testing::ElementsAre;

// One utmp record in short form: WriteUtmp uses line for both ut_line and ut_id and gives each
// record the same process id.
struct Session {
    short type;
    const char* user;
    const char* line;
};

// Writes the sessions as utmp records to a new file and returns its path.
std::string WriteUtmp(const orvenda::testing::TempFolder& folder,
                      std::initializer_list<Session> sessions) {
    std::string bytes;
    for (const Session& session : sessions) {
        // Value-initialised, so the host, time and other fields the tests don't set are zero
        // instead of stack contents.
        utmpx record{};
        record.ut_type = session.type;
        record.ut_pid = 1000;
        // strncpy pads a short name with zeros and leaves a name that fills the field without a
        // terminator, which utmp permits.
        std::strncpy(record.ut_user, session.user, sizeof record.ut_user);
        std::strncpy(record.ut_line, session.line, sizeof record.ut_line);
        // On Linux ut_id holds four bytes, so "pts/0" and "pts/1" both become "pts/"; the records
        // differ in ut_line.
        std::strncpy(record.ut_id, session.line, sizeof record.ut_id);
        // Appended by length, because a record contains zero bytes that would end a C string.
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    return folder.WriteFile("utmp", bytes);
}

TEST(LoggedOnUsersTest, EachUserWithASessionOnceInOrder) {
    const orvenda::testing::TempFolder folder;
    const std::string utmp = WriteUtmp(folder, {{BOOT_TIME, "reboot", "~"},
                                                {USER_PROCESS, "alice", "pts/0"},
                                                {LOGIN_PROCESS, "LOGIN", "tty1"},
                                                {USER_PROCESS, "bob", "pts/1"},
                                                {DEAD_PROCESS, "carol", "pts/2"},
                                                {USER_PROCESS, "alice", "pts/3"}});
    // Three of the six records are USER_PROCESS, two of them alice's, so two names remain. The
    // boot, login and dead records give none, though they carry names too.
    EXPECT_THAT(LoggedOnUsers(utmp.c_str()), ElementsAre("alice", "bob"));
}

TEST(LoggedOnUsersTest, UnreadableFileHasNoUsers) {
    // A file that can't be opened gives an empty list, not an exception.
    EXPECT_THAT(LoggedOnUsers("/nonexistent/utmp"), ElementsAre());
}

TEST(LoggedOnUsersTest, ThreeUsersComeInThreePagesOfOne) {
    const orvenda::testing::TempFolder folder;
    const std::string utmp = WriteUtmp(folder, {{USER_PROCESS, "alice", "pts/0"},
                                                {USER_PROCESS, "bob", "pts/1"},
                                                {USER_PROCESS, "carol", "pts/2"}});
    std::vector<std::string> names;
    std::vector<NET_API_STATUS> statuses;
    // Declared outside the loop, since each call continues from the value the previous one left
    // here.
    uint32_t resume = 0;
    // The limit of ten calls makes a resume handle that doesn't advance fail the test instead of
    // hanging it.
    do {
        uint8_t* raw = nullptr;
        uint32_t read = 0;
        uint32_t total = 0;
        // A preferred length of 1 byte is smaller than any entry, yet each call must still return
        // one, or paging would never advance.
        statuses.push_back(
            EnumerateWorkstationUsers(utmp.c_str(), 0, {&raw, 1, &read, &total, &resume}));
        // Frees the page at the end of each pass; the names are copied into strings before that.
        const Buffer page(raw);
        for (uint32_t i = 0; i < read; ++i) {
            names.push_back(EntriesOf<WKSTA_USER_INFO_0>(page)[i].wkui0_username);
        }
    } while (statuses.back() == ERROR_MORE_DATA && statuses.size() < 10);
    // The third page already reports success, so no extra empty page follows the last user.
    EXPECT_THAT(statuses, ElementsAre(ERROR_MORE_DATA, ERROR_MORE_DATA, NERR_Success));
    EXPECT_THAT(names, ElementsAre("alice", "bob", "carol"));
}

}  // namespace
}  // namespace netapi::embedded
