// A load whose controller dies: the line in flight and the lines just made are decided from
// what the controller taking over holds, never applied twice, and what only the dead one can
// tell is held back for --resume. The flaky stand-in plays both controllers: this computer
// (which dies) and \\DC2, which reaches the same database: a controller that replicated
// everything at once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "program/accounts/halvern_binding.h"
#include "program/commands/ok_command.h"
#include "program/commands/run_driver.h"
#include "program/load/controller_finder.h"
#include "program/load/line_decision.h"
#include "program/load/pending_password.h"
#include "program/load/run_journal.h"
#include "program/load/target_wait.h"
#include "tests/support/account_queries.h"
#include "tests/support/log_file.h"
#include "tests/support/run_fixture.h"
#include "tests/support/scoped_environment.h"

namespace orvenda {
namespace {

using ::testing::ElementsAre;
using testing::FindUser;
using testing::GlobalGroupsOf;
using ::testing::HasSubstr;
using testing::MaskedLog;
using ::testing::Not;
using testing::ReadFileBytes;
using testing::RunTest;
using testing::ScopedEnvironment;
using testing::TimedLine;

constexpr const char* kSecondController = "\\\\DC2";

TEST(LineDecisionTest, WhatTheControllerTakingOverHoldsDecidesTheLine) {
    struct Row {
        LineEffect effect;
        Presence presence;
        LineDecision decision;
    };
    const Row rows[] = {
        // A create found there was made and replicated; one not found may exist on the dead
        // controller alone, and made again it would exist twice.
        {LineEffect::Creates, Presence::AllThere, LineDecision::Done},
        {LineEffect::Creates, Presence::SomeMissing, LineDecision::Hold},
        {LineEffect::Creates, Presence::CannotTell, LineDecision::Hold},
        // A membership or an update needs its accounts there; applied again it makes nothing twice.
        {LineEffect::Changes, Presence::AllThere, LineDecision::Apply},
        {LineEffect::Changes, Presence::SomeMissing, LineDecision::Hold},
        {LineEffect::Deletes, Presence::AllThere, LineDecision::Apply},
        {LineEffect::Deletes, Presence::SomeMissing, LineDecision::Done},
        {LineEffect::Deletes, Presence::CannotTell, LineDecision::Hold},
        // Nothing was sent: it is any line.
        {LineEffect::Nothing, Presence::SomeMissing, LineDecision::Apply},
        {LineEffect::Nothing, Presence::CannotTell, LineDecision::Hold},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DecideLine(row.effect, row.presence), row.decision)
            << static_cast<int>(row.effect) << " " << static_cast<int>(row.presence);
    }
}

TEST(TargetWaitTest, TheCountdownNamesTheControllerAndTheSecondsLeft) {
    EXPECT_EQ(TargetWaitText("\\\\DC1", 30), "\\\\DC1 does not answer: trying it again in 30 s");
}

class ControllerFailoverTest : public RunTest {
  protected:
    ControllerFailoverTest() {
        halvern::SetHalvernLibraryForTesting("libflaky_halvern.so");
        SetControllerFinderForTesting([this](const std::string& dead) {
            asked.push_back(dead);
            return std::optional<std::string>(kSecondController);
        });
        glTargetWaitSeconds = 2;
    }

    // This computer stops answering at the `after`-th user create (from 0, the test user's
    // included): that create fails (with `sent`, once made: only its answer is lost) and the
    // controller asked whether it answers does not. Later calls all go to the second one.
    std::string PlanDeathAtCreate(int after, bool sent) const {
        const std::string onThis = ":server=" + server;
        return "CreateUser:53" + onThis + (sent ? ":sent" : "") +
               ":after=" + std::to_string(after) + ";GetDomainName:53" + onThis;
    }

    // The users in the password file, in its order.
    std::vector<std::string> ListedUsers() const {
        std::vector<std::string> users;
        const std::string text = ReadFileBytes(gsPasswordFile);
        const std::regex line("\r\n(\\S+) +\\S+");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
             it != std::sregex_iterator(); ++it) {
            if ((*it)[1] != "----") users.push_back((*it)[1]);
        }
        return users;
    }

    const ScopedEnvironment standIn{"FLAKY_HALVERN_STAND_IN",
                                    (std::string(kSecondController) + "=" + server).c_str()};
    std::vector<std::string> asked;  // the dead controllers another was asked for
};

// The create in flight was made and its answer lost: the controller taking over holds the
// user, so the line is done there, its password listed once; the load goes on there.
TEST_F(ControllerFailoverTest, AnInFlightCreateFoundOnTheNewControllerIsDoneThere) {
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", PlanDeathAtCreate(2, true).c_str());
    const auto users = data.WriteFile("users.txt", "u1,,,,,,\r\nu2,,,,,,\r\nu3,,,,,,\r\n");
    EXPECT_EQ(Run("", users, "", kActionAddIgnoreExisting, kPasswordRandom), RunResult::Completed)
        << gsLastError;
    EXPECT_THAT(asked, ElementsAre(server));
    const std::string log = MaskedLog(gsLogFile);
    EXPECT_THAT(log,
                HasSubstr(TimedLine(server + " does not answer: the load goes on on \\\\DC2")));
    EXPECT_THAT(log, HasSubstr(TimedLine("Line 2: found made on \\\\DC2")));
    EXPECT_THAT(log, Not(HasSubstr("unconfirmed")));
    EXPECT_THAT(ListedUsers(), ElementsAre("u1", "u2", "u3"));
    EXPECT_FALSE(std::filesystem::exists(programFolder.PathOf(kPendingPasswordFileName)));
    EXPECT_EQ(gLoadTallies[1].Of(LineOutcome::Created), 3);
    const std::optional<RunJournal> journal = ReadRunJournal();
    ASSERT_TRUE(journal);
    EXPECT_TRUE(journal->complete);
    EXPECT_EQ(journal->server, kSecondController);
}

// The create in flight never arrived: the controller taking over lacks the user, which the
// dead one may yet hold, so the line and the membership that needs it wait, unconfirmed; the
// rest goes on. Once the dead controller answers, --resume settles both: it lacks the user,
// so they are applied, and each user is listed once.
TEST_F(ControllerFailoverTest, LinesOnlyTheDeadControllerCanTellWaitForResume) {
    const auto users = data.WriteFile("users.txt", "u1,,,,,,\r\nu2,,,,,,\r\nu3,,,,,,\r\n");
    const auto groups = data.WriteFile("groups.txt", "staff,\r\n");
    const auto members = data.WriteFile("rel.txt", "u2, staff\r\nu3, staff\r\n");
    {
        const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", PlanDeathAtCreate(2, false).c_str());
        EXPECT_EQ(Run(groups, users, members, kActionAddIgnoreExisting, kPasswordRandom),
                  RunResult::Stopped);
    }
    EXPECT_EQ(gsLastError,
              "Data load not finished: line(s) are held back until a domain controller that "
              "stopped answering returns.");
    const std::string log = MaskedLog(gsLogFile);
    EXPECT_THAT(log, HasSubstr(TimedLine("Line 2: unconfirmed until " + server + " returns")));
    EXPECT_THAT(log, HasSubstr(TimedLine("Line 1: unconfirmed until " + server + " returns")));
    EXPECT_FALSE(FindUser("u2"));
    EXPECT_TRUE(FindUser("u3"));
    EXPECT_THAT(ListedUsers(), ElementsAre("u1", "u3"));
    EXPECT_EQ(gLoadTallies[1].Of(LineOutcome::Unconfirmed), 1);
    EXPECT_EQ(gLoadTallies[2].Of(LineOutcome::Unconfirmed), 1);
    EXPECT_THAT(CompletionText(RunResult::Stopped, gsLastError),
                HasSubstr("\r\n2 line(s) unconfirmed until " + server +
                          " returns: once it answers, orvenda --resume settles them."));
    EXPECT_THAT(ReadFileBytes(programFolder.PathOf(kPendingPasswordFileName)),
                HasSubstr("user: u2\n"));
    const std::optional<RunJournal> journal = ReadRunJournal();
    ASSERT_TRUE(journal);
    EXPECT_FALSE(journal->complete) << "held lines leave the load to resume";
    EXPECT_EQ(journal->awaitedServer, server);
    EXPECT_THAT(journal->files[1].heldLines, ElementsAre(2));
    EXPECT_THAT(journal->files[2].heldLines, ElementsAre(1));

    SetControllerFinderForTesting({});
    window.AnswerNext(MessageAnswer::Ok);
    EXPECT_EQ(ResumeDataLoad(*journal), RunResult::Completed) << gsLastError;
    EXPECT_TRUE(FindUser("u2"));
    EXPECT_THAT(GlobalGroupsOf("u2"), ::testing::Contains("staff"));
    EXPECT_THAT(ListedUsers(), ElementsAre("u1", "u3", "u2"));
    EXPECT_FALSE(std::filesystem::exists(programFolder.PathOf(kPendingPasswordFileName)));
    ASSERT_TRUE(ReadRunJournal());
    EXPECT_TRUE(ReadRunJournal()->complete);
}

// A load killed on its controller after lines its journal had not yet saved, resumed on
// another: each of those lines is decided from what the new controller holds while the first
// does not answer. Users there are not made again; the one it lacks waits for the first.
TEST_F(ControllerFailoverTest, AResumeOnAnotherControllerMakesNoAccountTwice) {
    const auto users = data.WriteFile("users.txt", "u1,,,,,,\r\nu2,,,,,,\r\nu3,,,,,,\r\n");
    ASSERT_EQ(Run("", users, "", kActionAddIgnoreExisting), RunResult::Completed);
    // Killed before the journal's next save, with u3 made on the first controller alone.
    RunJournal killed = *ReadRunJournal();
    killed.complete = false;
    killed.files[1].linesLoaded = 0;
    killed.files[1].loaded = false;
    SaveRunJournal(killed);
    ASSERT_EQ(halvern::DeleteUser(server, "u3"), 0);

    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN",
                                 ("GetDomainName:53:server=" + server).c_str());
    window.target = {false, "DC2", false};
    window.AnswerNext(MessageAnswer::Ok);
    EXPECT_EQ(ResumeDataLoad(killed), RunResult::Stopped) << "a line is held back";
    const std::string log = MaskedLog(gsLogFile);
    EXPECT_THAT(log, HasSubstr(TimedLine("Line 1: found made on \\\\DC2")));
    EXPECT_THAT(log, HasSubstr(TimedLine("Line 2: found made on \\\\DC2")));
    EXPECT_THAT(log, HasSubstr(TimedLine("Line 3: unconfirmed until " + server + " returns")));
    EXPECT_FALSE(FindUser("u3")) << "made again where the first controller may hold it";
    const std::optional<RunJournal> journal = ReadRunJournal();
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->awaitedServer, server);
    EXPECT_THAT(journal->files[1].heldLines, ElementsAre(3));
}

}  // namespace
}  // namespace orvenda
