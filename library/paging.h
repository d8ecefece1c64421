#pragma once

// The two ways the enumerations read the platform's results, which come back a page at a
// time in buffers the platform allocates.

#include <cstdint>
#include <functional>
#include <span>

#include "platform/netapi/netapi.h"

namespace halvern {

using netapi::NET_API_STATUS;

// One request of an enumeration that resumes where the last page ended.
using PagedCall =
    std::function<NET_API_STATUS(uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                                 uint32_t* totalentries, uint32_t* resume_handle)>;

// The request of an enumeration that answers in one page or not at all.
using SinglePageCall = std::function<NET_API_STATUS(uint8_t** bufptr, uint32_t prefmaxlen,
                                                    uint32_t* entriesread, uint32_t* totalentries)>;

// Receives the entries of one page: the page's buffer and how many entries it holds.
using PageVisitor = std::function<void(const uint8_t* entries, uint32_t count)>;

// How often a single-page enumeration is asked again while the platform answers that its
// buffer is too small (NERR_BufTooSmall); after that, that status is returned.
inline constexpr int kBufTooSmallAttempts = 10;

// Asks for pages of `preferredBytes`, starting from resume handle 0, and visits each page
// while the platform answers ERROR_MORE_DATA, then the last page with status 0. Any other
// status stops at once, its page unvisited. Returns the last status. A page that brings
// nothing and leaves the resume handle where it was would repeat for ever: it ends the
// enumeration with ERROR_MORE_DATA.
NET_API_STATUS ForEachPage(const PagedCall& call, uint32_t preferredBytes,
                           const PageVisitor& visit);

// Asks for one page of `preferredBytes` and visits it when the status is 0. A page too small
// for one entry (NERR_BufTooSmall) is asked for again, up to kBufTooSmallAttempts times;
// any other status, ERROR_MORE_DATA included, is returned with nothing visited.
NET_API_STATUS ForOnlyPage(const SinglePageCall& call, uint32_t preferredBytes,
                           const PageVisitor& visit);

// The entries of a page, as the level's structure.
template <typename Entry>
std::span<const Entry> EntriesOf(const uint8_t* entries, uint32_t count) {
    if (entries == nullptr) return {};
    return {reinterpret_cast<const Entry*>(entries), count};
}

}  // namespace halvern
