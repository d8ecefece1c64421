/*
 * Runs a test's NETAPI calls against one provider and undoes what the test added to a server that
 * outlives it. Start makes the provider and, for a shared target, records the account names it
 * already holds; Stop lists them again and deletes the new ones. The helpers between build the
 * level structures and hand back the provider's status, while the listing helpers collect names
 * through EnumerateAll. All of them go through provider_, so they work only between Start and
 * Stop.
 */
#include "tests/platform/netapi/provider_fixture.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/system/computer_name.h"
#ifdef ORVENDA_CONFORMANCE_ON_SAMBA
#include "tests/platform/netapi/samba_dc_view.h"
#endif

namespace netapi::testing {
namespace {

// Asks for all entries in one page; EnumerateAll still fetches further pages if a call answers
// ERROR_MORE_DATA.
constexpr uint32_t kAll = MAX_PREFERRED_LENGTH;

}  // namespace

// The result borrows both strings, so they must outlive it. The casts are there because the
// structure's fields are not const; fields not set here stay zero or null.
USER_INFO_3 NewUserInfo(const char* name, const char* password) {
    USER_INFO_3 info{};
    info.usri3_name = const_cast<char*>(name);
    info.usri3_password = const_cast<char*>(password);
    info.usri3_flags = UF_SCRIPT | UF_DONT_EXPIRE_PASSWD;
    info.usri3_acct_expires = TIMEQ_FOREVER;
    info.usri3_max_storage = USER_MAXSTORAGE_UNLIMITED;
    // 168 is 7 days of 24 hours, one unit for each hour of the week.
    info.usri3_units_per_week = 168;
    info.usri3_primary_group_id = DOMAIN_GROUP_RID_USERS;
    // Nonzero means the user must change the password at the next logon.
    info.usri3_password_expired = 1;
    return info;
}

void ProviderSession::Start(const ProviderFactory& factory) {
    // Set before the provider is made, so that it finds this test's own database path from its
    // first moment.
    database_.emplace("ORVENDA_SAM_DB", folder_.PathOf("sam.db").c_str());
    provider_ = factory.make();
    sharedTarget_ = factory.sharedTarget;
    listsLocalGroupMembers_ = factory.listsLocalGroupMembers;
    // The lists are read through provider_, so this has to follow make(), and it has to precede
    // the test's first change.
    if (sharedTarget_) {
        usersBefore_ = Users();
        groupsBefore_ = Groups();
        localGroupsBefore_ = LocalGroups();
    }
}

// Also runs after a test skipped in SetUp, where Start was never called: provider_ is then null
// and nothing is deleted.
void ProviderSession::Stop() {
    if (provider_ && sharedTarget_) {
        RemoveAccountsAddedSince(usersBefore_, groupsBefore_, localGroupsBefore_);
    }
    // The provider goes before the environment setting it was made under, the reverse of the order
    // in Start.
    provider_.reset();
    database_.reset();
}

// Compares by exact name: with "a" before and "a", "x" now, only "x" is deleted. Changes to
// accounts that were there before, or their deletion, are not undone.
void ProviderSession::RemoveAccountsAddedSince(const std::vector<std::string>& users,
                                               const std::vector<std::string>& groups,
                                               const std::vector<std::string>& localGroups) {
    const auto added = [](const std::vector<std::string>& now,
                          const std::vector<std::string>& before) {
        std::vector<std::string> result;
        for (const auto& name : now) {
            if (std::find(before.begin(), before.end(), name) == before.end()) {
                result.push_back(name);
            }
        }
        return result;
    };
    // Each list is read in full before its first deletion, so deleting can't disturb the
    // enumeration. The statuses are ignored, and one failure doesn't stop the rest.
    for (const auto& name : added(Users(), users)) provider().NetUserDel(nullptr, name.c_str());
    for (const auto& name : added(Groups(), groups)) provider().NetGroupDel(nullptr, name.c_str());
    for (const auto& name : added(LocalGroups(), localGroups)) {
        provider().NetLocalGroupDel(nullptr, name.c_str());
    }
}

// Returns the status unchecked, as the other Add helpers do, so a test can also expect a refusal.
NET_API_STATUS ProviderSession::AddUser(const char* name, const char* password) {
    const USER_INFO_3 info = NewUserInfo(name, password);
    return provider().NetUserAdd(nullptr, 3, reinterpret_cast<const uint8_t*>(&info), nullptr);
}

NET_API_STATUS ProviderSession::AddGroup(const char* name, const char* comment) {
    const GROUP_INFO_1 info{const_cast<char*>(name), const_cast<char*>(comment)};
    return provider().NetGroupAdd(nullptr, 1, reinterpret_cast<const uint8_t*>(&info), nullptr);
}

NET_API_STATUS ProviderSession::AddLocalGroup(const char* name, const char* comment) {
    const LOCALGROUP_INFO_1 info{const_cast<char*>(name), const_cast<char*>(comment)};
    return provider().NetLocalGroupAdd(nullptr, 1, reinterpret_cast<const uint8_t*>(&info),
                                       nullptr);
}

NET_API_STATUS ProviderSession::AddLocalGroupMember(const char* group, const char* member) {
    // Level 3 identifies the member by name, in the "DOMAIN\name" form that InDomain builds. The
    // final 1 in the call is the number of entries.
    const LOCALGROUP_MEMBERS_INFO_3 entry{const_cast<char*>(member)};
    return provider().NetLocalGroupAddMembers(nullptr, group, 3,
                                              reinterpret_cast<const uint8_t*>(&entry), 1);
}

NET_API_STATUS ProviderSession::DeleteLocalGroupMember(const char* group, const char* member) {
    const LOCALGROUP_MEMBERS_INFO_3 entry{const_cast<char*>(member)};
    return provider().NetLocalGroupDelMembers(nullptr, group, 3,
                                              reinterpret_cast<const uint8_t*>(&entry), 1);
}

// Reads the whole level-3 record, changes the flags and writes it back, because level 3 carries
// every field. The given flags replace the old ones, so a caller must include those it wants to
// keep.
NET_API_STATUS ProviderSession::SetUserFlags(const char* name, uint32_t flags) {
    uint8_t* raw = nullptr;
    const NET_API_STATUS read = provider().NetUserGetInfo(nullptr, name, 3, &raw);
    // Takes ownership before the status check, so the early return frees the buffer too.
    const Buffer current(raw);
    if (read != NERR_Success) return read;
    // Copies only the structure: its string pointers still lead into current, which must live
    // until NetUserSetInfo returns.
    USER_INFO_3 info = *EntriesOf<USER_INFO_3>(current);
    info.usri3_flags = flags;
    return provider().NetUserSetInfo(nullptr, name, 3, reinterpret_cast<const uint8_t*>(&info),
                                     nullptr);
}

// Level 0 sets the whole password policy at once, so the other values are read first and written
// back unchanged.
NET_API_STATUS ProviderSession::SetMinimumPasswordLength(uint32_t length) {
    uint8_t* raw = nullptr;
    EXPECT_EQ(provider().NetUserModalsGet(nullptr, 0, &raw), NERR_Success);
    const Buffer current(raw);
    USER_MODALS_INFO_0 policy = *EntriesOf<USER_MODALS_INFO_0>(current);
    policy.usrmod0_min_passwd_len = length;
    return provider().NetUserModalsSet(nullptr, 0, reinterpret_cast<const uint8_t*>(&policy),
                                       nullptr);
}

// A failed read is recorded without ending the test, and the caller then holds whatever buffer the
// call left, null if it set none.
Buffer ProviderSession::UserInfo3(const char* name) {
    uint8_t* raw = nullptr;
    EXPECT_EQ(provider().NetUserGetInfo(nullptr, name, 3, &raw), NERR_Success) << name;
    return Buffer(raw);
}

std::vector<std::string> ProviderSession::Users() {
    return EnumerateAll<USER_INFO_0>(
               kAll,
               [&](uint8_t** b, uint32_t p, uint32_t* r, uint32_t* t, uint32_t* h) {
                   // The filter leaves out machine and trust accounts, so the cleanup in Stop
                   // doesn't consider those either.
                   return provider().NetUserEnum(nullptr, 0, FILTER_NORMAL_ACCOUNT, b, p, r, t, h);
               },
               [](const USER_INFO_0& e) { return std::string(e.usri0_name); })
        .names;
}

std::vector<std::string> ProviderSession::Groups() {
    return EnumerateAll<GROUP_INFO_0>(
               kAll,
               [&](uint8_t** b, uint32_t p, uint32_t* r, uint32_t* t, uint32_t* h) {
                   return provider().NetGroupEnum(nullptr, 0, b, p, r, t, h);
               },
               [](const GROUP_INFO_0& e) { return std::string(e.grpi0_name); })
        .names;
}

std::vector<std::string> ProviderSession::LocalGroups() {
    return EnumerateAll<LOCALGROUP_INFO_0>(
               kAll,
               [&](uint8_t** b, uint32_t p, uint32_t* r, uint32_t* t, uint32_t* h) {
                   return provider().NetLocalGroupEnum(nullptr, 0, b, p, r, t, h);
               },
               [](const LOCALGROUP_INFO_0& e) { return std::string(e.lgrpi0_name); })
        .names;
}

std::vector<std::string> ProviderSession::GroupUsers(const char* group) {
    return EnumerateAll<GROUP_USERS_INFO_0>(
               kAll,
               [&](uint8_t** b, uint32_t p, uint32_t* r, uint32_t* t, uint32_t* h) {
                   return provider().NetGroupGetUsers(nullptr, group, 0, b, p, r, t, h);
               },
               [](const GROUP_USERS_INFO_0& e) { return std::string(e.grui0_name); })
        .names;
}

// NetUserGetGroups takes no resume handle, so that parameter is unnamed and the handle stays 0, as
// EnumerateAll expects at the end. A second page could not be requested, which is why kAll matters
// here.
std::vector<std::string> ProviderSession::UserGroups(const char* user) {
    return EnumerateAll<GROUP_USERS_INFO_0>(
               kAll,
               [&](uint8_t** b, uint32_t p, uint32_t* r, uint32_t* t, uint32_t*) {
                   return provider().NetUserGetGroups(nullptr, user, 0, b, p, r, t);
               },
               [](const GROUP_USERS_INFO_0& e) { return std::string(e.grui0_name); })
        .names;
}

// The flags go through unchanged; LG_INCLUDE_INDIRECT adds local groups the user belongs to
// through a global group.
std::vector<std::string> ProviderSession::UserLocalGroups(const char* user, uint32_t flags) {
    return EnumerateAll<LOCALGROUP_USERS_INFO_0>(
               kAll,
               [&](uint8_t** b, uint32_t p, uint32_t* r, uint32_t* t, uint32_t*) {
                   return provider().NetUserGetLocalGroups(nullptr, user, 0, flags, b, p, r, t);
               },
               [](const LOCALGROUP_USERS_INFO_0& e) { return std::string(e.lgrui0_name); })
        .names;
}

std::vector<std::string> ProviderSession::LocalGroupMembers(const char* group) {
#ifdef ORVENDA_CONFORMANCE_ON_SAMBA
    // libnetapi cannot list them (50): the DC's database says who they are.
    return LocalGroupMembersOnDc(group);
#else
    return EnumerateAll<LOCALGROUP_MEMBERS_INFO_2>(
               kAll,
               [&](uint8_t** b, uint32_t p, uint32_t* r, uint32_t* t, uint32_t* h) {
                   return provider().NetLocalGroupGetMembers(nullptr, group, 2, b, p, r, t, h);
               },
               [](const LOCALGROUP_MEMBERS_INFO_2& e) {
                   // Gives the qualified name, so expected values are built with InDomain.
                   return std::string(e.lgrmi2_domainandname);
               })
        .names;
#endif
}

std::string DomainName() {
#ifdef ORVENDA_CONFORMANCE_ON_SAMBA
    // When the variable is unset, the computer's name below is used here too.
    if (const char* domain = std::getenv("ORVENDA_TEST_DC_DOMAIN")) return domain;
#endif
    std::string name = platform::system::ComputerName();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can have.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// On a computer named "host1", "alice" becomes "HOST1\alice", with a single backslash.
std::string InDomain(const std::string& name) { return DomainName() + "\\" + name; }

}  // namespace netapi::testing
