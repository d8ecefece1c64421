#include "program/spread/spread_rule.h"

#include <cstdint>

#include "platform/system/text_conversion.h"
#include "platform/system/unicode_text.h"

namespace orvenda {

std::string AccountKey(std::string_view accountName) {
    namespace sys = platform::system;
    return sys::UpperCased(sys::NarrowToUtf8(accountName, sys::ProcessCodePage()));
}

std::size_t DcIndexOfAccount(std::string_view accountName, std::size_t dcCount) {
    const std::string key = AccountKey(accountName);
    // 64-bit FNV-1a: the same on every host and in every run, unlike std::hash.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : key) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return static_cast<std::size_t>(hash % dcCount);
}

const std::string& RoutingAccount(FileKind kind, const std::string& name, RelationshipMode mode,
                                  const std::string& item,
                                  const std::vector<std::string>& related) {
    if (kind != FileKind::Relationship) return name;
    switch (mode) {
        case RelationshipMode::GroupHasUsers:
        case RelationshipMode::GroupHasGroups:
            return item;
        case RelationshipMode::UserInGroups:
        case RelationshipMode::GroupInGroups:
            break;
    }
    // A member put into several groups: the first group decides; the rest wait until they
    // have replicated there.
    return related.empty() ? item : related.front();
}

}  // namespace orvenda
