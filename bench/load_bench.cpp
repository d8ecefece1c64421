// Loads into the embedded account database through whole runs, in the folder TMPDIR names (a
// real disk unless it names a memory file system, which the output says).
//
//   build/bin/load_bench [USERS] [GROUPS] [RELATIONSHIPS]   (default 10000 1000 10000)
//       a whole run against a loop that makes the same library calls directly, in one process:
//       both times, their ratio (goal: the engine adds at most 10% over the raw calls) and the
//       peak resident memory.
//   build/bin/load_bench --rates [USERS]                      (default 1000)
//       a run of USERS new users under each password option (none, user name, random): users
//       per second with the run's one-second pauses counted but not slept, and as they would
//       be with the pauses slept.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_window.h"
#include "library/halvern.h"
#include "platform/system/computer_name.h"
#include "platform/system/program_folder.h"
#include "platform/system/sleep.h"
#include "program/commands/run_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

// BenchFolder compares the type that statfs reports for its folder with this value to tell a tmpfs
// from a disk.
constexpr long kTmpfsMagic = 0x01021994;

// Paths of one generated data set, in the order RunLoad hands them to the run. An empty path
// stands for a file left out, as in Rates.
struct DataFiles {
    std::string groups, users, relationships;
};

// Names come from the number alone, so the data files and RawCalls speak of the same accounts:
// number 7 is "user7" in both. Two loads can therefore be compared only if each starts with its
// own empty database.
std::string UserName(long i) { return "user" + std::to_string(i); }
std::string GroupName(long i) { return "Group " + std::to_string(i); }

// A count of zero leaves an empty file. The streams are flushed and closed as they go out of scope
// on return, so a run can read the paths at once.
DataFiles WriteDataFiles(const std::string& folder, long users, long groups, long relationships) {
    DataFiles files{folder + "/groups.txt", folder + "/users.txt", folder + "/rel.txt"};
    std::ofstream groupFile(files.groups, std::ios::binary);
    for (long i = 0; i < groups; ++i) groupFile << GroupName(i) << ", Benchmark group\r\n";
    std::ofstream userFile(files.users, std::ios::binary);
    for (long i = 0; i < users; ++i) {
        // RawCalls gives each user the same full name and comment, and leaves the same four fields
        // empty: home directory, its drive, logon script and profile. A change here needs the same
        // change there, or the two loads no longer do equal work.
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
    // The group lookups write their texts here. Only the return code is used, so one pair of
    // buffers serves the whole loop.
    char nameBuffer[257];
    char commentBuffer[257];
    for (long i = 0; i < groups; ++i) {
        GroupRecord blank{nameBuffer, commentBuffer};
        const std::string name = GroupName(i);
        // Looking up before adding costs a call per group, and belongs to the measured work
        // because the run is told to ignore existing accounts. Nonzero, whatever the code, leads
        // to the add.
        if (GetGroupInfo(-1, server.c_str(), name.c_str(), &blank) != 0) {
            CreateGroup(-1, server.c_str(), name.c_str(), "Benchmark group");
        }
    }
    // One buffer for each of the ten text fields of a UserRecord, reused for each user because the
    // texts found are not read.
    char buffers[10][257];
    uint8_t hours[21];
    for (long i = 0; i < users; ++i) {
        const std::string name = UserName(i);
        UserRecord blank{};
        // Addresses of the record's ten pointers, so that the loop below can aim each at its own
        // buffer. A text field added here needs another buffer and a higher loop limit.
        char** texts[] = {&blank.name,          &blank.password,     &blank.home_dir,
                          &blank.comment,       &blank.script_path,  &blank.full_name,
                          &blank.usr_comment,   &blank.workstations, &blank.profile,
                          &blank.home_dir_drive};
        for (int t = 0; t < 10; ++t) *texts[t] = buffers[t];
        blank.logon_hours = hours;
        // Zero means the user is already there and is left as it is. In a fresh database each name
        // is new, so each user costs a lookup and an add.
        if (GetUserInfo(server.c_str(), name.c_str(), &blank) == 0) continue;
        std::string fullName = "Bench User " + std::to_string(i);
        std::string comment = "Loaded by the benchmark";
        // The record only holds pointers, so these strings must live until CreateUser returns. The
        // single empty string serves five fields, the password among them, which matches the
        // kPasswordNone run this loop is compared with.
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
    // The same remainders as in WriteDataFiles, so the memberships are added in the order of the
    // relationship file's lines.
    for (long i = 0; i < relationships; ++i) {
        GroupAdjustUsers(-1, server.c_str(), GroupName(i % groups).c_str(),
                         UserName(i % users).c_str());
    }
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// User plus system time of the whole process, its threads included. Time spent waiting for the
// disk is not in it, so a run with far more wall-clock than CPU seconds was mostly waiting.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The benchmark's folder, with the pauses of the run counted instead of slept.
class BenchFolder {
  public:
    BenchFolder()
        : path_((std::filesystem::temp_directory_path() / "orvenda-bench-XXXXXX").string()) {
        // mkdtemp replaces the six X's inside path_ itself, so path_ names the real folder only
        // from here on, and everything below that uses it must come after.
        if (mkdtemp(path_.data()) == nullptr) {
            std::perror("load_bench: cannot create its folder");
            std::exit(1);
        }
        platform::system::SetProgramFolderForTesting(path_);
        // The run's requests to sleep return at once and only add to the sum. The function keeps a
        // pointer to this object, so the object must stay where it was built.
        platform::system::SetSleeperForTesting(
            [this](uint32_t milliseconds) { pausedMilliseconds_ += milliseconds; });
        // Set before the first library call, so that the raw calls and the runs alike use the
        // embedded database.
        setenv("ORVENDA_NETAPI", "embedded", 1);
        struct statfs fileSystem {};
        // When statfs fails the folder counts as not in memory, and the note is simply left out.
        const bool inMemory = statfs(path_.c_str(), &fileSystem) == 0 &&
                              static_cast<long>(fileSystem.f_type) == kTmpfsMagic;
        std::printf("databases in %s%s\n", path_.c_str(),
                    inMemory ? " (tmpfs: memory, not a disk; set TMPDIR to a folder on disk)" : "");
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    // A copy would remove the same folder a second time when destroyed, and the sleeper would go
    // on counting into the first object.
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& path() const { return path_; }

    // Starts a fresh account database for the next load.
    void UseDatabase(const std::string& name) {
        // Nothing is deleted here, so a load gets an empty database only under a name not yet used
        // in this folder. The pause sum restarts too, which makes pausedSeconds cover just the
        // load that follows.
        setenv("ORVENDA_SAM_DB", (path_ + "/" + name).c_str(), 1);
        pausedMilliseconds_ = 0;
    }

    double pausedSeconds() const { return static_cast<double>(pausedMilliseconds_) / 1000; }

  private:
    std::string path_;
    uint64_t pausedMilliseconds_ = 0;
};

// The median time of writing 24 KiB in place and waiting for it to reach the disk, as the
// database does for each change it commits: the floor under the time of each new user.
double MedianSyncMilliseconds(const std::string& folder) {
    const std::string path = folder + "/sync-probe";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const std::vector<char> block(24 * 1024, 'x');
    std::vector<double> times;
    for (int i = 0; i < 50; ++i) {
        // Offset 0 each time rewrites the same bytes, so after the first pass the file no longer
        // grows. A failed write or sync ends the loop, and the median is then taken over the times
        // already gathered, or is 0 if there are none.
        const auto start = Clock::now();
        if (pwrite(fd, block.data(), block.size(), 0) < 0 || fdatasync(fd) != 0) break;
        times.push_back(Seconds(start) * 1000);
    }
    close(fd);
    unlink(path.c_str());
    if (times.empty()) return 0;
    // Puts the middle time in its place without sorting the rest; of 50 times that is index 25,
    // the upper of the two middle ones.
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2),
                     times.end());
    return times[times.size() / 2];
}

// UseDatabase must have been called first, since the database is chosen through the environment
// and not by an argument.
orvenda::RunResult RunLoad(const DataFiles& files, int32_t passwordOption) {
    orvenda::bench::BenchWindow window({false, platform::system::ComputerName(), false});
    orvenda::SetMainWindow(&window);
    return orvenda::RunDataLoad(files.groups, files.users, files.relationships,
                                orvenda::kActionAddIgnoreExisting, passwordOption, true);
}

int Rates(long users) {
    BenchFolder folder;
    DataFiles files = WriteDataFiles(folder.path(), users, 0, 0);
    // Both files were written empty; clearing their paths gives the run a user file alone.
    files.groups.clear();
    files.relationships.clear();
    std::printf("write and sync of 24 KiB in the folder: %.2f ms (median of 50)\n",
                MedianSyncMilliseconds(folder.path()));
    std::printf("%ld new users per run, each a whole run (pre-processing, test user, load)\n",
                users);
    std::printf("%-10s %9s %9s %9s %16s\n", "passwords", "seconds", "cpu s", "users/s",
                "users/s, pauses");
    const struct {
        const char* name;
        int32_t option;
    } policies[] = {{"none", orvenda::kPasswordNone},
                    {"user name", orvenda::kPasswordUserName},
                    {"random", orvenda::kPasswordRandom}};
    bool allCompleted = true;
    for (const auto& policy : policies) {
        // The same user names are loaded under each policy, so each needs a database of its own;
        // the option's number keeps the file names apart.
        folder.UseDatabase(std::string("rates-") + std::to_string(policy.option) + ".db");
        const double cpuStart = CpuSeconds();
        const auto start = Clock::now();
        const orvenda::RunResult result = RunLoad(files, policy.option);
        const double seconds = Seconds(start);
        const double cpu = CpuSeconds() - cpuStart;
        // For 1000 users loaded in 4 s with 6 s of counted pauses, the line shows 250 users/s, and
        // 100 users/s with the pauses.
        const double withPauses = seconds + folder.pausedSeconds();
        std::printf("%-10s %9.2f %9.2f %9.1f %16.1f%s\n", policy.name, seconds, cpu,
                    static_cast<double>(users) / seconds, static_cast<double>(users) / withPauses,
                    result == orvenda::RunResult::Completed ? "" : "  (the run did not complete)");
        // One incomplete run does not stop the others, but it makes the exit status 1.
        allCompleted = allCompleted && result == orvenda::RunResult::Completed;
    }
    std::printf("users/s counts the pauses without sleeping them; \"users/s, pauses\" adds %s\n",
                "the time they would have slept");
    return allCompleted ? 0 : 1;
}

// The data files are written before either clock starts, and each load has its own database, so
// the second does not find the accounts of the first.
int RunAgainstRawCalls(long users, long groups, long relationships) {
    BenchFolder folder;
    const DataFiles files = WriteDataFiles(folder.path(), users, groups, relationships);
    const std::string server = "\\\\" + platform::system::ComputerName();

    folder.UseDatabase("raw.db");
    const auto rawStart = Clock::now();
    RawCalls(server, users, groups, relationships);
    const double rawSeconds = Seconds(rawStart);

    folder.UseDatabase("run.db");
    const auto runStart = Clock::now();
    const orvenda::RunResult result = RunLoad(files, orvenda::kPasswordNone);
    const double runSeconds = Seconds(runStart);

    rusage usage{};
    // The peak belongs to the process since its start, so it covers the raw calls as well as the
    // run.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("data: %ld users, %ld groups, %ld relationship lines\n", users, groups,
                relationships);
    std::printf("raw library calls: %8.2f s\n", rawSeconds);
    std::printf("RunDataLoad:       %8.2f s (result %d, %.0f s of pauses counted, not slept)\n",
                runSeconds, static_cast<int>(result), folder.pausedSeconds());
    std::printf("ratio:             %8.3f (goal: at most 1.10)\n", runSeconds / rawSeconds);
    std::printf("peak resident:     %8ld KiB\n", usage.ru_maxrss);
    // The exit status tells whether the run completed, not whether the ratio met its goal.
    return result == orvenda::RunResult::Completed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--rates") == 0) {
        // atol gives 0 for text that is no number, so such an argument ends in the usage message
        // too.
        const long users = argc > 2 ? std::atol(argv[2]) : 1'000;
        if (users < 1 || argc > 3) {
            std::fprintf(stderr, "usage: load_bench --rates [USERS>0]\n");
            return 64;
        }
        return Rates(users);
    }
    const long users = argc > 1 ? std::atol(argv[1]) : 10'000;
    const long groups = argc > 2 ? std::atol(argv[2]) : 1'000;
    const long relationships = argc > 3 ? std::atol(argv[3]) : 10'000;
    // Users and groups are divisors when the relationship lines are made, so neither may be zero;
    // no relationships at all is a valid load.
    if (users < 1 || groups < 1 || relationships < 0) {
        std::fprintf(stderr, "usage: load_bench [USERS>0] [GROUPS>0] [RELATIONSHIPS>=0]\n");
        return 64;
    }
    return RunAgainstRawCalls(users, groups, relationships);
}
