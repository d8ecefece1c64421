#pragma once

// DNS service (SRV) records: which hosts offer a service, and in what order to try them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::system {

struct ServiceRecord {
    uint16_t priority = 0;
    uint16_t weight = 0;
    uint16_t port = 0;
    std::string target;  // a host name, without the root's trailing dot
};

// The SRV records of a DNS answer message, in the message's order. A message that cannot be
// read gives none.
std::vector<ServiceRecord> ParseServiceRecords(std::span<const uint8_t> message);

// Lowest priority first; within one priority the heaviest weight first, then by name. A fixed
// order rather than the weighted random pick clients may use, so that every run of the same
// load goes to the same host while it answers.
void SortByPreference(std::vector<ServiceRecord>& records);

// The SRV records of `name` from the system's resolver, sorted by preference; none when the
// name has none or no name server answers.
std::vector<ServiceRecord> LookUpServiceRecords(const std::string& name);

}  // namespace platform::system
