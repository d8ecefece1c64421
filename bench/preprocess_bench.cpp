// Pre-processing against `wc -l` on the same generated user file, in one run.
//
//   build/bin/preprocess_bench [LINES]     (default 1,000,000)
//
// Prints the best of five wall-clock times of each, their ratio, and the peak resident memory
// after a tenth of the file and after the whole file, which must not grow with the file.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/system/program_folder.h"
#include "program/datafiles/preprocess.h"
#include "program/run/run_log.h"

// RunWordCount passes it on, so wc runs in the environment of this program.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The heading counts as a line, so the users start at 1: for 1000 lines the file holds the heading
// and user1 to user999. This is why main expects one item fewer than lines.
void WriteUserFile(const std::string& path, long lines) {
    std::ofstream out(path, std::ios::binary);
    out << "## Generated user file\r\n";
    for (long i = 1; i < lines; ++i) {
        out << "user" << i << ", Generated User " << i
            << ", Loaded by the benchmark, \\\\files\\home\\user" << i
            << ", H:, logon.bat, \\\\files\\profiles\\user" << i << "\r\n";
    }
}

// The shortest of five passes is the one least disturbed by other work on the machine. The
// starting value only has to be longer than a real pass.
double BestSeconds(const std::function<void()>& work) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// Starting the process and waiting for its end are part of the time measured for wc. Only the
// child's output goes to /dev/null.
void RunWordCount(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The argument array takes pointers to writable characters, hence arrays and a copy of the
    // path instead of literals.
    char wc[] = "wc";
    char dashL[] = "-l";
    std::string file = path;
    char* argv[] = {wc, dashL, file.data(), nullptr};
    pid_t pid = 0;
    int status = 0;
    // The wait happens only if the spawn succeeded. A nonzero status covers both an error exit and
    // death by a signal, and ends the benchmark, so a failed count is never reported as a fast
    // one.
    if (posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) < 0 || status != 0) {
        std::fprintf(stderr, "wc -l failed\n");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
}

// Checks the outcome on each pass, so that a pass which stopped early or skipped users cannot
// count as a good time.
void Preprocess(const std::string& path, int32_t expectedItems) {
    int32_t lines = 0;
    int32_t items = 0;
    if (orvenda::PreprocessFile(orvenda::FileKind::User, path, lines, items) !=
            orvenda::PreprocessResult::Clean ||
        items != expectedItems) {
        std::fprintf(stderr, "pre-processing gave an unexpected result\n");
        std::exit(1);
    }
}

// A high-water mark: it never falls, so what it shows depends on when it is read.
long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    std::string folder = (std::filesystem::temp_directory_path() / "orvenda-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return 1;
    // Comes before OpenLog, so that the log is made in the temporary folder and removed with it.
    platform::system::SetProgramFolderForTesting(folder);
    orvenda::OpenLog();

    const std::string small = folder + "/users-tenth.txt";
    const std::string full = folder + "/users.txt";
    WriteUserFile(small, lines / 10);
    WriteUserFile(full, lines);

    // The small file has to go first, or the peak of the full one would hide its own. With the
    // default of 1,000,000 lines it has 100,000 lines and 99,999 users.
    Preprocess(small, static_cast<int32_t>(lines / 10 - 1));
    const long peakAfterTenth = PeakResidentKiB();

    RunWordCount(full);  // both timings start from a warm page cache
    const double wcSeconds = BestSeconds([&] { RunWordCount(full); });
    const double preprocessSeconds =
        BestSeconds([&] { Preprocess(full, static_cast<int32_t>(lines - 1)); });
    // wc ran in child processes, whose memory is not counted here, so growth since the first
    // reading comes from this process.
    const long peakAfterFull = PeakResidentKiB();

    std::printf("file: %ld lines, %.1f MB\n", lines,
                static_cast<double>(std::filesystem::file_size(full)) / 1e6);
    std::printf("wc -l:          %8.1f ms\n", wcSeconds * 1e3);
    std::printf("PreprocessFile: %8.1f ms\n", preprocessSeconds * 1e3);
    // With wc at 20 ms and pre-processing at 30 ms the ratio is 1.50, within the goal.
    std::printf("ratio:          %8.2f (goal: at most 2.00)\n", preprocessSeconds / wcSeconds);
    std::printf("peak resident:  %8ld KiB after %ld lines, %ld KiB after %ld lines\n",
                peakAfterTenth, lines / 10, peakAfterFull, lines);

    std::filesystem::remove_all(folder);
    return 0;
}
