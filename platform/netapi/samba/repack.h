#pragma once

// libnetapi's results copied into result blocks of our own layout (result_buffer.h): its
// structures differ from ours (const text, no password member, binary SIDs), and every text
// member we hand out is non-null.

#include <cstdint>
#include <span>

#include "platform/netapi/result_buffer.h"
#include "platform/netapi/samba/libnetapi.h"

namespace netapi::samba {

// The text, or "" for none.
inline const char* TextOr(const char* text) { return text == nullptr ? "" : text; }

// Packs the first `count` entries of libnetapi's `source` as Out entries into *bufptr.
// `fill(in, out, area)` copies one entry.
template <typename Out, typename In, typename Fill>
void Repack(const In* first, uint32_t count, uint8_t** bufptr, const Fill& fill) {
    if (first == nullptr || count == 0) return;
    *bufptr = PackEntries<Out>(std::span<const In>(first, count), fill).release();
}

template <typename Out, typename In, typename Fill>
void Repack(const LibnetapiBuffer& source, uint32_t count, uint8_t** bufptr, const Fill& fill) {
    Repack<Out, In>(EntriesOf<In>(source), count, bufptr, fill);
}

}  // namespace netapi::samba
