/*
 * Makes yescrypt settings and hashes passwords under them, reusing one working memory per thread.
 * A caller gets a setting from NewPasswordSetting, or takes an existing hash as the setting, and
 * passes it to the thread's hasher.
 */
#include "platform/netapi/embedded/password_hasher.h"

#include <string.h>

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>

#include "platform/system/random_bytes.h"

namespace netapi::embedded {
namespace {

// libxcrypt's "$y$" settings carry 16 bytes of salt.
constexpr std::size_t kSaltBytes = 16;
// "$y$" with parameters and salt, then "$" and the 43 characters of the hash, with room to spare.
constexpr std::size_t kHashBufferSize = 256;

}  // namespace

std::string NewPasswordSetting() {
    std::array<std::byte, kSaltBytes> salt{};
    platform::system::FillWithRandomBytes(salt);
    // Zeroed first, so the parameters not set below stay 0.
    yescrypt_params_t parameters{};
    parameters.flags = YESCRYPT_DEFAULTS;
    parameters.N = kPasswordHashBlocks;
    parameters.r = kPasswordHashBlockSize;
    parameters.p = 1;
    std::array<uint8_t, kHashBufferSize> setting{};
    if (yescrypt_encode_params_r(&parameters, reinterpret_cast<const uint8_t*>(salt.data()),
                                 salt.size(), setting.data(), setting.size()) == nullptr) {
        throw std::runtime_error("yescrypt refused the password hash's parameters");
    }
    return reinterpret_cast<const char*>(setting.data());
}

PasswordHasher::PasswordHasher() {
    if (yescrypt_init_local(&memory_) != 0) {
        throw std::runtime_error("yescrypt could not set up its working memory");
    }
}

PasswordHasher::~PasswordHasher() { yescrypt_free_local(&memory_); }

// Each thread has its own hasher, so hashing needs no lock; the reference must not outlive the
// thread.
PasswordHasher& PasswordHasher::OfThisThread() {
    thread_local PasswordHasher hasher;
    return hasher;
}

// The password's length is passed on, so a NUL inside it does not cut it short.
std::string PasswordHasher::Hash(std::string_view password, const std::string& setting) {
    std::array<uint8_t, kHashBufferSize> hash{};
    const uint8_t* made = yescrypt_r(
        nullptr, &memory_, reinterpret_cast<const uint8_t*>(password.data()), password.size(),
        reinterpret_cast<const uint8_t*>(setting.c_str()), nullptr, hash.data(), hash.size());
    // Wiped before the result is tested, so a failed hash leaves nothing behind either.
    // explicit_bzero is used because an ordinary memset may be optimised away.
    if (memory_.aligned != nullptr) explicit_bzero(memory_.aligned, memory_.aligned_size);
    if (made == nullptr) {
        throw std::runtime_error("yescrypt failed to hash a password: no memory, or a bad setting");
    }
    return reinterpret_cast<const char*>(made);
}

}  // namespace netapi::embedded
