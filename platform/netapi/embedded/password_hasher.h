#pragma once

// yescrypt hashing that keeps its working memory: mapping and faulting in fresh memory for every
// hash cost a third of the hash's time. Hashes are standard "$y$" strings, which libxcrypt's
// crypt() verifies.

#include <cstdint>
#include <string>
#include <string_view>

#include "yescrypt.h"

namespace netapi::embedded {

// The memory and work of libxcrypt's yescrypt at cost 4: N = 2048 blocks of r = 32 x 128 bytes,
// 8 MiB (/etc/shadow's default, cost 5, takes twice the memory and time). The work is split
// into p = 2 parts that run on two cores at once; the parts share the whole 8 MiB and add up
// to the same work, so a guess costs an attacker what it did with p = 1.
inline constexpr uint64_t kPasswordHashBlocks = 2048;
inline constexpr uint32_t kPasswordHashBlockSize = 32;
inline constexpr uint32_t kPasswordHashThreads = 2;

// A new setting for PasswordHasher::Hash: the parameters above and 16 random bytes of salt.
// Throws std::runtime_error when the system gives no random bytes.
std::string NewPasswordSetting();

// yescrypt's working memory for the hashes of one thread. The memory is mapped by the first
// hash and kept until the hasher goes; it is wiped after every hash, since what it holds is
// derived from the password.
class PasswordHasher {
  public:
    PasswordHasher();
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    // The hasher of the calling thread, made at its first use and freed when the thread ends.
    static PasswordHasher& OfThisThread();

    // The "$y$" hash of `password` under `setting` (from NewPasswordSetting, or a hash's own
    // setting). Throws std::runtime_error when yescrypt refuses the setting or has no memory.
    std::string Hash(std::string_view password, const std::string& setting);

    // The working memory as it stands: null and 0 before the first hash.
    const void* memory() const { return memory_.aligned; }
    std::size_t memory_size() const { return memory_.aligned_size; }

  private:
    yescrypt_local_t memory_;
};

}  // namespace netapi::embedded
