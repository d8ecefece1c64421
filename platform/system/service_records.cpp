/*
 * Asks the resolver for SRV records and turns the raw answer into a list in the order to try.
 * LookUpServiceRecords makes the query, hands the bytes received to ParseServiceRecords and sorts
 * what comes back. Failures on the way end in an empty list, not an exception.
 */
#include "platform/system/service_records.h"

#include <arpa/nameser.h>
#include <netinet/in.h>
#include <resolv.h>

#include <algorithm>
#include <array>
#include <tuple>

namespace platform::system {
namespace {

// priority, weight and port, before the target's name
constexpr size_t kFixedFieldBytes = 6;
// The largest answer read: more than a domain's SRV records need, over TCP if it comes to it.
constexpr size_t kAnswerBytes = 65536;

// DNS numbers come high byte first: 0x01 0xBB is 256 + 187 = 443.
uint16_t ReadNumber(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }

}  // namespace

std::vector<ServiceRecord> ParseServiceRecords(std::span<const uint8_t> message) {
    std::vector<ServiceRecord> records;
    ns_msg parsed{};
    if (::ns_initparse(message.data(), static_cast<int>(message.size()), &parsed) != 0) {
        return records;
    }
    const int count = ns_msg_count(parsed, ns_s_an);
    for (int i = 0; i < count; ++i) {
        ns_rr record{};
        if (::ns_parserr(&parsed, ns_s_an, i, &record) != 0) return {};
        // An answer can also hold other types, such as CNAME. The length check must come before
        // the six fixed bytes are read.
        if (ns_rr_type(record) != ns_t_srv || ns_rr_rdlen(record) < kFixedFieldBytes) continue;
        const uint8_t* data = ns_rr_rdata(record);
        std::array<char, NS_MAXDNAME> target{};
        // Names may be compressed into pointers to earlier parts of the message, so expansion
        // needs the whole message, not just this record.
        if (::dn_expand(ns_msg_base(parsed), ns_msg_end(parsed), data + kFixedFieldBytes,
                        target.data(), static_cast<int>(target.size())) < 0) {
            return {};
        }
        records.push_back({ReadNumber(data), ReadNumber(data + 2), ReadNumber(data + 4),
                           target.data()});
    }
    return records;
}

void SortByPreference(std::vector<ServiceRecord>& records) {
    std::sort(records.begin(), records.end(), [](const ServiceRecord& a, const ServiceRecord& b) {
        // The negated weight puts the heavier first: (10, -60) sorts before (10, -20), and both
        // before priority 20.
        return std::tuple(a.priority, -int{a.weight}, a.target) <
               std::tuple(b.priority, -int{b.weight}, b.target);
    });
}

std::vector<ServiceRecord> LookUpServiceRecords(const std::string& name) {
    std::vector<uint8_t> answer(kAnswerBytes);
    struct __res_state state {};
    if (::res_ninit(&state) != 0) return {};
    const int length = ::res_nquery(&state, name.c_str(), ns_c_in, ns_t_srv, answer.data(),
                                    static_cast<int>(answer.size()));
    ::res_nclose(&state);
    if (length < 0) return {};
    std::vector<ServiceRecord> records =
        ParseServiceRecords(std::span(answer.data(), static_cast<size_t>(length)));
    SortByPreference(records);
    return records;
}

}  // namespace platform::system
