// CreateShare and DeleteShare: disk shares on a server.

#include <string>

#include "library/conversions.h"
#include "library/export_guard.h"
#include "library/halvern.h"
#include "library/net_buffer.h"
#include "library/unc_path.h"

using halvern::ReturnStatus;
using halvern::ToWide;

int32_t CreateShare(const char* server, const char* path, const char* shareName) {
    return ReturnStatus([&] {
        const std::string target = ToWide(server);
        std::string share = ToWide(shareName);
        std::string localPath;
        // Without the existing share's folder there is nothing to share: say why instead.
        const auto lookup = halvern::UncToLocalPath(path, localPath);
        if (lookup != netapi::NERR_Success) return lookup;

        netapi::SHARE_INFO_2 info{};
        info.shi2_netname = share.data();
        info.shi2_type = netapi::STYPE_DISKTREE;
        info.shi2_remark = share.data();
        info.shi2_permissions = 0;
        info.shi2_max_uses = netapi::SHI_USES_UNLIMITED;
        info.shi2_current_uses = 0;
        info.shi2_path = localPath.data();
        info.shi2_passwd = nullptr;
        uint32_t parameterError = 0;  // which member was refused; the caller is not told
        return netapi::NetShareAdd(target.c_str(), 2, halvern::AsBuffer(info), &parameterError);
    });
}

int32_t DeleteShare(const char* server, const char* shareName) {
    return ReturnStatus([&] {
        constexpr uint32_t kReserved = 0;
        return netapi::NetShareDel(ToWide(server).c_str(), ToWide(shareName).c_str(), kReserved);
    });
}
