#include "platform/netapi/samba/domain_calls.h"

#include <algorithm>
#include <cctype>

#include "platform/netapi/samba/libnetapi.h"
#include "platform/netapi/samba/repack.h"

namespace netapi::samba {
namespace {

// Level 100 of NetWkstaGetInfo, which libnetapi answers but does not declare.
struct SambaWkstaInfo100 {
    uint32_t wki100_platform_id;
    const char* wki100_computername;
    const char* wki100_langroup;
    uint32_t wki100_ver_major;
    uint32_t wki100_ver_minor;
};

}  // namespace

NET_API_STATUS GetPrimaryDomainController(const char* domain, const OwnDomain& own,
                                          uint8_t** bufptr) {
    std::string name = domain == nullptr ? "" : domain;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A flat name is found through NetBIOS, which a network without WINS does not answer;
    // this computer's own domain is asked for by its DNS name instead.
    if ((name.empty() || name == own.flatName) && !own.dnsName.empty()) name = own.dnsName;
    if (name.empty()) return NERR_DCNotFound;
    ::DOMAIN_CONTROLLER_INFO* raw = nullptr;
    // Asked of no server: the lookup goes through DNS from here, so no Samba service needs to
    // run on this computer.
    const NET_API_STATUS status = StatusOf(::DsGetDcName(
        nullptr, name.c_str(), nullptr, nullptr, DS_PDC_REQUIRED | DS_RETURN_FLAT_NAME, &raw));
    const LibnetapiBuffer result(reinterpret_cast<uint8_t*>(raw));
    if (status != NERR_Success || raw == nullptr || raw->domain_controller_name == nullptr) {
        return NERR_DCNotFound;
    }
    std::string controller = raw->domain_controller_name;
    if (!controller.starts_with("\\\\")) controller = "\\\\" + controller;
    *bufptr = PackText(controller).release();
    return NERR_Success;
}

NET_API_STATUS GetWorkstationInfo(const char* server, uint32_t level, uint8_t** bufptr) {
    if (level != 100) return ERROR_INVALID_LEVEL;
    uint8_t* raw = nullptr;
    const NET_API_STATUS status = StatusOf(::NetWkstaGetInfo(server, level, &raw));
    const LibnetapiBuffer result(raw);
    if (status != NERR_Success) return status;
    Repack<WKSTA_INFO_100, SambaWkstaInfo100>(
        result, 1, bufptr, [](const SambaWkstaInfo100& in, WKSTA_INFO_100& out, StringArea& area) {
            out.wki100_platform_id = in.wki100_platform_id;
            out.wki100_computername = area.Text(TextOr(in.wki100_computername));
            out.wki100_langroup = area.Text(TextOr(in.wki100_langroup));
            out.wki100_ver_major = in.wki100_ver_major;
            out.wki100_ver_minor = in.wki100_ver_minor;
        });
    return status;
}

NET_API_STATUS GetServerDomain(const char* server, std::string& flatName) {
    uint8_t* raw = nullptr;
    const NET_API_STATUS status = StatusOf(::NetWkstaGetInfo(server, 100, &raw));
    const LibnetapiBuffer result(raw);
    if (status != NERR_Success) return status;
    flatName = TextOr(EntriesOf<SambaWkstaInfo100>(result)->wki100_langroup);
    return status;
}

NET_API_STATUS AddShare(const char* server, uint32_t level, const uint8_t* buf,
                        uint32_t* parm_err) {
    if (level != 2) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    const auto& in = *reinterpret_cast<const SHARE_INFO_2*>(buf);
    ::SHARE_INFO_2 info{in.shi2_netname,  in.shi2_type,         in.shi2_remark, in.shi2_permissions,
                        in.shi2_max_uses, in.shi2_current_uses, in.shi2_path,   in.shi2_passwd};
    ParameterError error(parm_err);
    return StatusOf(::NetShareAdd(server, level, AsInput(info), error.get()));
}

NET_API_STATUS DeleteShare(const char* server, const char* name) {
    return StatusOf(::NetShareDel(server, name, 0));
}

NET_API_STATUS GetShare(const char* server, const char* name, uint32_t level, uint8_t** bufptr) {
    if (level != 2) return ERROR_INVALID_LEVEL;
    uint8_t* raw = nullptr;
    const NET_API_STATUS status = StatusOf(::NetShareGetInfo(server, name, level, &raw));
    const LibnetapiBuffer result(raw);
    if (status != NERR_Success) return status;
    Repack<SHARE_INFO_2, ::SHARE_INFO_2>(
        result, 1, bufptr, [](const ::SHARE_INFO_2& in, SHARE_INFO_2& out, StringArea& area) {
            out.shi2_netname = area.Text(TextOr(in.shi2_netname));
            out.shi2_type = in.shi2_type;
            out.shi2_remark = area.Text(TextOr(in.shi2_remark));
            out.shi2_permissions = in.shi2_permissions;
            out.shi2_max_uses = in.shi2_max_uses;
            out.shi2_current_uses = in.shi2_current_uses;
            out.shi2_path = area.Text(TextOr(in.shi2_path));
            out.shi2_passwd = area.Text(TextOr(in.shi2_passwd));
        });
    return status;
}

}  // namespace netapi::samba
