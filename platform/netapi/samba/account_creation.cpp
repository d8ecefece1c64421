/*
 * Runs an account create, repeats it once after a pause if access was denied, and remembers the
 * servers where one succeeded, so that a lasting refusal can be told apart.
 */
#include "platform/netapi/samba/account_creation.h"

#include <algorithm>
#include <cctype>

#include "platform/netapi/samba/status_translation.h"
#include "platform/system/sleep.h"

namespace netapi::samba {
namespace {

std::string LowerCase(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

NET_API_STATUS AccountCreation::Create(const std::string& server,
                                       const std::function<NET_API_STATUS()>& add) {
    const std::string key = LowerCase(server);
    NET_API_STATUS status = add();
    // `add` may run twice, so it must be repeatable. Other statuses skip the pause.
    if (status == ERROR_ACCESS_DENIED) {
        platform::system::Sleep(kRidPoolWaitMilliseconds);
        status = add();
    }
    if (status == NERR_Success) createdOn_.insert(key);
    return CreateStatus(status, createdOn_.contains(key));
}

}  // namespace netapi::samba
