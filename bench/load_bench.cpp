// A whole run against the embedded account database, against a loop that makes the same
// library calls directly, in one process.
//
//   build/bin/load_bench [USERS] [GROUPS] [RELATIONSHIPS]   (default 10000 1000 10000)
//
// The run's pauses are counted, not slept. Prints both times, their ratio (goal: the engine
// adds at most 10% over the raw calls) and the peak resident memory.

#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_window.h"
#include "library/halvern.h"
#include "platform/system/computer_name.h"
#include "platform/system/program_folder.h"
#include "platform/system/sleep.h"
#include "program/run/run_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

struct DataFiles {
    std::string groups, users, relationships;
};

std::string UserName(long i) { return "user" + std::to_string(i); }
std::string GroupName(long i) { return "Group " + std::to_string(i); }

DataFiles WriteDataFiles(const std::string& folder, long users, long groups, long relationships) {
    DataFiles files{folder + "/groups.txt", folder + "/users.txt", folder + "/rel.txt"};
    std::ofstream groupFile(files.groups, std::ios::binary);
    for (long i = 0; i < groups; ++i) groupFile << GroupName(i) << ", Benchmark group\r\n";
    std::ofstream userFile(files.users, std::ios::binary);
    for (long i = 0; i < users; ++i) {
        userFile << UserName(i) << ", Bench User " << i << ", Loaded by the benchmark,,,,\r\n";
    }
    std::ofstream relationshipFile(files.relationships, std::ios::binary);
    for (long i = 0; i < relationships; ++i) {
        relationshipFile << UserName(i % users) << ", " << GroupName(i % groups) << "\r\n";
    }
    return files;
}

// The calls a run makes for the same data, straight to the library.
void RawCalls(const std::string& server, long users, long groups, long relationships) {
    char nameBuffer[257];
    char commentBuffer[257];
    for (long i = 0; i < groups; ++i) {
        GroupRecord blank{nameBuffer, commentBuffer};
        const std::string name = GroupName(i);
        if (GetGroupInfo(-1, server.c_str(), name.c_str(), &blank) != 0) {
            CreateGroup(-1, server.c_str(), name.c_str(), "Benchmark group");
        }
    }
    char buffers[10][257];
    uint8_t hours[21];
    for (long i = 0; i < users; ++i) {
        const std::string name = UserName(i);
        UserRecord blank{};
        char** texts[] = {&blank.name,          &blank.password,     &blank.home_dir,
                          &blank.comment,       &blank.script_path,  &blank.full_name,
                          &blank.usr_comment,   &blank.workstations, &blank.profile,
                          &blank.home_dir_drive};
        for (int t = 0; t < 10; ++t) *texts[t] = buffers[t];
        blank.logon_hours = hours;
        if (GetUserInfo(server.c_str(), name.c_str(), &blank) == 0) continue;
        std::string fullName = "Bench User " + std::to_string(i);
        std::string comment = "Loaded by the benchmark";
        std::string empty;
        UserRecord user{};
        user.name = const_cast<char*>(name.c_str());
        user.password = empty.data();
        user.full_name = fullName.data();
        user.comment = comment.data();
        user.home_dir = user.home_dir_drive = user.script_path = user.profile = empty.data();
        user.flags = 1;
        user.acct_expires = -1;
        CreateUser(server.c_str(), &user);
    }
    for (long i = 0; i < relationships; ++i) {
        GroupAdjustUsers(-1, server.c_str(), GroupName(i % groups).c_str(),
                         UserName(i % users).c_str());
    }
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const long users = argc > 1 ? std::atol(argv[1]) : 10'000;
    const long groups = argc > 2 ? std::atol(argv[2]) : 1'000;
    const long relationships = argc > 3 ? std::atol(argv[3]) : 10'000;
    if (users < 1 || groups < 1 || relationships < 0) {
        std::fprintf(stderr, "usage: load_bench [USERS>0] [GROUPS>0] [RELATIONSHIPS>=0]\n");
        return 64;
    }

    std::string folder = (std::filesystem::temp_directory_path() / "orvenda-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return 1;
    platform::system::SetProgramFolderForTesting(folder);
    long pauses = 0;
    platform::system::SetSleeperForTesting([&pauses](uint32_t) { ++pauses; });
    setenv("ORVENDA_NETAPI", "embedded", 1);
    const DataFiles files = WriteDataFiles(folder, users, groups, relationships);
    const std::string server = "\\\\" + platform::system::ComputerName();

    setenv("ORVENDA_SAM_DB", (folder + "/raw.db").c_str(), 1);
    const auto rawStart = Clock::now();
    RawCalls(server, users, groups, relationships);
    const double rawSeconds = Seconds(rawStart);

    setenv("ORVENDA_SAM_DB", (folder + "/run.db").c_str(), 1);
    orvenda::bench::BenchWindow window({false, platform::system::ComputerName(), false});
    orvenda::SetMainWindow(&window);
    const auto runStart = Clock::now();
    const orvenda::RunResult result =
        orvenda::RunDataLoad(files.groups, files.users, files.relationships,
                             orvenda::kActionAddIgnoreExisting, orvenda::kPasswordNone, true);
    const double runSeconds = Seconds(runStart);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("data: %ld users, %ld groups, %ld relationship lines\n", users, groups,
                relationships);
    std::printf("raw library calls: %8.2f s\n", rawSeconds);
    std::printf("RunDataLoad:       %8.2f s (result %d, %ld pauses counted, not slept)\n",
                runSeconds, static_cast<int>(result), pauses);
    std::printf("ratio:             %8.3f (goal: at most 1.10)\n", runSeconds / rawSeconds);
    std::printf("peak resident:     %8ld KiB\n", usage.ru_maxrss);
    std::filesystem::remove_all(folder);
    return result == orvenda::RunResult::Completed ? 0 : 1;
}
