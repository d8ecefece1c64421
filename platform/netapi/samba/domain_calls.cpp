/*
 * Puts domain controller lookup, workstation information and share management on top of libnetapi,
 * converting between its structures and the provider's own. Reads share one path: libnetapi fills
 * a raw buffer, a LibnetapiBuffer takes it over so that every return frees it, and Repack,
 * PackText or a plain string copy produces what the caller gets. The two controller lookups first
 * turn the requested domain into a name with LocatorName and fold lookup failures into one status,
 * while the other functions pass libnetapi's status on. When a call fails, bufptr is left
 * unwritten, so callers must check the status before using it.
 */
#include "platform/netapi/samba/domain_calls.h"

#include <algorithm>
#include <cctype>

#include "platform/netapi/samba/libnetapi.h"
#include "platform/netapi/samba/repack.h"

namespace netapi::samba {
namespace {

// Level 100 of NetWkstaGetInfo, which libnetapi answers but does not declare.
struct SambaWkstaInfo100 {
    // The fields are read straight out of the buffer libnetapi returns, so their order and types
    // have to match what it writes. GetWorkstationInfo and GetServerDomain both depend on this
    // layout.
    uint32_t wki100_platform_id;
    const char* wki100_computername;
    const char* wki100_langroup;
    uint32_t wki100_ver_major;
    uint32_t wki100_ver_minor;
};

// The name the DC locator is asked for: a flat name is found through NetBIOS, which a network
// without WINS does not answer, so this computer's own domain is asked for by its DNS name.
std::string LocatorName(const char* domain, const OwnDomain& own) {
    std::string name = domain == nullptr ? "" : domain;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The name was lowered above because OwnDomain is kept in lower case. With own names corp and
    // corp.example.com, both "CORP" and an empty or null domain become corp.example.com, while
    // "OTHER" goes out as other. If no DNS name is configured the flat name is kept, and an empty
    // name stays empty for the callers to reject.
    if ((name.empty() || name == own.flatName) && !own.dnsName.empty()) name = own.dnsName;
    return name;
}

// DC1 becomes \\DC1, and \\DC1 is left as it is, so the prefix is never doubled. An empty name
// stays empty instead of turning into two bare backslashes.
std::string WithBackslashes(const char* name) {
    const std::string text = TextOr(name);
    return text.empty() || text.starts_with("\\\\") ? text : "\\\\" + text;
}

}  // namespace

NET_API_STATUS GetPrimaryDomainController(const char* domain, const OwnDomain& own,
                                          uint8_t** bufptr) {
    const std::string name = LocatorName(domain, own);
    if (name.empty()) return NERR_DCNotFound;
    ::DOMAIN_CONTROLLER_INFO* raw = nullptr;
    // Asked of no server: the lookup goes through DNS from here, so no Samba service needs to
    // run on this computer.
    const NET_API_STATUS status = StatusOf(::DsGetDcName(
        nullptr, name.c_str(), nullptr, nullptr, DS_PDC_REQUIRED | DS_RETURN_FLAT_NAME, &raw));
    // Takes ownership before the checks, so the early return frees the buffer too; raw stays
    // readable until this function ends.
    const LibnetapiBuffer result(reinterpret_cast<uint8_t*>(raw));
    if (status != NERR_Success || raw == nullptr || raw->domain_controller_name == nullptr) {
        return NERR_DCNotFound;
    }
    *bufptr = PackText(WithBackslashes(raw->domain_controller_name)).release();
    return NERR_Success;
}

NET_API_STATUS FindDomainController(const char* domain, uint32_t flags, const OwnDomain& own,
                                    uint8_t** bufptr) {
    const std::string name = LocatorName(domain, own);
    if (name.empty()) return ERROR_NO_SUCH_DOMAIN;
    ::DOMAIN_CONTROLLER_INFO* raw = nullptr;
    // Asked of no server, as for the PDC above.
    const NET_API_STATUS status =
        StatusOf(::DsGetDcName(nullptr, name.c_str(), nullptr, nullptr, flags, &raw));
    const LibnetapiBuffer result(reinterpret_cast<uint8_t*>(raw));
    // libnetapi tells an unknown flat name (1908) from an unknown DNS name (31); the platform
    // has one status for both, as for a domain none of whose controllers answers.
    if (status != NERR_Success || raw == nullptr || raw->domain_controller_name == nullptr) {
        return ERROR_NO_SUCH_DOMAIN;
    }
    // Strings go through area because the pointers in `in` refer to libnetapi's buffer, which is
    // freed when result goes out of scope.
    Repack<DOMAIN_CONTROLLER_INFO, ::DOMAIN_CONTROLLER_INFO>(
        result, 1, bufptr,
        [](const ::DOMAIN_CONTROLLER_INFO& in, DOMAIN_CONTROLLER_INFO& out, StringArea& area) {
            out.DomainControllerName = area.Text(WithBackslashes(in.domain_controller_name));
            out.DomainControllerAddress =
                area.Text(WithBackslashes(in.domain_controller_address));
            out.DomainControllerAddressType = in.domain_controller_address_type;
            out.DomainName = area.Text(TextOr(in.domain_name));
            out.DnsForestName = area.Text(TextOr(in.dns_forest_name));
            out.Flags = in.flags;
            out.DcSiteName = area.Text(TextOr(in.dc_site_name));
            out.ClientSiteName = area.Text(TextOr(in.client_site_name));
        });
    return NERR_Success;
}

NET_API_STATUS GetWorkstationInfo(const char* server, uint32_t level, uint8_t** bufptr) {
    // SambaWkstaInfo100 describes level 100 only, so another level is refused before its buffer
    // could be read with the wrong layout.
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
    // Written only on success, in whatever case the server uses, so compare it without regard to
    // case.
    flatName = TextOr(EntriesOf<SambaWkstaInfo100>(result)->wki100_langroup);
    return status;
}

NET_API_STATUS AddShare(const char* server, uint32_t level, const uint8_t* buf,
                        uint32_t* parm_err) {
    if (level != 2) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    // The library structure is filled by position, so the order of the values must follow its
    // declaration. It borrows the caller's strings, which therefore have to stay valid until
    // NetShareAdd returns.
    const auto& in = *reinterpret_cast<const SHARE_INFO_2*>(buf);
    ::SHARE_INFO_2 info{in.shi2_netname,  in.shi2_type,         in.shi2_remark, in.shi2_permissions,
                        in.shi2_max_uses, in.shi2_current_uses, in.shi2_path,   in.shi2_passwd};
    ParameterError error(parm_err);
    return StatusOf(::NetShareAdd(server, level, AsInput(info), error.get()));
}

NET_API_STATUS DeleteShare(const char* server, const char* name) {
    // The last argument is reserved and has to be 0.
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
