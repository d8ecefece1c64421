#pragma once

/*
 * Halvern, the account-management library: plain C functions over the network-management
 * interface. Text arguments are NUL-terminated narrow strings in the system's code page;
 * every function returns the platform's status unchanged, 0 on success. Selectors are
 * 32-bit, any nonzero value meaning true. The caller owns every string, record and receive
 * buffer; the library frees everything it allocated before it returns.
 *
 * Text ends at its first NUL byte. A text argument or record field longer than 255 characters
 * (counted after conversion, so a name of 255 multibyte characters passes whole), and a
 * share's local path that would be, is refused with status 111, ERROR_BUFFER_OVERFLOW, and
 * nothing is changed: text is never cut, since a cut name is the name of another account.
 * A text argument, record or result pointer must not be null (the one exception is
 * CreateGroup's comment): a null one is refused with status 87, ERROR_INVALID_PARAMETER,
 * before anything is sent. When the library itself runs out of memory the status is 8,
 * ERROR_NOT_ENOUGH_MEMORY; any other failure of its own is 1359, ERROR_INTERNAL_ERROR.
 *
 * Receive buffers (the text fields of a record given to GetUserInfo or GetGroupInfo, and the
 * result buffers of GetDomainServer, FindDomainController and GetDomainName) hold at least 256 bytes; a record's
 * logon_hours buffer holds 21 bytes. They are written only when the status is 0, and a null
 * field of a record receives nothing.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A list box or combo box that the enumerations fill; see platform/system/list_window.h. */
typedef struct ListWindow ListWindow;

typedef struct UserRecord {
    char* name;
    char* password;
    int32_t password_age;
    char* home_dir;
    char* comment;
    int32_t flags;
    char* script_path;
    char* full_name;
    char* usr_comment;
    char* workstations;
    int32_t last_logon;
    int32_t last_logoff;
    int32_t acct_expires;
    uint8_t* logon_hours; /* 21 bytes, one bit per hour of the week; null: no restriction */
    int32_t bad_pw_count;
    char* profile;
    char* home_dir_drive;
    int32_t password_expired;
} UserRecord;

typedef struct GroupRecord {
    char* name;
    char* comment;
} GroupRecord;

/* Users. CreateUser and SetUserInfo send the record's text, flags, expiry and logon hours;
   they always send the password as expired, the primary group as Domain Users, unlimited
   storage and hours counted per week, and never the record's password age, logon and logoff
   times, bad password count or expired flag. GetUserInfo leaves the password buffer as it
   was (the platform never returns a password) and writes 21 bytes of 255 (every hour) into
   logon_hours for a user without a restriction. */
int32_t CreateUser(const char* server, const UserRecord* user);
int32_t DeleteUser(const char* server, const char* userName);
int32_t GetUserInfo(const char* server, const char* userName, UserRecord* user);
int32_t SetUserInfo(const char* server, const char* userName, const UserRecord* user);

/* Groups: `global` nonzero for a global group, 0 for a local group. A null comment is sent
   as an empty one. */
int32_t CreateGroup(int32_t global, const char* server, const char* groupName, const char* comment);
int32_t DeleteGroup(int32_t global, const char* server, const char* groupName);
int32_t GetGroupInfo(int32_t global, const char* server, const char* groupName, GroupRecord* group);
int32_t SetGroupInfo(int32_t global, const char* server, const char* groupName,
                     const GroupRecord* group);

/* Memberships: `add` nonzero to add, 0 to remove. A local group's member is an account name,
   optionally preceded by a domain name and a backslash. */
int32_t GroupAdjustUsers(int32_t add, const char* server, const char* groupName,
                         const char* userName);
int32_t LocalGroupAdjustMembers(int32_t add, const char* server, const char* groupName,
                                const char* memberName);

/* Enumerations: each name is sent to `window` as LB_ADDSTRING when `listBox` is nonzero,
   CB_ADDSTRING when it is 0. A null window loses the names. */
int32_t GetAllUsers(const char* server, int32_t listBox, ListWindow* window);
int32_t GetUserGroups(int32_t global, const char* server, const char* userName, int32_t listBox,
                      ListWindow* window);
int32_t GetAllGroups(int32_t global, const char* server, int32_t listBox, ListWindow* window);
int32_t GetGroupUsers(const char* server, const char* groupName, int32_t listBox,
                      ListWindow* window);
int32_t GetLocalGroupMembers(const char* server, const char* groupName, int32_t listBox,
                             ListWindow* window);
/* Each member by its qualified name followed by "\u" (user), "\g" (group) or "\x" (other). */
int32_t GetLocalGroupMembers2(const char* server, const char* groupName, int32_t listBox,
                              ListWindow* window);
int32_t GetLocalGroupUsers(const char* server, const char* groupName, int32_t listBox,
                           ListWindow* window);
int32_t GetUserLogons(const char* server, int32_t listBox, ListWindow* window);

/* Domains: `*result` is the caller's 256-byte buffer. GetDomainServer writes the primary
   domain controller's name with its two leading backslashes. */
int32_t GetDomainServer(const char* server, const char* domainName, char** result);
/* The DC locator, run on this computer: a domain controller of `domainName` (empty: this
   computer's domain) that has what `flags` require, the platform's DsGetDcName flags passed as
   given. `*controller` receives its name with two leading backslashes and `*domain` the domain's
   name, each in the form the flags ask for; both are the caller's 256-byte buffers. */
int32_t FindDomainController(const char* domainName, int32_t flags, char** controller,
                             char** domain);
int32_t GetDomainName(const char* server, char** result);

/* Shares. A path that begins with two backslashes names a folder inside an existing share
   and is turned into that share's local path first. */
int32_t CreateShare(const char* server, const char* path, const char* shareName);
int32_t DeleteShare(const char* server, const char* shareName);

/* Password policy: the shortest password, in characters, that the server's account policy
   accepts (written into `*length` only when the status is 0). Complexity and history rules are
   not part of it. */
int32_t GetMinPasswordLength(const char* server, int32_t* length);

/* Diagnostics. What the library knows about the failure of the calling thread's most recent
   call of another export, beyond its status: which file or server, and what the operator can
   do about it. One explanation per line (separated by LF), in the system's code page; empty
   text when there is none. `buffer` holds `size` bytes; the text and its terminator are written
   into it, cut at a character boundary when they do not fit, which answers 234
   (ERROR_MORE_DATA) instead of 0. A null buffer or a size below 1 is refused with 87. */
int32_t GetLastProblem(char* buffer, int32_t size);

#ifdef __cplusplus
}

#include <cstddef>

// The records keep their field order with native pointers and 32-bit numbers.
#if UINTPTR_MAX == UINT32_MAX
static_assert(offsetof(UserRecord, password) == 4);
static_assert(offsetof(UserRecord, password_age) == 8);
static_assert(offsetof(UserRecord, home_dir) == 12);
static_assert(offsetof(UserRecord, comment) == 16);
static_assert(offsetof(UserRecord, flags) == 20);
static_assert(offsetof(UserRecord, script_path) == 24);
static_assert(offsetof(UserRecord, full_name) == 28);
static_assert(offsetof(UserRecord, usr_comment) == 32);
static_assert(offsetof(UserRecord, workstations) == 36);
static_assert(offsetof(UserRecord, last_logon) == 40);
static_assert(offsetof(UserRecord, last_logoff) == 44);
static_assert(offsetof(UserRecord, acct_expires) == 48);
static_assert(offsetof(UserRecord, logon_hours) == 52);
static_assert(offsetof(UserRecord, bad_pw_count) == 56);
static_assert(offsetof(UserRecord, profile) == 60);
static_assert(offsetof(UserRecord, home_dir_drive) == 64);
static_assert(offsetof(UserRecord, password_expired) == 68);
static_assert(sizeof(UserRecord) == 72);
static_assert(offsetof(GroupRecord, comment) == 4);
static_assert(sizeof(GroupRecord) == 8);
#else
static_assert(offsetof(UserRecord, password) == 8);
static_assert(offsetof(UserRecord, password_age) == 16);
static_assert(offsetof(UserRecord, home_dir) == 24);
static_assert(offsetof(UserRecord, comment) == 32);
static_assert(offsetof(UserRecord, flags) == 40);
static_assert(offsetof(UserRecord, script_path) == 48);
static_assert(offsetof(UserRecord, full_name) == 56);
static_assert(offsetof(UserRecord, usr_comment) == 64);
static_assert(offsetof(UserRecord, workstations) == 72);
static_assert(offsetof(UserRecord, last_logon) == 80);
static_assert(offsetof(UserRecord, last_logoff) == 84);
static_assert(offsetof(UserRecord, acct_expires) == 88);
static_assert(offsetof(UserRecord, logon_hours) == 96);
static_assert(offsetof(UserRecord, bad_pw_count) == 104);
static_assert(offsetof(UserRecord, profile) == 112);
static_assert(offsetof(UserRecord, home_dir_drive) == 120);
static_assert(offsetof(UserRecord, password_expired) == 128);
static_assert(sizeof(UserRecord) == 136);
static_assert(offsetof(GroupRecord, comment) == 8);
static_assert(sizeof(GroupRecord) == 16);
#endif
#endif
