/*
 * Reads and changes users, groups, shares and domain data through plain functions whose buffers
 * are raw bytes. The `level` argument says which structure those bytes hold: level 3 of a user
 * call means USER_INFO_3, so level and cast have to change together. A reading call fills *bufptr,
 * the caller casts it, copies what it wants to keep, and then frees the block. A writing call
 * takes a structure that the caller owns. Success or failure comes back only as the returned
 * status, so it has to be checked before any output is used.
 */
#pragma once

// The network-management interface that Halvern is written against: the NETAPI calls and
// structures it uses, with UTF-8 text instead of UTF-16. Declared here, in a namespace of our
// own, so that it can never clash with Samba's C symbols of the same names. The calls forward
// to the provider chosen once per process (see provider.h).
//
// Result buffers (`uint8_t** bufptr`) are allocated by the provider as one block holding the
// entries followed by their strings, and must be released with NetApiBufferFree.

#include <cstdint>

namespace netapi {

using NET_API_STATUS = uint32_t;

// Statuses, with the platform's numbers.
inline constexpr NET_API_STATUS NERR_Success = 0;
inline constexpr NET_API_STATUS ERROR_ACCESS_DENIED = 5;
inline constexpr NET_API_STATUS ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr NET_API_STATUS ERROR_NOT_SUPPORTED = 50;
inline constexpr NET_API_STATUS ERROR_BAD_NETPATH = 53;
inline constexpr NET_API_STATUS ERROR_DISK_FULL = 112;
inline constexpr NET_API_STATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr NET_API_STATUS ERROR_BUFFER_OVERFLOW = 111;
inline constexpr NET_API_STATUS ERROR_INVALID_NAME = 123;
inline constexpr NET_API_STATUS ERROR_INVALID_LEVEL = 124;
inline constexpr NET_API_STATUS ERROR_BUSY = 170;
// Not a plain failure: an enumeration answers this when it has returned some entries and others
// remain. The buffer is filled and still has to be freed, and the next call goes on from the
// resume handle.
inline constexpr NET_API_STATUS ERROR_MORE_DATA = 234;
inline constexpr NET_API_STATUS ERROR_INVALID_ACCOUNT_NAME = 1315;
inline constexpr NET_API_STATUS ERROR_LAST_ADMIN = 1322;
inline constexpr NET_API_STATUS ERROR_NO_SUCH_DOMAIN = 1355;
inline constexpr NET_API_STATUS ERROR_INTERNAL_ERROR = 1359;
inline constexpr NET_API_STATUS ERROR_SPECIAL_ACCOUNT = 1371;
inline constexpr NET_API_STATUS ERROR_MEMBERS_PRIMARY_GROUP = 1374;
inline constexpr NET_API_STATUS ERROR_NO_SUCH_ALIAS = 1376;
inline constexpr NET_API_STATUS ERROR_MEMBER_NOT_IN_ALIAS = 1377;
inline constexpr NET_API_STATUS ERROR_MEMBER_IN_ALIAS = 1378;
inline constexpr NET_API_STATUS ERROR_ALIAS_EXISTS = 1379;
inline constexpr NET_API_STATUS ERROR_NO_SUCH_MEMBER = 1387;
inline constexpr NET_API_STATUS ERROR_INVALID_MEMBER = 1388;
inline constexpr NET_API_STATUS ERROR_NO_SYSTEM_RESOURCES = 1450;
// The NERR_ numbers count from 2100, so this one is 2100 + 18. They share one status type with the
// ERROR_ numbers, and callers compare the values directly, so no number here may change.
inline constexpr NET_API_STATUS NERR_DuplicateShare = 2118;
inline constexpr NET_API_STATUS NERR_BufTooSmall = 2123;
inline constexpr NET_API_STATUS NERR_BadUsername = 2202;
inline constexpr NET_API_STATUS NERR_GroupNotFound = 2220;
inline constexpr NET_API_STATUS NERR_UserNotFound = 2221;
inline constexpr NET_API_STATUS NERR_GroupExists = 2223;
inline constexpr NET_API_STATUS NERR_UserExists = 2224;
inline constexpr NET_API_STATUS NERR_ACFNotLoaded = 2227;
inline constexpr NET_API_STATUS NERR_ACFFileIOFail = 2229;
inline constexpr NET_API_STATUS NERR_SpeGroupOp = 2234;
inline constexpr NET_API_STATUS NERR_UserInGroup = 2236;
inline constexpr NET_API_STATUS NERR_UserNotInGroup = 2237;
inline constexpr NET_API_STATUS NERR_PasswordTooShort = 2245;
inline constexpr NET_API_STATUS NERR_InvalidDatabase = 2247;
inline constexpr NET_API_STATUS NERR_NetNameNotFound = 2310;
inline constexpr NET_API_STATUS NERR_DCNotFound = 2453;
inline constexpr NET_API_STATUS ERROR_FILE_READ_ONLY = 6009;

// Constants the callers use.
inline constexpr uint32_t MAX_PREFERRED_LENGTH = 0xFFFFFFFF;
// A filter bit for NetUserEnum, not an account flag. The flag stored in usri3_flags for the same
// kind of account is UF_NORMAL_ACCOUNT, 0x0200, and the two can't be exchanged.
inline constexpr uint32_t FILTER_NORMAL_ACCOUNT = 0x0002;
// Passed as `flags` to NetUserGetLocalGroups, it adds the local groups that the user belongs to
// through a global group, not just those that list the user directly.
inline constexpr uint32_t LG_INCLUDE_INDIRECT = 0x0001;
// The three privilege levels are values, not bits. Guest is 0, so a test with & can never find it;
// compare with ==.
inline constexpr uint32_t USER_PRIV_GUEST = 0;
inline constexpr uint32_t USER_PRIV_USER = 1;
inline constexpr uint32_t USER_PRIV_ADMIN = 2;
inline constexpr uint32_t USER_MAXSTORAGE_UNLIMITED = 0xFFFFFFFF;
// Stands for "never" in fields that hold a time or a number of seconds. Check for it before doing
// arithmetic, because adding even 1 to it wraps round to 0 in a uint32_t.
inline constexpr uint32_t TIMEQ_FOREVER = 0xFFFFFFFF;
// A relative identifier is the last number of a security identifier: in "S-1-5-21-...-512" the 512
// marks the domain's administrators group. It stays the same when the group is renamed or has a
// translated name.
inline constexpr uint32_t DOMAIN_GROUP_RID_ADMINS = 512;
inline constexpr uint32_t DOMAIN_GROUP_RID_USERS = 513;
inline constexpr uint32_t DOMAIN_GROUP_RID_GUESTS = 514;
inline constexpr uint32_t STYPE_DISKTREE = 0;
inline constexpr uint32_t SHI_USES_UNLIMITED = 0xFFFFFFFF;
inline constexpr uint32_t PLATFORM_ID_NT = 500;

// DsGetDcName: what the caller asks of the domain controller (DS_ ... _REQUIRED and the form
// of the names returned), and what the answer says of the one found (DS_ ... _FLAG).
inline constexpr uint32_t DS_FORCE_REDISCOVERY = 0x00000001;
// Request bits are combined with |: a writable controller with directory service, named in DNS
// form, is 0x10 | 0x1000 | 0x40000000 = 0x40001010.
inline constexpr uint32_t DS_DIRECTORY_SERVICE_REQUIRED = 0x00000010;
inline constexpr uint32_t DS_PDC_REQUIRED = 0x00000080;
inline constexpr uint32_t DS_WRITABLE_REQUIRED = 0x00001000;
// Ask for the DNS form or the flat form, not both; the platform's locator rejects the two bits
// together.
inline constexpr uint32_t DS_RETURN_DNS_NAME = 0x40000000;
inline constexpr uint32_t DS_RETURN_FLAT_NAME = 0x80000000;
// From here the bits belong to the answer's Flags and reuse numbers of the request set: 0x00000001
// is DS_FORCE_REDISCOVERY in a request but DS_PDC_FLAG in an answer. Testing Flags against
// DS_PDC_REQUIRED (0x80) would therefore look at the wrong bit.
inline constexpr uint32_t DS_PDC_FLAG = 0x00000001;
inline constexpr uint32_t DS_WRITABLE_FLAG = 0x00000100;
inline constexpr uint32_t DS_DNS_DOMAIN_FLAG = 0x40000000;
// A value of DomainControllerAddressType, to be compared with ==, and not one of the Flags bits
// around it.
inline constexpr uint32_t DS_NETBIOS_ADDRESS = 2;

// Account flags (UF_ bits).
inline constexpr uint32_t UF_SCRIPT = 0x0001;
// Change one bit and keep the rest: disabling an account whose flags are 0x0201 means writing
// 0x0201 | 0x0002 = 0x0203. Writing 0x0002 alone would drop the account type and the script bit.
inline constexpr uint32_t UF_ACCOUNTDISABLE = 0x0002;
inline constexpr uint32_t UF_PASSWD_NOTREQD = 0x0020;
inline constexpr uint32_t UF_PASSWD_CANT_CHANGE = 0x0040;
inline constexpr uint32_t UF_NORMAL_ACCOUNT = 0x0200;
inline constexpr uint32_t UF_DONT_EXPIRE_PASSWD = 0x10000;

// What kind of account a local-group member is.
enum SID_NAME_USE : uint32_t {
    // The underlying type is fixed as uint32_t, so a variable of this type may hold a number that
    // has no name here. A switch over it needs a default branch.
    SidTypeUser = 1,
    SidTypeGroup = 2,
    SidTypeDomain = 3,
    SidTypeAlias = 4,
    SidTypeWellKnownGroup = 5,
};

struct USER_INFO_0 {
    char* usri0_name;
};

struct USER_INFO_3 {
    char* usri3_name;
    // Null whenever the structure was read from a provider, so a caller that reads, edits and
    // writes back has no password in it unless it puts one there.
    char* usri3_password;
    uint32_t usri3_password_age;
    uint32_t usri3_priv;
    char* usri3_home_dir;
    char* usri3_comment;
    uint32_t usri3_flags;
    char* usri3_script_path;
    uint32_t usri3_auth_flags;
    char* usri3_full_name;
    char* usri3_usr_comment;
    char* usri3_parms;
    char* usri3_workstations;
    uint32_t usri3_last_logon;
    uint32_t usri3_last_logoff;
    // Seconds since the start of 1970, UTC, or TIMEQ_FOREVER for an account that does not expire.
    uint32_t usri3_acct_expires;
    uint32_t usri3_max_storage;
    // Tells how finely the week is divided in usri3_logon_hours: one bit for each hour makes 7 *
    // 24 = 168 units, which fill 168 / 8 = 21 bytes. Hours count from Sunday 00:00 UTC, so Monday
    // 09:00 is hour 33, byte 4, bit 1.
    uint32_t usri3_units_per_week;
    uint8_t* usri3_logon_hours;  // 21 bytes, one bit per hour of the week; null: no limit
    uint32_t usri3_bad_pw_count;
    uint32_t usri3_num_logons;
    char* usri3_logon_server;
    uint32_t usri3_country_code;
    uint32_t usri3_code_page;
    uint32_t usri3_user_id;
    // A relative identifier, such as DOMAIN_GROUP_RID_USERS (513), not a group name.
    uint32_t usri3_primary_group_id;
    char* usri3_profile;
    char* usri3_home_dir_drive;
    // Zero means the password is still valid. Writing a nonzero value makes the user choose a new
    // password at the next logon.
    uint32_t usri3_password_expired;
};

// Password and logoff rules for all accounts of the server or domain, not for one user. The ages
// are in seconds: 42 days is 42 * 86400 = 3628800, and TIMEQ_FOREVER as the maximum age means that
// passwords do not expire.
struct USER_MODALS_INFO_0 {
    uint32_t usrmod0_min_passwd_len;
    uint32_t usrmod0_max_passwd_age;
    uint32_t usrmod0_min_passwd_age;
    uint32_t usrmod0_force_logoff;
    uint32_t usrmod0_password_hist_len;
};

struct GROUP_INFO_0 {
    char* grpi0_name;
};

struct GROUP_INFO_1 {
    char* grpi1_name;
    char* grpi1_comment;
};

// Serves both directions of membership: NetGroupGetUsers returns user names in it, while
// NetUserGetGroups returns group names in the same field.
struct GROUP_USERS_INFO_0 {
    char* grui0_name;
};

struct LOCALGROUP_INFO_0 {
    char* lgrpi0_name;
};

struct LOCALGROUP_INFO_1 {
    char* lgrpi1_name;
    char* lgrpi1_comment;
};

struct LOCALGROUP_USERS_INFO_0 {
    char* lgrui0_name;
};

// A security identifier travels as its text form, "S-1-5-21-...".
struct LOCALGROUP_MEMBERS_INFO_0 {
    char* lgrmi0_sid;
};

// The name comes without its domain, so members of the same name from two domains look alike here;
// the identifier tells them apart.
struct LOCALGROUP_MEMBERS_INFO_1 {
    char* lgrmi1_sid;
    SID_NAME_USE lgrmi1_sidusage;
    char* lgrmi1_name;
};

struct LOCALGROUP_MEMBERS_INFO_2 {
    char* lgrmi2_sid;
    SID_NAME_USE lgrmi2_sidusage;
    char* lgrmi2_domainandname;
};

// Holds only "domain\name", which lets a caller add or remove members without first looking up
// their identifiers.
struct LOCALGROUP_MEMBERS_INFO_3 {
    char* lgrmi3_domainandname;
};

struct SHARE_INFO_2 {
    char* shi2_netname;
    uint32_t shi2_type;
    char* shi2_remark;
    uint32_t shi2_permissions;
    uint32_t shi2_max_uses;
    uint32_t shi2_current_uses;
    // A path on the server that owns the share, not on the computer making the call.
    char* shi2_path;
    char* shi2_passwd;
};

struct WKSTA_USER_INFO_0 {
    char* wkui0_username;
};

// DsGetDcName's answer (without the domain's GUID, which no caller reads). The controller's
// name and address begin with two backslashes.
struct DOMAIN_CONTROLLER_INFO {
    char* DomainControllerName;
    char* DomainControllerAddress;
    uint32_t DomainControllerAddressType;
    char* DomainName;
    char* DnsForestName;
    // Test with the DS_ ... _FLAG constants. DS_DNS_DOMAIN_FLAG tells whether DomainName is in DNS
    // form rather than flat form.
    uint32_t Flags;
    char* DcSiteName;
    char* ClientSiteName;
};

struct WKSTA_INFO_100 {
    uint32_t wki100_platform_id;
    char* wki100_computername;
    char* wki100_langroup;
    uint32_t wki100_ver_major;
    uint32_t wki100_ver_minor;
};

// Users.
NET_API_STATUS NetUserAdd(const char* servername, uint32_t level, const uint8_t* buf,
                          uint32_t* parm_err);
NET_API_STATUS NetUserDel(const char* servername, const char* username);
NET_API_STATUS NetUserGetInfo(const char* servername, const char* username, uint32_t level,
                              uint8_t** bufptr);
NET_API_STATUS NetUserSetInfo(const char* servername, const char* username, uint32_t level,
                              const uint8_t* buf, uint32_t* parm_err);
// Set *resume_handle to 0 before the first call and leave it alone between calls. While the status
// is ERROR_MORE_DATA, use and free this buffer, then call again with *bufptr null. Passing
// MAX_PREFERRED_LENGTH asks for everything at once.
NET_API_STATUS NetUserEnum(const char* servername, uint32_t level, uint32_t filter,
                           uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                           uint32_t* totalentries, uint32_t* resume_handle);
// There is no resume handle, so a shortened list cannot be continued. Pass MAX_PREFERRED_LENGTH,
// or compare entriesread with totalentries.
NET_API_STATUS NetUserGetGroups(const char* servername, const char* username, uint32_t level,
                                uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                                uint32_t* totalentries);
NET_API_STATUS NetUserGetLocalGroups(const char* servername, const char* username,
                                     uint32_t level, uint32_t flags, uint8_t** bufptr,
                                     uint32_t prefmaxlen, uint32_t* entriesread,
                                     uint32_t* totalentries);
NET_API_STATUS NetUserModalsGet(const char* servername, uint32_t level, uint8_t** bufptr);
// Level 0 writes all five rules together, so fill the structure from NetUserModalsGet first and
// change only the wanted field.
NET_API_STATUS NetUserModalsSet(const char* servername, uint32_t level, const uint8_t* buf,
                                uint32_t* parm_err);

// Global groups.
NET_API_STATUS NetGroupAdd(const char* servername, uint32_t level, const uint8_t* buf,
                           uint32_t* parm_err);
NET_API_STATUS NetGroupDel(const char* servername, const char* groupname);
NET_API_STATUS NetGroupGetInfo(const char* servername, const char* groupname, uint32_t level,
                               uint8_t** bufptr);
// At level 0 this renames the group: groupname is the present name and grpi0_name in the buffer is
// the new one.
NET_API_STATUS NetGroupSetInfo(const char* servername, const char* groupname, uint32_t level,
                               const uint8_t* buf, uint32_t* parm_err);
NET_API_STATUS NetGroupAddUser(const char* servername, const char* groupname,
                               const char* username);
NET_API_STATUS NetGroupDelUser(const char* servername, const char* groupname,
                               const char* username);
NET_API_STATUS NetGroupEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                            uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries,
                            uint32_t* resume_handle);
NET_API_STATUS NetGroupGetUsers(const char* servername, const char* groupname, uint32_t level,
                                uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                                uint32_t* totalentries, uint32_t* resume_handle);

// Local groups.
NET_API_STATUS NetLocalGroupAdd(const char* servername, uint32_t level, const uint8_t* buf,
                                uint32_t* parm_err);
NET_API_STATUS NetLocalGroupDel(const char* servername, const char* groupname);
NET_API_STATUS NetLocalGroupGetInfo(const char* servername, const char* groupname,
                                    uint32_t level, uint8_t** bufptr);
NET_API_STATUS NetLocalGroupSetInfo(const char* servername, const char* groupname,
                                    uint32_t level, const uint8_t* buf, uint32_t* parm_err);
// `buf` is an array of the structure that `level` names, and totalentries counts its entries, not
// its bytes.
NET_API_STATUS NetLocalGroupAddMembers(const char* servername, const char* groupname,
                                       uint32_t level, const uint8_t* buf,
                                       uint32_t totalentries);
NET_API_STATUS NetLocalGroupDelMembers(const char* servername, const char* groupname,
                                       uint32_t level, const uint8_t* buf,
                                       uint32_t totalentries);
NET_API_STATUS NetLocalGroupEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                 uint32_t prefmaxlen, uint32_t* entriesread,
                                 uint32_t* totalentries, uint32_t* resume_handle);
NET_API_STATUS NetLocalGroupGetMembers(const char* servername, const char* localgroupname,
                                       uint32_t level, uint8_t** bufptr, uint32_t prefmaxlen,
                                       uint32_t* entriesread, uint32_t* totalentries,
                                       uint32_t* resume_handle);

// Domain controllers, shares, workstations.
NET_API_STATUS NetGetDCName(const char* servername, const char* domainname, uint8_t** bufptr);
// The DC locator: a domain controller of `domainname` that has what `flags` require, as one
// DOMAIN_CONTROLLER_INFO. No domain controller found is ERROR_NO_SUCH_DOMAIN.
NET_API_STATUS DsGetDcName(const char* servername, const char* domainname, uint32_t flags,
                           uint8_t** bufptr);
NET_API_STATUS NetShareAdd(const char* servername, uint32_t level, const uint8_t* buf,
                           uint32_t* parm_err);
// `reserved` has no use and is passed as 0.
NET_API_STATUS NetShareDel(const char* servername, const char* netname, uint32_t reserved);
NET_API_STATUS NetShareGetInfo(const char* servername, const char* netname, uint32_t level,
                               uint8_t** bufptr);
NET_API_STATUS NetWkstaUserEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                uint32_t prefmaxlen, uint32_t* entriesread,
                                uint32_t* totalentries, uint32_t* resume_handle);
NET_API_STATUS NetWkstaGetInfo(const char* servername, uint32_t level, uint8_t** bufptr);

// Releases the entries and their strings together, so free only the pointer the call returned,
// never a string inside it, and read no text afterwards.
NET_API_STATUS NetApiBufferFree(void* buffer);

}  // namespace netapi
