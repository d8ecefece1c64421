#pragma once

// What global groups and local groups have in common: adding, deleting, renaming, commenting
// and listing them. Their level-0 and level-1 structures differ only in member names, so the
// calls read them into GroupFields and answer with NameCommentRows.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/netapi/embedded/accounts.h"
#include "platform/netapi/embedded/paging.h"

namespace netapi::embedded {

// The members of a caller's GROUP_INFO_0/1 or LOCALGROUP_INFO_0/1; comment null at level 0.
struct GroupFields {
    const char* name;
    const char* comment;
};

// Reads the level-0 or level-1 structure at `buf` (the caller has checked the level).
template <typename Info0, typename Info1, char* Info0::*Name0, char* Info1::*Name1,
          char* Info1::*Comment1>
GroupFields ReadGroupFields(uint32_t level, const uint8_t* buf) {
    if (level == 0) return {reinterpret_cast<const Info0*>(buf)->*Name0, nullptr};
    const auto* info = reinterpret_cast<const Info1*>(buf);
    return {info->*Name1, info->*Comment1};
}

// The group of `kind` named `name`, when there is one.
std::optional<Account> FindGroupAccount(Database& db, AccountKind kind, const char* name);

NET_API_STATUS AddGroupAccount(Sam& sam, AccountKind kind, const GroupFields& fields,
                               uint32_t* parm_err);
NET_API_STATUS DeleteGroupAccount(Sam& sam, AccountKind kind, const char* name);

// Level 0 renames the group; level 1 sets its comment (a null comment keeps it; the name member
// is not used, as on Windows).
NET_API_STATUS SetGroupAccountInfo(Sam& sam, AccountKind kind, const char* name, uint32_t level,
                                   const GroupFields& fields, uint32_t* parm_err);

// The groups of `kind` after RID `after`, in RID order.
std::vector<NameCommentRow> ListGroupAccounts(Database& db, AccountKind kind, uint32_t after);

// Packs one group (GetInfo) or a page of groups (Enum) at level 0 or 1.
template <typename Info0, typename Info1, char* Info0::*Name0, char* Info1::*Name1,
          char* Info1::*Comment1>
struct GroupEntries {
    static ResultBlock Pack(uint32_t level, const Account& group) {
        const std::array rows{NameCommentRow{group.rid, group.name, group.comment}};
        if (level == 0) return PackEntries<Info0>(rows, NameFill<Info0, Name0>{});
        return PackEntries<Info1>(rows, NameCommentFill<Info1, Name1, Comment1>{});
    }

    static NET_API_STATUS AnswerPage(uint32_t level, const std::vector<NameCommentRow>& rows,
                                     const PageRequest& request) {
        if (level == 0) return embedded::AnswerPage<Info0>(rows, NameFill<Info0, Name0>{}, request);
        return embedded::AnswerPage<Info1>(rows, NameCommentFill<Info1, Name1, Comment1>{},
                                           request);
    }
};

}  // namespace netapi::embedded
