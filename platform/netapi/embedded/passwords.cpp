#include "platform/netapi/embedded/passwords.h"

#include <crypt.h>
#include <string.h>

#include <memory>
#include <stdexcept>

#include "platform/netapi/embedded/account_names.h"

namespace netapi::embedded {
namespace {

// crypt_r's work area holds material derived from the password: wipe it before it is freed.
struct WipingDelete {
    void operator()(crypt_data* data) const {
        explicit_bzero(data, sizeof *data);
        delete data;
    }
};

std::string YescryptHash(const char* password) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn("$y$", kPasswordHashCost, nullptr, 0, setting, sizeof setting) ==
        nullptr) {
        throw std::runtime_error("no salt for the password hash: the system gave no random bytes");
    }
    const std::unique_ptr<crypt_data, WipingDelete> work(new crypt_data{});
    const char* hash = crypt_r(password, setting, work.get());
    if (hash == nullptr || hash[0] != '$') {
        throw std::runtime_error("yescrypt failed to hash a password");
    }
    return hash;
}

}  // namespace

SentPassword SentPassword::Hash(const char* password) {
    SentPassword sent;
    if (password == nullptr) return sent;
    sent.sent_ = true;
    sent.characters_ = CharacterCount(password);
    if (password[0] != '\0') sent.hash_ = YescryptHash(password);
    return sent;
}

NET_API_STATUS CheckPasswordPolicy(Database& db, std::size_t characters) {
    Statement policy = db.Prepare("SELECT min_passwd_len FROM domain");
    policy.StepToRow("the domain record");
    return characters < policy.Uint32(0) ? NERR_PasswordTooShort : NERR_Success;
}

}  // namespace netapi::embedded
