#pragma once

// Loads killed at random points and resumed until they complete: loads of random or strong
// passwords into users of whom some exist already, under add-update and add-ignore, some
// killed while the target is held busy. Afterwards every user exists, and UserPass.txt lists
// exactly the users the load created, each once, with the password that the account has.

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace orvenda::testing {

struct KillLoopTarget {
    std::vector<std::string> arguments;  // where the accounts go
    std::function<bool(const std::string& user)> exists;
    // Whether `password` is the one the user has.
    std::function<bool(const std::string& user, const std::string& password)> passwordWorks;
    // Holds the target busy, as another program would, for as long as what it returns lives;
    // none for a target that cannot be held.
    std::function<std::shared_ptr<void>()> holdBusy;
    // The longest wait before a kill until a load has gone through unkilled; then as long as
    // that load took.
    int firstKillDelayMilliseconds = 1000;
};

struct KillLoopTally {
    int loads = 0;
    int kills = 0;
    int killsWhileBusy = 0;
    int resumes = 0;
};

class KillLoop {
  public:
    KillLoop(std::string program, KillLoopTarget target);

    // `loads` loads (ORVENDA_KILL_LOOPS when it is set) of `users` users each, named
    // `stem`, the load's number, "u" and the user's number; then a line on standard output
    // that says how many loads, kills and resumes there were, and the seed to repeat them.
    void Run(int loads, const std::string& stem, int users);

  private:
    // One load of `users` users named `prefix`1, `prefix`2 ..., about a third of them made
    // before, killed and resumed; test failures for what it leaves wrong.
    void Load(const std::string& prefix, int users);
    // Runs `arguments` and, at random, kills it on the way (sometimes while the target is
    // held busy); true when it was killed.
    bool RunMaybeKilled(const std::vector<std::string>& arguments, bool mayKill);
    // Test failures unless every user is there and `state`'s UserPass.txt lists exactly the
    // ones not in `existing`, with their passwords.
    void Check(const std::string& state, const std::vector<std::string>& users,
               const std::vector<std::string>& existing) const;
    // The target's arguments, then `arguments`.
    std::vector<std::string> WithTarget(std::vector<std::string> arguments) const;
    int RandomBetween(int low, int high);

    std::string program_;
    KillLoopTarget target_;
    int longestKillDelay_;  // milliseconds after "Loading..."
    TempFolder data_;
    unsigned seed_;
    std::mt19937 random_;
    KillLoopTally tally_;
};

}  // namespace orvenda::testing
