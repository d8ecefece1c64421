/*
 * Converts SIDs between the binary domsid and text such as S-1-5-32-544, and turns down malformed
 * text instead of reading part of it.
 */
#include "platform/netapi/samba/sid_text.h"

#include <charconv>
#include <cstdint>

#include "platform/netapi/samba/libnetapi.h"

namespace netapi::samba {

std::string SidText(const domsid& sid) {
    uint64_t authority = 0;
    // The authority is big-endian: the bytes 0, 0, 0, 0, 0, 5 give 5.
    for (const uint8_t byte : sid.id_auth) authority = (authority << 8) | byte;
    // Appended piece by piece: GCC 12 at -O3 takes "literal" + std::string for an overlapping
    // copy (a false -Wrestrict).
    std::string text = "S-";
    text += std::to_string(sid.sid_rev_num);
    text += '-';
    text += std::to_string(authority);
    // The second bound keeps a num_auths that is too large from reading past sub_auths.
    for (uint8_t i = 0; i < sid.num_auths && i < MAXSUBAUTHS; ++i) {
        text += '-';
        text += std::to_string(sid.sub_auths[i]);
    }
    return text;
}

std::optional<domsid> SidFromText(const std::string& text) {
    if (text.size() < 2 || (text[0] != 'S' && text[0] != 's') || text[1] != '-') {
        return std::nullopt;
    }
    domsid sid{};
    const char* cursor = text.data() + 2;
    const char* const end = text.data() + text.size();
    // Revision, authority, then up to MAXSUBAUTHS sub-authorities, each after a '-'.
    auto number = [&](uint64_t& value, uint64_t limit) {
        // For an unsigned value from_chars takes neither sign nor blank, and no digits is an
        // error, so a trailing '-' fails.
        const auto [next, error] = std::from_chars(cursor, end, value);
        if (error != std::errc() || value > limit) return false;
        cursor = next;
        return true;
    };
    uint64_t value = 0;
    if (!number(value, 0xFF)) return std::nullopt;
    sid.sid_rev_num = static_cast<uint8_t>(value);
    if (cursor == end || *cursor++ != '-' || !number(value, 0xFFFFFFFFFFFF)) return std::nullopt;
    // Writes the lowest byte last, the reverse of SidText: 5 lands in id_auth[5].
    for (int i = 5; i >= 0; --i, value >>= 8) sid.id_auth[i] = static_cast<uint8_t>(value & 0xFF);
    while (cursor != end) {
        // The count is tested before the store below, which keeps it inside sub_auths. S-1-5,
        // without sub-authorities, is accepted.
        if (*cursor++ != '-' || sid.num_auths == MAXSUBAUTHS || !number(value, 0xFFFFFFFF)) {
            return std::nullopt;
        }
        sid.sub_auths[sid.num_auths++] = static_cast<uint32_t>(value);
    }
    return sid;
}

}  // namespace netapi::samba
