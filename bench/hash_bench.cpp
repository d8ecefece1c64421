// The time of one password hash in the embedded database, against libxcrypt's crypt_r.
//
//   build/bin/hash_bench [HASHES]   (default 100)
//       for each way of hashing, the wall-clock and CPU milliseconds per hash, and the page
//       faults per hash: crypt_r at cost 4 (yescrypt's memory mapped afresh for each hash),
//       yescrypt's own code with the same parameters, its memory also mapped for each hash,
//       and the embedded database's hasher (that code, its memory kept).

#include <crypt.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/netapi/embedded/password_hasher.h"

namespace {

using Clock = std::chrono::steady_clock;
using netapi::embedded::NewPasswordSetting;
using netapi::embedded::PasswordHasher;

struct Usage {
    double cpuSeconds;
    long pageFaults;
};

Usage UsageNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_minflt + usage.ru_majflt};
}

std::string CryptSettingAtCost4() {
    std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> setting{};
    if (crypt_gensalt_rn("$y$", 4, nullptr, 0, setting.data(), setting.size()) == nullptr) {
        std::fprintf(stderr, "libxcrypt gave no yescrypt setting\n");
        std::exit(1);
    }
    return setting.data();
}

// Times `hashes` calls of `hash` (one password each, a fresh setting each, as new users get).
void Measure(const char* name, long hashes, const std::function<void(const std::string&)>& hash) {
    hash("warm-up");
    const Usage before = UsageNow();
    const auto start = Clock::now();
    for (long i = 0; i < hashes; ++i) hash("Password" + std::to_string(i));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const Usage after = UsageNow();
    const auto count = static_cast<double>(hashes);
    std::printf("%-44s %8.2f %8.2f %10.0f %9.1f\n", name, seconds * 1000 / count,
                (after.cpuSeconds - before.cpuSeconds) * 1000 / count,
                static_cast<double>(after.pageFaults - before.pageFaults) / count, count / seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const long hashes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100;
    if (argc > 2 || hashes <= 0) {
        std::fprintf(stderr, "usage: hash_bench [HASHES>0]\n");
        return 64;
    }
    std::printf("%ld hashes each\n%-44s %8s %8s %10s %9s\n", hashes, "", "ms", "cpu ms", "faults",
                "hashes/s");

    const auto work = std::make_unique<crypt_data>();
    Measure("crypt_r, cost 4 (memory mapped for each hash)", hashes, [&](const std::string& p) {
        if (crypt_r(p.c_str(), CryptSettingAtCost4().c_str(), work.get()) == nullptr) {
            std::fprintf(stderr, "crypt_r failed\n");
            std::exit(1);
        }
    });
    Measure("yescrypt's code, memory mapped for each hash", hashes,
            [](const std::string& p) { PasswordHasher().Hash(p, NewPasswordSetting()); });
    PasswordHasher& hasher = PasswordHasher::OfThisThread();
    Measure("embedded database's hasher (memory kept)", hashes,
            [&](const std::string& p) { hasher.Hash(p, NewPasswordSetting()); });
    return 0;
}
