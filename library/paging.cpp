/*
 * Runs a platform enumeration and hands its entries to a visitor, either page by page through a
 * resume handle or as a single page. Every request gets a fresh NetBuffer, which frees its page
 * when that round ends, so a visitor must copy what it wants to keep.
 */
#include "library/paging.h"

#include "library/net_buffer.h"

namespace halvern {

NET_API_STATUS ForEachPage(const PagedCall& call, uint32_t preferredBytes,
                           const PageVisitor& visit) {
    uint32_t resumeHandle = 0;
    for (;;) {
        NetBuffer page;
        uint32_t entriesRead = 0;
        uint32_t totalEntries = 0;
        const uint32_t resumedFrom = resumeHandle;
        const NET_API_STATUS status =
            call(page.receive(), preferredBytes, &entriesRead, &totalEntries, &resumeHandle);
        if (status != netapi::NERR_Success && status != netapi::ERROR_MORE_DATA) return status;
        visit(page.get(), entriesRead);
        if (status == netapi::NERR_Success) return status;
        // Both conditions are needed: an empty page whose handle moved on is still progress.
        if (entriesRead == 0 && resumeHandle == resumedFrom) return status;
    }
}

NET_API_STATUS ForOnlyPage(const SinglePageCall& call, uint32_t preferredBytes,
                           const PageVisitor& visit) {
    for (int attempt = 1;; ++attempt) {
        NetBuffer page;
        uint32_t entriesRead = 0;
        uint32_t totalEntries = 0;
        const NET_API_STATUS status =
            call(page.receive(), preferredBytes, &entriesRead, &totalEntries);
        if (status == netapi::NERR_Success) {
            visit(page.get(), entriesRead);
            return status;
        }
        // Attempts count from 1, so the tenth NERR_BufTooSmall is returned without an eleventh
        // request.
        if (status != netapi::NERR_BufTooSmall || attempt == kBufTooSmallAttempts) return status;
    }
}

}  // namespace halvern
