#pragma once

// libnetapi takes account flags in as SAMR's ACB bits, not the UF bits callers send (and
// that it hands back on reads): UF_NORMAL_ACCOUNT passed as it is would disable the account.

#include <cstdint>

namespace netapi::samba {

// The ACB bits that say what `ufFlags` says. UF bits without an ACB counterpart
// (UF_SCRIPT, UF_PASSWD_CANT_CHANGE) are dropped.
uint32_t AcbFlagsOf(uint32_t ufFlags);

}  // namespace netapi::samba
