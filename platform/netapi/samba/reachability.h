#pragma once

// Whether a server answers on the SMB port at all: libnetapi gives the same status, and
// often the same words, for a server that cannot be reached and for refused credentials.

#include <string>

namespace netapi::samba {

// True when a TCP connection to port 445 of `server` opens within a few seconds.
bool AnswersOnSmbPort(const std::string& server);

}  // namespace netapi::samba
