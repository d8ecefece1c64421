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

}  // namespace

std::string HashPassword(const char* password) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn("$y$", kPasswordHashCost, nullptr, 0, setting, sizeof setting) ==
        nullptr) {
        throw std::runtime_error("no salt for the password hash: the system gave no random bytes");
    }
    const std::unique_ptr<crypt_data, WipingDelete> work(new crypt_data{});
    const char* hash = crypt_r(password == nullptr ? "" : password, setting, work.get());
    if (hash == nullptr || hash[0] != '$') {
        throw std::runtime_error("yescrypt failed to hash a password");
    }
    return hash;
}

NET_API_STATUS CheckPasswordPolicy(Database& db, const char* password) {
    Statement policy = db.Prepare("SELECT min_passwd_len FROM domain");
    policy.StepToRow("the domain record");
    const size_t minimum = policy.Uint32(0);
    const size_t length = password == nullptr ? 0 : CharacterCount(password);
    return length < minimum ? NERR_PasswordTooShort : NERR_Success;
}

}  // namespace netapi::embedded
