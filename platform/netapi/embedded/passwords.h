#pragma once

// Passwords are kept only as salted one-way hashes, the way /etc/shadow keeps them, and must
// be as long as the domain's policy asks.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/netapi/embedded/sqlite_database.h"
#include "platform/netapi/netapi.h"

namespace netapi::embedded {

// A password sent with a call, hashed before the call takes the database: hashing is the slow
// part of a user call, and no other caller should wait for it.
class SentPassword {
  public:
    // Hashes `password`; null means that no password was sent. The empty password gets no
    // hash: a hash would hide nothing that its salt does not already tell (anyone can try
    // the empty password), and it would cost as much as any other.
    static SentPassword Hash(const char* password);
    static SentPassword None() { return SentPassword(); }

    bool sent() const { return sent_; }
    std::size_t characters() const { return characters_; }
    // The yescrypt hash to keep (see password_hasher.h); none for the empty password.
    const std::optional<std::string>& hash() const { return hash_; }

  private:
    SentPassword() = default;

    bool sent_ = false;
    std::size_t characters_ = 0;
    std::optional<std::string> hash_;
};

// NERR_PasswordTooShort when the password has fewer characters than the policy's minimum,
// else NERR_Success.
NET_API_STATUS CheckPasswordPolicy(Database& db, std::size_t characters);

}  // namespace netapi::embedded
