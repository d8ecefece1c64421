#pragma once

// Which provider serves the process: ORVENDA_NETAPI=embedded or =samba forces one; without
// it, the samba provider when Samba's configuration joins this computer to a domain and that
// provider is built, else the embedded database.

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace netapi {

enum class ProviderKind { Embedded, Samba };

struct ProviderChoice {
    std::optional<ProviderKind> kind;  // none when the request cannot be served
    std::string problem;               // why not, in words for the operator
};

// `forced` is the value of ORVENDA_NETAPI, or null when it is not set.
ProviderChoice ChooseProvider(const char* forced, bool joinedToDomain, bool sambaBuilt);

// True when the [global] section of an smb.conf makes this computer a domain member
// (security = ads or domain, or a member-server role) or a domain controller (server role).
bool IsDomainMemberBySambaConfig(std::istream& smbConf);

// The value of a [global] setting of an smb.conf ("workgroup", "realm"), in lower case as
// smb.conf compares it; empty when it is not set.
std::string GlobalSambaSetting(std::istream& smbConf, std::string_view key);

// Where Samba's configuration of this computer is.
inline constexpr const char* kSambaConfigPath = "/etc/samba/smb.conf";

}  // namespace netapi
