#pragma once

// The account library's functions as the program calls them. Each is bound the first time
// it is called: the library is loaded by name, found beside the program, and the function is
// looked up by its export name and kept for later calls. A library or function that cannot
// be bound raises RunError with the loader's own reason.
//
// Around each call the program's texts and records become narrow, NUL-terminated copies (an
// unset field a null pointer), and afterwards whatever the library wrote into them comes back
// into the caller's variables. Each returns the library's status, 0 on success.

#include <cstdint>
#include <string>
#include <vector>

#include "program/accounts/account_records.h"

namespace orvenda::halvern {

inline constexpr const char* kHalvernLibraryName = "libhalvern.so";

// Selectors: any nonzero value is true; the program passes these two.
inline constexpr int32_t kTrue = -1;
inline constexpr int32_t kFalse = 0;

// Statuses the account operations tell apart from the rest.
inline constexpr int32_t kSuccess = 0;
inline constexpr int32_t kGroupNotFound = 2220;  // NERR_GroupNotFound
inline constexpr int32_t kUserNotFound = 2221;   // NERR_UserNotFound

int32_t CreateUser(const std::string& server, UserRecord& record);
int32_t DeleteUser(const std::string& server, const std::string& userName);
int32_t GetUserInfo(const std::string& server, const std::string& userName, UserRecord& record);
int32_t SetUserInfo(const std::string& server, const std::string& userName, UserRecord& record);

// `global` nonzero: a global group; 0: a local group.
int32_t CreateGroup(int32_t global, const std::string& server, const std::string& groupName,
                    const std::string& comment);
int32_t DeleteGroup(int32_t global, const std::string& server, const std::string& groupName);
int32_t GetGroupInfo(int32_t global, const std::string& server, const std::string& groupName,
                     GroupRecord& record);
int32_t SetGroupInfo(int32_t global, const std::string& server, const std::string& groupName,
                     GroupRecord& record);

// `add` nonzero: add the member; 0: remove it.
int32_t GroupAdjustUsers(int32_t add, const std::string& server, const std::string& groupName,
                         const std::string& userName);
int32_t LocalGroupAdjustMembers(int32_t add, const std::string& server,
                                const std::string& groupName, const std::string& memberName);

// The names of the members of a global group, or of a local group, appended to `names` in the
// library's order.
int32_t GetGroupUsers(const std::string& server, const std::string& groupName,
                      std::vector<std::string>& names);
int32_t GetLocalGroupMembers(const std::string& server, const std::string& groupName,
                             std::vector<std::string>& names);

// The shortest password the target's policy accepts, in characters; untouched on failure.
int32_t GetMinPasswordLength(const std::string& server, int32_t& length);

// The caller fills `result` with blanks first; on success it holds the name of the domain's
// primary domain controller, with its two leading backslashes, and is untouched otherwise.
int32_t GetDomainServer(const std::string& server, const std::string& domainName,
                        std::string& result);

// The DC locator: a domain controller of `domainName` that has what `flags` (the platform's
// DsGetDcName flags) require. The caller fills `controller` and `domain` with blanks first; on
// success they hold the controller's name, with its two leading backslashes, and the domain's
// name, and are untouched otherwise.
int32_t FindDomainController(const std::string& domainName, int32_t flags, std::string& controller,
                             std::string& domain);

// The caller fills `result` with blanks first; on success it holds the name of the account
// domain of `server`, and is untouched otherwise.
int32_t GetDomainName(const std::string& server, std::string& result);

// What the library knows about the failure of the call just made, beyond its status (which
// file or server, what to do about it): one explanation per line, or empty. Ask right after
// the call that failed, as the next call forgets it.
std::string LastProblem();

// Binds the functions from `fileName` from now on (empty: the real library), dropping every
// address kept so far. The product never calls it.
void SetHalvernLibraryForTesting(std::string fileName);

}  // namespace orvenda::halvern
