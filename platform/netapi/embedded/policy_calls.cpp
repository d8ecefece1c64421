/*
 * Reads and writes the single row of the domain table that holds the password policy. Both calls
 * accept level 0 only and exchange a USER_MODALS_INFO_0 with the caller: the getter packs the row
 * into a result buffer whose ownership passes to the caller, the setter checks the structure
 * before it touches the row. A refused setting therefore leaves the old policy entirely in place.
 */
#include "platform/netapi/embedded/policy_calls.h"

#include <array>

#include "platform/netapi/result_buffer.h"

namespace netapi::embedded {
namespace {

// Parameter numbers (MODALS_*_PARMNUM) that parm_err reports.
constexpr uint32_t kMinLengthParameter = 1;
constexpr uint32_t kMaxAgeParameter = 2;
constexpr uint32_t kHistoryParameter = 5;

constexpr uint32_t kMaxPasswordLength = 256;  // PWLEN
constexpr uint32_t kMaxPasswordHistory = 24;  // DEF_MAX_PWHIST

void FillModals0(const USER_MODALS_INFO_0& row, USER_MODALS_INFO_0& entry, StringArea&) {
    entry = row;
}

}  // namespace

NET_API_STATUS GetUserModals(Sam& sam, uint32_t level, uint8_t** bufptr) {
    if (bufptr == nullptr) return ERROR_INVALID_PARAMETER;
    if (level != 0) return ERROR_INVALID_LEVEL;
    Statement policy = sam.db.Prepare(
        "SELECT min_passwd_len, max_passwd_age, min_passwd_age, force_logoff, password_hist_len "
        "FROM domain");
    policy.StepToRow("the domain record");
    // The column numbers follow the SELECT list, and that list follows the member order of the
    // structure, so all three must change together.
    const std::array rows{USER_MODALS_INFO_0{policy.Uint32(0), policy.Uint32(1), policy.Uint32(2),
                                             policy.Uint32(3), policy.Uint32(4)}};
    *bufptr = PackEntries<USER_MODALS_INFO_0>(rows, FillModals0).release();
    return NERR_Success;
}

NET_API_STATUS SetUserModals(Sam& sam, uint32_t level, const uint8_t* buf, uint32_t* parm_err) {
    if (level != 0) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    const auto& info = *reinterpret_cast<const USER_MODALS_INFO_0*>(buf);
    if (info.usrmod0_min_passwd_len > kMaxPasswordLength) {
        return InvalidParameter(kMinLengthParameter, parm_err);
    }
    // Equal ages pass, so 0 with 0 is accepted; a maximum of 86400 with a minimum of 172800 is
    // refused and reports parameter 2.
    if (info.usrmod0_max_passwd_age < info.usrmod0_min_passwd_age) {
        return InvalidParameter(kMaxAgeParameter, parm_err);
    }
    if (info.usrmod0_password_hist_len > kMaxPasswordHistory) {
        return InvalidParameter(kHistoryParameter, parm_err);
    }
    // No WHERE is needed: the table's CHECK (id = 1) allows a single row.
    sam.db
        .Prepare(
            "UPDATE domain SET min_passwd_len = ?, max_passwd_age = ?, min_passwd_age = ?, "
            "force_logoff = ?, password_hist_len = ?")
        .Bind(info.usrmod0_min_passwd_len, info.usrmod0_max_passwd_age, info.usrmod0_min_passwd_age,
              info.usrmod0_force_logoff, info.usrmod0_password_hist_len)
        .Run();
    return NERR_Success;
}

}  // namespace netapi::embedded
