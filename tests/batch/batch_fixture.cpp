/*
 * Runs a copy of the program as a child process and reads back what it leaves behind: output, log
 * and password file. Load builds on Run and adds the switches that let a load go through
 * unattended. LongUserFile and UsersIn are a pair: the one writes user1, user2 and so on, the
 * other gets those numbers back from a password file.
 */
#include "tests/batch/batch_fixture.h"

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "platform/system/computer_name.h"
#include "tests/support/log_file.h"

namespace orvenda::testing {

BatchProgramTest::BatchProgramTest()
    : computer(platform::system::ComputerName()), server("\\\\" + computer) {}

ProgramResult BatchProgramTest::Run(const std::vector<std::string>& arguments) const {
    return RunProgram(copy.program(), arguments);
}

void BatchProgramTest::Load(const std::vector<std::string>& arguments) const {
    std::vector<std::string> all{"--yes", "--no-pause"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const ProgramResult run = Run(all);
    // A failed ASSERT leaves only Load: the calling test goes on unless it checks for a fatal
    // failure.
    ASSERT_EQ(run.status, 0) << run.out << run.err;
}

std::string BatchProgramTest::Log() const { return MaskedLog(copy.PathOf("Orvenda.Log")); }

std::string BatchProgramTest::LongUserFile(int count) const {
    std::string lines;
    for (int i = 1; i <= count; ++i) lines += "user" + std::to_string(i) + ",,,,,,\r\n";
    return data.WriteFile("long-users.txt", lines);
}

bool BatchProgramTest::WaitUntilFileHolds(const std::string& path, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Existence comes first, so that a file not yet made is not read.
    while (!std::filesystem::exists(path) || ReadFileBytes(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<int> BatchProgramTest::UsersIn(const std::string& passwords) {
    std::vector<int> users;
    const std::regex line("user(\\d+) +\\S+\r\n");
    for (auto it = std::sregex_iterator(passwords.begin(), passwords.end(), line);
         it != std::sregex_iterator(); ++it) {
        users.push_back(std::stoi((*it)[1].str()));
    }
    return users;
}

}  // namespace orvenda::testing
