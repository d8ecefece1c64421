#include "program/run/kept_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "program/run/program_file.h"
#include "program/run/run_error.h"

namespace orvenda {
namespace {

// "UserPass-2026-12-16-182200.txt" for the file at `path` last changed then, or with "-2",
// "-3" ... after the time when that name is taken.
std::string KeptFileName(const std::string& path, time_t lastChange, int attempt) {
    std::tm local{};
    localtime_r(&lastChange, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const std::filesystem::path file(path);
    std::string name = file.stem().string() + "-" + stamp;
    if (attempt > 1) {
        // Appended apart: "-" + std::to_string(...) raises a false -Wrestrict in GCC 12 at -O3.
        name += '-';
        name += std::to_string(attempt);
    }
    return (file.parent_path() / (name + file.extension().string())).string();
}

// Gives the file at `from` the name `to` unless that name is taken; false with errno set when
// it cannot. File systems without an atomic no-replace rename get a new link and an unlink,
// which fail the same way on a taken name.
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL) return false;
    return ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
}

}  // namespace

std::string KeepEarlierFile(const std::string& path, std::string_view what) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 && errno == ENOENT) return {};
    const FileDescriptor earlier = OpenRegularFile(path, O_RDONLY, 0, what);
    if (::fstat(earlier.get(), &status) != 0 || ::fchmod(earlier.get(), 0600) != 0) {
        throw SystemError("Cannot protect the earlier " + std::string(what) + " '" + path + "'",
                          errno);
    }
    for (int attempt = 1;; ++attempt) {
        const std::string kept = KeptFileName(path, status.st_mtime, attempt);
        if (MoveWithoutReplacing(path, kept)) return kept;
        if (errno != EEXIST) {
            throw SystemError("Cannot keep the earlier " + std::string(what) + " '" + path +
                                  "' as '" + kept + "'",
                              errno);
        }
    }
}

}  // namespace orvenda
