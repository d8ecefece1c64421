#pragma once

// Security identifiers between libnetapi's binary form and the text form ("S-1-5-21-...")
// that our LOCALGROUP_MEMBERS_INFO_0 carries.

#include <optional>
#include <string>

struct domsid;

namespace netapi::samba {

std::string SidText(const domsid& sid);

// Null for text that is not a SID.
std::optional<domsid> SidFromText(const std::string& text);

}  // namespace netapi::samba
