#include "platform/netapi/samba/account_flags.h"

#include <iterator>
#include <utility>

namespace netapi::samba {

uint32_t AcbFlagsOf(uint32_t ufFlags) {
    // {UF bit, ACB bit}, as SAMR defines them.
    static constexpr std::pair<uint32_t, uint32_t> kBits[] = {
        {0x00000002, 0x00000001},  // account disabled
        {0x00000008, 0x00000002},  // home directory required
        {0x00000020, 0x00000004},  // password not required
        {0x00000100, 0x00000008},  // temporary duplicate account
        {0x00000200, 0x00000010},  // normal account
        {0x00020000, 0x00000020},  // MNS logon account
        {0x00000800, 0x00000040},  // interdomain trust account
        {0x00001000, 0x00000080},  // workstation trust account
        {0x00002000, 0x00000100},  // server trust account
        {0x00010000, 0x00000200},  // password never expires
        {0x00000010, 0x00000400},  // locked out
        {0x00000080, 0x00000800},  // encrypted text password allowed
        {0x00040000, 0x00001000},  // smart card required
        {0x00080000, 0x00002000},  // trusted for delegation
        {0x00100000, 0x00004000},  // not delegated
        {0x00200000, 0x00008000},  // DES keys only
        {0x00400000, 0x00010000},  // no Kerberos pre-authentication
        {0x00800000, 0x00020000},  // password expired
        {0x01000000, 0x00040000},  // trusted to authenticate for delegation
    };
    uint32_t acb = 0;
    for (const auto& [uf, acbBit] : kBits) {
        if ((ufFlags & uf) != 0) acb |= acbBit;
    }
    return acb;
}

}  // namespace netapi::samba
