#pragma once

// The one libnetapi context of this process, logged on with the operator's credentials, for
// one server at a time: libnetapi caches its connection and handles per context, and a call
// to another server through them fails, so the context is made afresh whenever the server
// changes and kept for every call to the same server (a new connection per call would cost
// more than the call).

#include <string>

#include "platform/netapi/netapi.h"
#include "platform/netapi/samba/credentials.h"

struct libnetapi_ctx;

namespace netapi::samba {

class LibnetapiSession {
  public:
    LibnetapiSession() = default;
    LibnetapiSession(const LibnetapiSession&) = delete;
    LibnetapiSession& operator=(const LibnetapiSession&) = delete;
    ~LibnetapiSession();

    // Makes the context ready for `server` (a name without backslashes; empty for this
    // computer). Not NERR_Success when there are no credentials or libnetapi cannot start:
    // the operator has been told why.
    NET_API_STATUS Prepare(const std::string& server);

    // libnetapi's last error in words, for `status`; empty when it has none.
    std::string ErrorText(NET_API_STATUS status) const;

  private:
    void Close();

    libnetapi_ctx* context_ = nullptr;
    std::string server_;
};

}  // namespace netapi::samba
