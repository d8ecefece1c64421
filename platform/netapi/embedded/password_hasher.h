#pragma once

// yescrypt hashing that keeps its working memory: libxcrypt maps, faults in and unmaps 8 MiB for
// every hash, which made its hashes take about five times as long. Hashes are standard "$y$"
// strings, the same that libxcrypt's crypt() makes and verifies.

#include <cstdint>
#include <string>
#include <string_view>

#include "yescrypt.h"

namespace netapi::embedded {

// libxcrypt's yescrypt at cost 4: N = 2048 blocks of r = 32 x 128 bytes, 8 MiB, on one thread
// (p = 1). /etc/shadow's default, cost 5, takes twice the memory and time. Splitting a hash
// over two cores (p = 2, same memory and work) made loads slower on a busy machine: OpenMP's
// threads spin between hashes and double its processor time.
inline constexpr uint64_t kPasswordHashBlocks = 2048;
inline constexpr uint32_t kPasswordHashBlockSize = 32;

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
