/*
 * Queries users, groups and memberships in the account database and changes its minimum password
 * length. Each query gives the returned buffer an owner before it looks at the status, and copies
 * out the strings it needs before that owner frees them. A failed call becomes an empty optional,
 * false or an empty list, whatever the cause.
 */
#include "tests/support/account_queries.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/netapi/netapi.h"

namespace orvenda::testing {
namespace {

// A unique_ptr skips its deleter when it holds null, so a call that left the raw pointer null
// frees nothing.
struct BufferFree {
    void operator()(uint8_t* buffer) const { netapi::NetApiBufferFree(buffer); }
};
using Buffer = std::unique_ptr<uint8_t, BufferFree>;

// The member pointer picks the name field, so one loop serves different entry structs. The names
// are copied because the entries lie in the buffer and go with it.
template <typename Entry>
std::vector<std::string> Names(const Buffer& buffer, uint32_t count, char* Entry::*name) {
    std::vector<std::string> names;
    const auto* entries = reinterpret_cast<const Entry*>(buffer.get());
    for (uint32_t i = 0; i < count; ++i) names.emplace_back(entries[i].*name);
    return names;
}

}  // namespace

std::optional<UserDetails> FindUser(const std::string& name) {
    uint8_t* raw = nullptr;
    const auto status = netapi::NetUserGetInfo(nullptr, name.c_str(), 3, &raw);
    const Buffer buffer(raw);
    if (status != netapi::NERR_Success) return std::nullopt;
    const auto& info = *reinterpret_cast<const netapi::USER_INFO_3*>(raw);
    return UserDetails{info.usri3_full_name, info.usri3_comment, info.usri3_home_dir,
                       info.usri3_flags};
}

bool GlobalGroupExists(const std::string& name) {
    uint8_t* raw = nullptr;
    const auto status = netapi::NetGroupGetInfo(nullptr, name.c_str(), 0, &raw);
    const Buffer buffer(raw);
    return status == netapi::NERR_Success;
}

std::optional<std::string> GlobalGroupComment(const std::string& name) {
    uint8_t* raw = nullptr;
    const auto status = netapi::NetGroupGetInfo(nullptr, name.c_str(), 1, &raw);
    const Buffer buffer(raw);
    if (status != netapi::NERR_Success) return std::nullopt;
    return reinterpret_cast<const netapi::GROUP_INFO_1*>(raw)->grpi1_comment;
}

bool LocalGroupExists(const std::string& name) {
    uint8_t* raw = nullptr;
    const auto status = netapi::NetLocalGroupGetInfo(nullptr, name.c_str(), 0, &raw);
    const Buffer buffer(raw);
    return status == netapi::NERR_Success;
}

// An unknown user and a user in no group both give an empty list. MAX_PREFERRED_LENGTH asks for
// all entries at once, so no second call follows.
std::vector<std::string> GlobalGroupsOf(const std::string& user) {
    uint8_t* raw = nullptr;
    uint32_t read = 0;
    uint32_t total = 0;
    const auto status = netapi::NetUserGetGroups(nullptr, user.c_str(), 0, &raw,
                                                 netapi::MAX_PREFERRED_LENGTH, &read, &total);
    const Buffer buffer(raw);
    if (status != netapi::NERR_Success) return {};
    return Names(buffer, read, &netapi::GROUP_USERS_INFO_0::grui0_name);
}

std::vector<std::string> LocalGroupMembers(const std::string& group) {
    uint8_t* raw = nullptr;
    uint32_t read = 0;
    uint32_t total = 0;
    uint32_t resume = 0;
    const auto status = netapi::NetLocalGroupGetMembers(
        nullptr, group.c_str(), 1, &raw, netapi::MAX_PREFERRED_LENGTH, &read, &total, &resume);
    const Buffer buffer(raw);
    if (status != netapi::NERR_Success) return {};
    return Names(buffer, read, &netapi::LOCALGROUP_MEMBERS_INFO_1::lgrmi1_name);
}

// A fatal assertion returns from this function alone; the calling test goes on unless it checks
// HasFatalFailure.
void SetMinimumPasswordLength(uint32_t length) {
    uint8_t* raw = nullptr;
    ASSERT_EQ(netapi::NetUserModalsGet(nullptr, 0, &raw), netapi::NERR_Success);
    const Buffer buffer(raw);
    // The whole level 0 record is read first and one field changed, because setting that level
    // writes the other policy values too.
    netapi::USER_MODALS_INFO_0 policy = *reinterpret_cast<netapi::USER_MODALS_INFO_0*>(raw);
    policy.usrmod0_min_passwd_len = length;
    ASSERT_EQ(
        netapi::NetUserModalsSet(nullptr, 0, reinterpret_cast<const uint8_t*>(&policy), nullptr),
        netapi::NERR_Success);
}

}  // namespace orvenda::testing
