#pragma once

// The operator's own credentials for a domain: the Kerberos ticket cache when there is one
// (kinit), else the Samba authentication file that ORVENDA_AUTH_FILE names. Never a prompt.

#include <istream>
#include <string>

namespace netapi::samba {

struct Credentials {
    bool useTicketCache = false;
    // From the authentication file, when there is no ticket cache.
    std::string username;
    std::string password;
    std::string domain;
    // Why there are none, in words for the operator; empty when there are.
    std::string problem;

    Credentials() = default;
    Credentials(const Credentials&) = delete;
    Credentials& operator=(const Credentials&) = delete;
    Credentials(Credentials&&) = default;
    Credentials& operator=(Credentials&&) = default;
    ~Credentials();  // wipes the password
};

Credentials FindCredentials();

// `username =`, `password =` and `domain =` lines of an authentication file; other lines
// and blank lines are ignored. The values are trimmed.
Credentials ParseAuthFile(std::istream& file);

}  // namespace netapi::samba
