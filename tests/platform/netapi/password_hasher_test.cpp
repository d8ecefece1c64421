// The embedded database's password hashes: standard yescrypt that the system's crypt() verifies
// both ways, at the memory and work of its cost 4, made in memory that stays mapped between
// hashes and is wiped after each.

#include "platform/netapi/embedded/password_hasher.h"

#include <crypt.h>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/netapi/crypt_check.h"

namespace netapi::testing {
namespace {

using embedded::NewPasswordSetting;
using embedded::PasswordHasher;

struct PasswordCase {
    const char* name;
    std::string password;
};

const std::vector<PasswordCase>& Passwords() {
    static const std::vector<PasswordCase> cases = {
        {"Ascii", "Tr0ub4dor&3"},
        {"OneCharacter", "x"},
        {"Utf8",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC"},
        // crypt() takes up to 511 bytes of passphrase.
        {"Long", std::string(511, 'L')},
    };
    return cases;
}

std::string XcryptSettingAtCost4() {
    std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> setting{};
    EXPECT_NE(crypt_gensalt_rn("$y$", 4, nullptr, 0, setting.data(), setting.size()), nullptr);
    return setting.data();
}

long MinorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

TEST(PasswordHasherTest, HashesAreVerifiedByCryptAndCryptsHashesAreReproduced) {
    PasswordHasher hasher;
    for (const PasswordCase& test : Passwords()) {
        SCOPED_TRACE(test.name);
        const std::string hash = hasher.Hash(test.password, NewPasswordSetting());
        EXPECT_EQ(CryptR(test.password, hash), hash);
        EXPECT_NE(CryptR(test.password + "!", hash), hash) << "another password must not pass";

        // Hashes that libxcrypt made, as existing databases hold them, check here alike.
        const std::string made_by_crypt = CryptR(test.password, XcryptSettingAtCost4());
        ASSERT_NE(made_by_crypt, "");
        EXPECT_EQ(hasher.Hash(test.password, made_by_crypt), made_by_crypt);
    }
}

TEST(PasswordHasherTest, SettingsKeepCryptsCost4AndDrawAFreshSalt) {
    const std::string setting = NewPasswordSetting();
    // "$y$", then the flags, N and r, then the salt.
    EXPECT_EQ(setting.substr(0, 7), XcryptSettingAtCost4().substr(0, 7));
    EXPECT_NE(NewPasswordSetting(), setting);

    PasswordHasher hasher;
    hasher.Hash("x", setting);
    EXPECT_GE(hasher.memory_size(), std::size_t{8} << 20) << "8 MiB of yescrypt's memory";
}

TEST(PasswordHasherTest, MemoryIsKeptBetweenHashesAndWipedAfterEach) {
    PasswordHasher hasher;
    hasher.Hash("first", NewPasswordSetting());
    const void* memory = hasher.memory();
    ASSERT_NE(memory, nullptr);

    const long faults_before = MinorPageFaults();
    for (const PasswordCase& test : Passwords()) hasher.Hash(test.password, NewPasswordSetting());
    const long faults = MinorPageFaults() - faults_before;

    EXPECT_EQ(hasher.memory(), memory);
    // Memory mapped afresh faults in each of its 2048 pages again for every hash.
    EXPECT_LT(faults, 512) << "page faults in " << Passwords().size() << " hashes";
    const auto* bytes = static_cast<const std::byte*>(hasher.memory());
    EXPECT_TRUE(std::all_of(bytes, bytes + hasher.memory_size(), [](std::byte b) {
        return b == std::byte{0};
    })) << "what the hash left in memory is derived from the password";
}

TEST(PasswordHasherTest, ThreadsHashAtOnceEachInItsOwnMemory) {
    constexpr int kHashesPerThread = 3;
    std::array<std::vector<std::string>, 2> hashes;
    std::array<const PasswordHasher*, 2> hashers{};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < hashes.size(); ++t) {
        threads.emplace_back([&, t] {
            hashers[t] = &PasswordHasher::OfThisThread();
            for (int i = 0; i < kHashesPerThread; ++i) {
                const std::string password = "thread" + std::to_string(t) + "-" + std::to_string(i);
                hashes[t].push_back(
                    PasswordHasher::OfThisThread().Hash(password, NewPasswordSetting()));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_NE(hashers[0], hashers[1]);
    for (std::size_t t = 0; t < hashes.size(); ++t) {
        ASSERT_EQ(hashes[t].size(), std::size_t{kHashesPerThread});
        for (int i = 0; i < kHashesPerThread; ++i) {
            const std::string password = "thread" + std::to_string(t) + "-" + std::to_string(i);
            EXPECT_EQ(CryptR(password, hashes[t][static_cast<std::size_t>(i)]),
                      hashes[t][static_cast<std::size_t>(i)]);
        }
    }
}

// A child made by fork() inherits the parent's hasher, memory and all: its hashes must end and
// be the same (threads kept by a hasher, as OpenMP keeps them, would be missing there).
TEST(PasswordHasherTest, ChildOfAProcessThatHashedHashesToo) {
    const std::string setting = NewPasswordSetting();
    const std::string parents = PasswordHasher::OfThisThread().Hash("Secret#1", setting);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(30);  // a hash that waited for missing threads would end the child here
        const std::string childs = PasswordHasher::OfThisThread().Hash("Secret#1", setting);
        _exit(childs == parents ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child's hash never ended (signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child made another hash";
}

TEST(PasswordHasherTest, BadSettingIsAnError) {
    PasswordHasher hasher;
    EXPECT_THROW(hasher.Hash("x", "$y$"), std::runtime_error);
    EXPECT_THROW(hasher.Hash("x", "$6$salt$"), std::runtime_error);
}

}  // namespace
}  // namespace netapi::testing
