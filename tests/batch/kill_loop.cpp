/*
 * Drives the program through loads that SIGKILL cuts short, then compares the accounts with the
 * password file left behind. Run repeats Load, which makes some of the users beforehand, starts
 * one load over all of them and keeps resuming or restarting it through RunMaybeKilled until a run
 * ends by itself or the journal reads complete; Check then judges the result. The state folder
 * carries a load from one run to the next, so each attempt has to name the same one. The random
 * choices draw on one seeded engine, whose seed is printed with failures and totals.
 */
#include "tests/batch/kill_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <thread>
#include <utility>

#include "tests/batch/piped_program.h"
#include "tests/support/log_file.h"
#include "tests/support/scoped_environment.h"

namespace orvenda::testing {
namespace {

using Milliseconds = std::chrono::milliseconds;

// The users a password file lists, with their passwords; test failures for a user listed
// twice or a line that is not a user's.
std::map<std::string, std::string> ListedPasswords(const std::string& file) {
    std::map<std::string, std::string> listed;
    const std::string heading = "User          Password\r\n----          --------\r\n";
    std::string text = ReadFileBytes(file);
    EXPECT_TRUE(text.starts_with(heading)) << text;
    text.erase(0, heading.size());
    const std::regex line("(\\S+) +(\\S+)\r\n");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
         it != std::sregex_iterator(); ++it) {
        // emplace keeps the first entry and reports false for a name already there, which is what
        // turns a repeated user into a failure.
        EXPECT_TRUE(listed.emplace((*it)[1].str(), (*it)[2].str()).second)
            << (*it)[1].str() << " is listed twice:\n"
            << text;
    }
    return listed;
}

std::string UserLines(const std::vector<std::string>& users) {
    std::string lines;
    for (const std::string& user : users) lines += user + ",,,,,,\r\n";
    return lines;
}

}  // namespace

KillLoop::KillLoop(std::string program, KillLoopTarget target)
    : program_(std::move(program)),
      target_(std::move(target)),
      longestKillDelay_(target_.firstKillDelayMilliseconds),
      seed_(std::random_device{}()),
      random_(seed_) {}

std::vector<std::string> KillLoop::WithTarget(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), target_.arguments.begin(), target_.arguments.end());
    return arguments;
}

// Both ends are included, so RandomBetween(0, 3) gives one of four values. Each call advances the
// engine, so an added or dropped call shifts the later choices for a given seed.
int KillLoop::RandomBetween(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
}

bool KillLoop::RunMaybeKilled(const std::vector<std::string>& arguments, bool mayKill) {
    PipedProgram run(program_, arguments);
    EXPECT_TRUE(run.WaitForError("Loading...\n")) << run.err();
    // Timing starts at the loading line, not at the launch, so start-up time doesn't count in the
    // kill delay.
    const auto loading = std::chrono::steady_clock::now();
    const bool kill = mayKill && RandomBetween(0, 3) != 0;
    if (kill) {
        std::this_thread::sleep_for(Milliseconds(RandomBetween(0, longestKillDelay_)));
        // Lives to the end of this block, so the target is still held when SIGKILL is sent and is
        // let go before Finish waits for the program.
        std::shared_ptr<void> busy;
        if (target_.holdBusy && RandomBetween(0, 1) == 1) {
            busy = target_.holdBusy();
            std::this_thread::sleep_for(Milliseconds(RandomBetween(50, 2500)));
            ++tally_.killsWhileBusy;
        }
        run.Signal(SIGKILL);
    }
    const int status = run.Finish();
    // The signal can come after the program has ended. Only status 137, 128 plus signal 9, counts
    // as killed; a run that beat the signal must have succeeded like an unkilled one.
    if (status == 128 + SIGKILL) {
        ++tally_.kills;
        return true;
    }
    EXPECT_EQ(status, 0) << run.err();
    // Kills land within a load as long as the last one that went through.
    if (!kill) {
        // After an unkilled run of 620 ms, say, later kills wait between 0 and 620 ms.
        longestKillDelay_ = static_cast<int>(
            std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - loading)
                .count());
    }
    EXPECT_THAT(run.out(), ::testing::HasSubstr("Generated passwords have been recorded in"));
    return false;
}

void KillLoop::Run(int loads, const std::string& stem, int users) {
    if (const char* setting = std::getenv("ORVENDA_KILL_LOOPS")) loads = std::atoi(setting);
    // In the sanitizer tree, LeakSanitizer's own tracer now and then dies of signal 11 as one
    // of the loop's many runs ends, failing a run that went through. The loop is here for what
    // a kill leaves, not for leaks, which the resume and load tests check on the same paths.
    const ScopedEnvironment noLeakCheck("ASAN_OPTIONS", "detect_leaks=0");
    // A failed ASSERT returns only from the function it stands in, so the loop itself has to look
    // for one before starting the next load.
    for (int i = 1; i <= loads && !::testing::Test::HasFatalFailure(); ++i) {
        // With stem "k", load 1 names its users k1u1, k1u2 and so on; the "u" keeps load 1's user
        // 11 apart from load 11's user 1.
        const std::string prefix = stem + std::to_string(i) + "u";
        SCOPED_TRACE(prefix + ", seed " + std::to_string(seed_));
        Load(prefix, users);
    }
    std::cout << "kill loop: " << tally_.loads << " loads, " << tally_.kills << " kills ("
              << tally_.killsWhileBusy << " while the target was held busy), " << tally_.resumes
              << " resumes, seed " << seed_ << "\n";
}

void KillLoop::Load(const std::string& prefix, int users) {
    ++tally_.loads;
    std::vector<std::string> names;
    std::vector<std::string> existing;
    for (int i = 1; i <= users; ++i) {
        names.push_back(prefix + std::to_string(i));
        if (RandomBetween(0, 2) == 0) existing.push_back(names.back());
    }
    if (!existing.empty()) {
        // These users get their own name as password, which Check later tries, and a log folder of
        // their own, which keeps this run's files apart from the load's state.
        const ProgramResult made = RunProgram(
            program_,
            WithTarget(
                {"--yes", "--users", data_.WriteFile(prefix + "-existing.txt", UserLines(existing)),
                 "--passwords", "username", "--log-dir", data_.PathOf(prefix + "-existing")}));
        ASSERT_EQ(made.status, 0) << made.err;
    }

    const std::string state = data_.PathOf(prefix + "-state");
    const std::string usersFile = data_.WriteFile(prefix + "-users.txt", UserLines(names));
    const char* action = RandomBetween(0, 1) == 0 ? "add-update" : "add-ignore";
    const char* passwords = RandomBetween(0, 3) == 0 ? "strong" : "random";
    const std::vector<std::string> load =
        WithTarget({"--yes", "--no-pause", "--users", usersFile, "--action", action,
                    "--passwords", passwords, "--log-dir", state});
    bool killed = RunMaybeKilled(load, true);
    // Restarts count here as well as resumes. The first run and the next two may be killed, the
    // one after may not, so a load is killed at most three times.
    for (int resumes = 0; killed; ++resumes) {
        // A kill before the load began its journal left nothing applied and nothing to resume:
        // the operator starts the load again.
        if (!std::filesystem::exists(state + "/Orvenda.Journal")) {
            killed = RunMaybeKilled(load, resumes < 2);
            continue;
        }
        // A kill after the journal was marked complete leaves nothing to resume.
        if (ReadFileBytes(state + "/Orvenda.Journal").find("state: complete\n") !=
            std::string::npos) {
            break;
        }
        ++tally_.resumes;
        // The journal names the target.
        killed =
            RunMaybeKilled({"--resume", "--yes", "--no-pause", "--log-dir", state}, resumes < 2);
    }
    Check(state, names, existing);
}

void KillLoop::Check(const std::string& state, const std::vector<std::string>& users,
                     const std::vector<std::string>& existing) const {
    const std::map<std::string, std::string> listed = ListedPasswords(state + "/UserPass.txt");
    for (const std::string& user : users) {
        ASSERT_TRUE(target_.exists(user)) << user;
        const bool madeBefore = std::find(existing.begin(), existing.end(), user) != existing.end();
        const auto line = listed.find(user);
        if (madeBefore) {
            EXPECT_EQ(line, listed.end()) << user << " existed before the load but is listed";
            EXPECT_TRUE(target_.passwordWorks(user, user)) << user << "'s password was changed";
            continue;
        }
        ASSERT_NE(line, listed.end()) << user << " was created without its password listed";
        EXPECT_TRUE(target_.passwordWorks(user, line->second))
            << user << " is listed with " << line->second << ", not its password";
    }
    // Every new user was found listed above, so equal sizes rule out strangers: 30 users with 11
    // made before leave exactly 19 entries.
    EXPECT_EQ(listed.size() + existing.size(), users.size()) << "other users are listed";
    EXPECT_FALSE(std::filesystem::exists(state + "/Orvenda.PendingPassword"))
        << "a password is still pending after the load completed";
}

}  // namespace orvenda::testing
