/*
 * Prepares a password for storage and checks its length against the domain's minimum.
 */
#include "platform/netapi/embedded/passwords.h"

#include "platform/netapi/embedded/account_names.h"
#include "platform/netapi/embedded/password_hasher.h"

namespace netapi::embedded {

SentPassword SentPassword::Hash(const char* password) {
    SentPassword sent;
    // Null means no password was sent; an empty one counts as sent but gets no hash.
    if (password == nullptr) return sent;
    sent.sent_ = true;
    sent.characters_ = CharacterCount(password);
    if (password[0] != '\0') {
        sent.hash_ = PasswordHasher::OfThisThread().Hash(password, NewPasswordSetting());
    }
    return sent;
}

NET_API_STATUS CheckPasswordPolicy(Database& db, std::size_t characters) {
    Statement policy = db.Prepare("SELECT min_passwd_len FROM domain");
    policy.StepToRow("the domain record");
    // With a minimum of 8, 7 characters are too short and 8 pass.
    return characters < policy.Uint32(0) ? NERR_PasswordTooShort : NERR_Success;
}

}  // namespace netapi::embedded
