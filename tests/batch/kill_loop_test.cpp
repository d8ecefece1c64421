// Loads of generated passwords killed at random points, some while another program holds the
// account database busy, each resumed until it completes: every user is there and UserPass.txt
// lists exactly the users the load created, with the passwords the database keeps the hashes
// of. ORVENDA_KILL_LOOPS sets how many loads (a few by default).

#include "tests/batch/kill_loop.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/accounts/stored_password_hash.h"
#include "tests/batch/batch_fixture.h"
#include "tests/batch/database_write_lock.h"
#include "tests/support/account_queries.h"

namespace orvenda {
namespace {

class KillLoopTest : public testing::BatchProgramTest {};

TEST_F(KillLoopTest, EveryKilledAndResumedLoadListsExactlyTheUsersItCreated) {
    testing::KillLoop loop(
        copy.program(),
        {.arguments = {},
         .exists = [](const std::string& user) { return testing::FindUser(user).has_value(); },
         .passwordWorks =
             [this](const std::string& user, const std::string& password) {
                 return testing::PasswordMatches(database.path(), user, password);
             },
         .holdBusy =
             [this] { return std::make_shared<testing::DatabaseWriteLock>(database.path()); },
         .firstKillDelayMilliseconds = 400});
    loop.Run(3, "k", 30);
}

}  // namespace
}  // namespace orvenda
