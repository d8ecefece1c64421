#pragma once

// Enumerations answer a page at a time: as many entries as fit the caller's preferred size
// (at least one), ERROR_MORE_DATA while more follow, and a resume handle that names the last
// entry given, so that the next call continues after it even when accounts came and went.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/netapi/netapi.h"
#include "platform/netapi/result_buffer.h"

namespace netapi::embedded {

// The output slots of one enumeration call, as the caller passed them.
struct PageRequest {
    uint8_t** bufptr;
    uint32_t prefmaxlen;
    uint32_t* entriesread;
    uint32_t* totalentries;
    uint32_t* resume_handle;  // null for the calls that have none, and allowed to be null

    // ERROR_INVALID_PARAMETER when a required slot is null; else clears the slots.
    NET_API_STATUS Start() const {
        if (bufptr == nullptr || entriesread == nullptr || totalentries == nullptr) {
            return ERROR_INVALID_PARAMETER;
        }
        *bufptr = nullptr;
        *entriesread = 0;
        *totalentries = 0;
        return NERR_Success;
    }

    // The key after which this page starts; 0 for the first page.
    uint32_t resumeKey() const { return resume_handle == nullptr ? 0 : *resume_handle; }
};

// A listed account or member name; `key` orders the rows and resumes the enumeration.
struct NameRow {
    uint32_t key;
    std::string name;
};

struct NameCommentRow {
    uint32_t key;
    std::string name;
    std::string comment;
};

// Fills an entry whose only member is a name, from any row with a name.
template <typename Entry, char* Entry::*Name>
struct NameFill {
    template <typename Row>
    void operator()(const Row& row, Entry& entry, StringArea& area) const {
        entry.*Name = area.Text(row.name);
    }
};

template <typename Entry, char* Entry::*Name, char* Entry::*Comment>
struct NameCommentFill {
    void operator()(const NameCommentRow& row, Entry& entry, StringArea& area) const {
        entry.*Name = area.Text(row.name);
        entry.*Comment = area.Text(row.comment);
    }
};

// Answers one page from `rows`: every row after the resume point, in key order.
// totalentries counts them all, from the resume point on.
template <typename Entry, typename Row, typename Fill>
NET_API_STATUS AnswerPage(const std::vector<Row>& rows, const Fill& fill,
                          const PageRequest& request) {
    size_t count = 0;
    size_t used = 0;
    for (const Row& row : rows) {
        const size_t size = PackedEntrySize<Entry>(row, fill);
        if (count > 0 && used + size > request.prefmaxlen) break;
        used += size;
        ++count;
    }
    *request.bufptr = PackEntries<Entry>(std::span<const Row>(rows.data(), count), fill).release();
    *request.entriesread = static_cast<uint32_t>(count);
    *request.totalentries = static_cast<uint32_t>(rows.size());
    const bool more = count < rows.size();
    if (request.resume_handle != nullptr) *request.resume_handle = more ? rows[count - 1].key : 0;
    return more ? ERROR_MORE_DATA : NERR_Success;
}

}  // namespace netapi::embedded
