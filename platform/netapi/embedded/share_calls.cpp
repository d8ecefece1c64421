/*
 * Keeps the records of shares in the shares table: add, delete and read one, at level 2 for the
 * calls that take a level. All three find a share by its folded name, while the name as the caller
 * wrote it is stored beside it and returned. Expected failures come back as status codes, and
 * nothing is stored until the input has passed its checks.
 */
#include "platform/netapi/embedded/share_calls.h"

#include <array>
#include <string>

#include "platform/netapi/embedded/account_names.h"
#include "platform/netapi/result_buffer.h"

namespace netapi::embedded {
namespace {

// Parameter numbers (SHARE_*_PARMNUM) that parm_err reports.
constexpr uint32_t kNetNameParameter = 1;
constexpr uint32_t kTypeParameter = 3;
constexpr uint32_t kPathParameter = 8;

// Holds copies of a row's columns while PackEntries lays them out. The members are in the order of
// the SELECT in GetShareInfo, which fills them by position.
struct ShareRow {
    std::string name;
    uint32_t type;
    std::string remark;
    uint32_t permissions;
    uint32_t maxUses;
    std::string path;
};

// A share password would be a secret kept in the clear, so none is stored or handed out.
void FillShareInfo2(const ShareRow& row, SHARE_INFO_2& entry, StringArea& area) {
    entry.shi2_netname = area.Text(row.name);
    entry.shi2_type = row.type;
    entry.shi2_remark = area.Text(row.remark);
    entry.shi2_permissions = row.permissions;
    entry.shi2_max_uses = row.maxUses;
    // Shares are only recorded, so no one is ever connected to one.
    entry.shi2_current_uses = 0;
    entry.shi2_path = area.Text(row.path);
    entry.shi2_passwd = nullptr;
}

// `key` must already be folded; a name as typed could miss its row.
bool ShareExists(Database& db, const std::string& key) {
    return db.Prepare("SELECT 1 FROM shares WHERE name_key = ?").Bind(key).Step();
}

}  // namespace

NET_API_STATUS AddShare(Sam& sam, uint32_t level, const uint8_t* buf, uint32_t* parm_err) {
    if (level != 2) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    const auto& info = *reinterpret_cast<const SHARE_INFO_2*>(buf);
    if (info.shi2_netname == nullptr) return InvalidParameter(kNetNameParameter, parm_err);
    // A bad name returns the status of the check itself and leaves parm_err untouched, unlike the
    // refusals around it.
    const NET_API_STATUS name = CheckShareName(info.shi2_netname);
    if (name != NERR_Success) return name;
    // Only disk shares can be recorded: a path is what they share.
    if (info.shi2_type != STYPE_DISKTREE) return InvalidParameter(kTypeParameter, parm_err);
    if (info.shi2_path == nullptr || *info.shi2_path == '\0') {
        return InvalidParameter(kPathParameter, parm_err);
    }
    const std::string key = FoldedName(info.shi2_netname);
    // Asked first because name_key is the primary key: a duplicate INSERT would throw instead of
    // giving this status.
    if (ShareExists(sam.db, key)) return NERR_DuplicateShare;
    // A null remark is stored as an empty text, since a null pointer would bind NULL and the
    // column forbids that.
    sam.db
        .Prepare(
            "INSERT INTO shares (name_key, name, type, remark, permissions, max_uses, path) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(key, info.shi2_netname, info.shi2_type,
              info.shi2_remark == nullptr ? "" : info.shi2_remark, info.shi2_permissions,
              info.shi2_max_uses, info.shi2_path)
        .Run();
    return NERR_Success;
}

NET_API_STATUS DeleteShare(Sam& sam, const char* netname) {
    if (netname == nullptr) return ERROR_INVALID_PARAMETER;
    sam.db.Prepare("DELETE FROM shares WHERE name_key = ?").Bind(FoldedName(netname)).Run();
    // Zero deleted rows is how a missing share shows; no lookup is made beforehand.
    return sam.db.Changes() == 0 ? NERR_NetNameNotFound : NERR_Success;
}

NET_API_STATUS GetShareInfo(Sam& sam, const char* netname, uint32_t level, uint8_t** bufptr) {
    if (bufptr == nullptr || netname == nullptr) return ERROR_INVALID_PARAMETER;
    if (level != 2) return ERROR_INVALID_LEVEL;
    Statement share = sam.db.Prepare(
        "SELECT name, type, remark, permissions, max_uses, path FROM shares WHERE name_key = ?");
    share.Bind(FoldedName(netname));
    // `*bufptr` has not been written at this point, so on every failure the caller's pointer keeps
    // its value.
    if (!share.Step()) return NERR_NetNameNotFound;
    const std::array rows{ShareRow{share.Text(0), share.Uint32(1), share.Text(2), share.Uint32(3),
                                   share.Uint32(4), share.Text(5)}};
    *bufptr = PackEntries<SHARE_INFO_2>(rows, FillShareInfo2).release();
    return NERR_Success;
}

}  // namespace netapi::embedded
