/*
 * Decides whether a server name means this computer; both the comparison and the domain name go
 * through FoldedName, so they treat case alike.
 */
#include "platform/netapi/embedded/this_computer.h"

#include "platform/netapi/embedded/account_names.h"

namespace netapi::embedded {

bool NamesThisComputer(const char* server, std::string_view computerName) {
    if (server == nullptr || *server == '\0') return true;
    std::string_view name(server);
    // Only one leading pair of backslashes is dropped, so "\\PC1" is compared as "PC1".
    if (name.starts_with("\\\\")) name.remove_prefix(2);
    return SameName(name, computerName);
}

std::string AccountDomainName(std::string_view computerName) { return FoldedName(computerName); }

bool SameName(std::string_view a, std::string_view b) { return FoldedName(a) == FoldedName(b); }

}  // namespace netapi::embedded
