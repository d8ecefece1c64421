#include "platform/netapi/samba/libnetapi_session.h"

#include "platform/netapi/diagnostics.h"
#include "platform/netapi/samba/libnetapi.h"

namespace netapi::samba {

LibnetapiSession::~LibnetapiSession() { Close(); }

void LibnetapiSession::Close() {
    if (context_ != nullptr) libnetapi_free(context_);
    context_ = nullptr;
    server_.clear();
}

NET_API_STATUS LibnetapiSession::Prepare(const std::string& server) {
    if (context_ != nullptr && server == server_) return NERR_Success;
    Close();
    // Read afresh for each context, so that a kinit or a corrected file takes effect.
    const Credentials credentials = FindCredentials();
    if (!credentials.problem.empty()) {
        ReportProblem(credentials.problem);
        return ERROR_ACCESS_DENIED;
    }
    libnetapi_ctx* context = nullptr;
    if (const auto status = StatusOf(libnetapi_init(&context)); status != NERR_Success) {
        ReportProblem("Samba's libnetapi could not start (status " + std::to_string(status) +
                      "): check /etc/samba/smb.conf.");
        return status;
    }
    context_ = context;
    server_ = server;
    libnetapi_set_debuglevel(context_, "0");
    if (credentials.useTicketCache) {
        libnetapi_set_use_ccache(context_);
        // Without a password libnetapi would ask for one on the terminal.
        libnetapi_set_password(context_, "");
        return NERR_Success;
    }
    const std::string user = credentials.domain.empty()
                                 ? credentials.username
                                 : credentials.domain + "\\" + credentials.username;
    libnetapi_set_username(context_, user.c_str());
    // Always set, even empty: an unset password makes libnetapi prompt on the terminal.
    libnetapi_set_password(context_, credentials.password.c_str());
    return NERR_Success;
}

std::string LibnetapiSession::ErrorText(NET_API_STATUS status) const {
    if (context_ == nullptr) return {};
    const LibnetapiBuffer text(reinterpret_cast<uint8_t*>(
        libnetapi_get_error_string(context_, static_cast<::NET_API_STATUS>(status))));
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text.get()));
}

}  // namespace netapi::samba
