/*
 * Makes the space-filled text and full logon-hours bitmap that a record carries into a lookup.
 */
#include "program/accounts/account_records.h"

namespace orvenda {

std::string BlankText() { return std::string(kReceiveTextBytes, ' '); }

LogonHours BlankLogonHours() {
    LogonHours hours;
    hours.fill(255);
    return hours;
}

GroupRecord BlankGroupRecord() { return GroupRecord{BlankText(), BlankText()}; }

}  // namespace orvenda
