/*
 * Answers questions about the computer itself from its name and the utmp file. The two domain
 * calls first let IsOwnDomain test the domain asked for, then name this computer as its
 * controller. Calls that return a structure build a WorkstationRow and have PackEntries lay it out
 * with the matching fill function. In these calls bufptr is checked first, since the finished
 * buffer is released into it for the caller to own.
 */
#include "platform/netapi/embedded/workstation_calls.h"

#include <array>

#include "platform/netapi/embedded/logged_on_users.h"
#include "platform/netapi/embedded/this_computer.h"

namespace netapi::embedded {
namespace {

constexpr uint32_t kMajorVersion = 10;
constexpr uint32_t kMinorVersion = 0;

// Holds the two names that both fill functions draw on, so one row type serves WKSTA_INFO_100 and
// DOMAIN_CONTROLLER_INFO.
struct WorkstationRow {
    std::string computerName;
    std::string domainName;
};

void FillWorkstationInfo100(const WorkstationRow& row, WKSTA_INFO_100& entry, StringArea& area) {
    entry.wki100_platform_id = PLATFORM_ID_NT;
    entry.wki100_computername = area.Text(row.computerName);
    entry.wki100_langroup = area.Text(row.domainName);
    entry.wki100_ver_major = kMajorVersion;
    entry.wki100_ver_minor = kMinorVersion;
}

void FillControllerInfo(const WorkstationRow& row, DOMAIN_CONTROLLER_INFO& entry,
                        StringArea& area) {
    // A computer PC1 becomes "\\PC1". The same text serves as the address, which is why the
    // address type is DS_NETBIOS_ADDRESS and not an IP type.
    const std::string controller = "\\\\" + row.computerName;
    entry.DomainControllerName = area.Text(controller);
    entry.DomainControllerAddress = area.Text(controller);
    entry.DomainControllerAddressType = DS_NETBIOS_ADDRESS;
    entry.DomainName = area.Text(row.domainName);
    entry.DnsForestName = area.Text("");
    entry.Flags = DS_PDC_FLAG | DS_WRITABLE_FLAG;
    entry.DcSiteName = area.Text("");
    entry.ClientSiteName = area.Text("");
}

// No domain given means the own one. The null test has to come first, because neither the
// dereference nor the string_view of SameName can take a null pointer.
bool IsOwnDomain(const std::string& computerName, const char* domainname) {
    return domainname == nullptr || *domainname == '\0' ||
           SameName(domainname, AccountDomainName(computerName));
}

}  // namespace

NET_API_STATUS GetDCName(const std::string& computerName, const char* domainname,
                         uint8_t** bufptr) {
    if (bufptr == nullptr) return ERROR_INVALID_PARAMETER;
    if (!IsOwnDomain(computerName, domainname)) return NERR_DCNotFound;
    *bufptr = PackText("\\\\" + computerName).release();
    return NERR_Success;
}

NET_API_STATUS GetDomainControllerInfo(const std::string& computerName, const char* domainname,
                                       uint32_t flags, uint8_t** bufptr) {
    if (bufptr == nullptr) return ERROR_INVALID_PARAMETER;
    // DS_DIRECTORY_SERVICE_REQUIRED is the only flag looked at; it turns away even a request for
    // the own domain.
    if (!IsOwnDomain(computerName, domainname) || (flags & DS_DIRECTORY_SERVICE_REQUIRED) != 0) {
        return ERROR_NO_SUCH_DOMAIN;
    }
    // The domain name is folded while the computer name keeps its case: "pc1" gives the domain
    // "PC1" and the controller "\\pc1".
    const std::array rows{WorkstationRow{computerName, AccountDomainName(computerName)}};
    *bufptr = PackEntries<DOMAIN_CONTROLLER_INFO>(rows, FillControllerInfo).release();
    return NERR_Success;
}

NET_API_STATUS GetWorkstationInfo(const std::string& computerName, uint32_t level,
                                  uint8_t** bufptr) {
    if (bufptr == nullptr) return ERROR_INVALID_PARAMETER;
    if (level != 100) return ERROR_INVALID_LEVEL;
    const std::array rows{WorkstationRow{computerName, AccountDomainName(computerName)}};
    *bufptr = PackEntries<WKSTA_INFO_100>(rows, FillWorkstationInfo100).release();
    return NERR_Success;
}

NET_API_STATUS EnumerateWorkstationUsers(const char* utmpPath, uint32_t level,
                                         const PageRequest& request) {
    if (level != 0) return ERROR_INVALID_LEVEL;
    const NET_API_STATUS slots = request.Start();
    if (slots != NERR_Success) return slots;
    // The resume handle counts the users already given.
    const std::vector<std::string> names = LoggedOnUsers(utmpPath);
    std::vector<NameRow> rows;
    // Each row's key is the count up to and including it, which is also the index of the next one.
    // With five names and a resume key of 3, indexes 3 and 4 are given with keys 4 and 5; a key of
    // 5 or more gives no rows.
    for (size_t i = request.resumeKey(); i < names.size(); ++i) {
        rows.push_back({static_cast<uint32_t>(i + 1), names[i]});
    }
    return AnswerPage<WKSTA_USER_INFO_0>(
        rows, NameFill<WKSTA_USER_INFO_0, &WKSTA_USER_INFO_0::wkui0_username>{}, request);
}

}  // namespace netapi::embedded
