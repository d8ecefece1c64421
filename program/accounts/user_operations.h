#pragma once

// Creating, updating and deleting user accounts of the target database. Each operation
// returns what it did call by call (operation_result.h); when it failed it has written a
// run-log line that says why. It clears gsLastError when it starts and leaves the failure's
// text there. A call that the target refuses for want of resources is made again while
// `retry` agrees.

#include <string>

#include "program/accounts/account_records.h"
#include "program/accounts/operation_result.h"

namespace orvenda {

// Fills the record's text fields and logon hours with blank receive buffers; the numbers are
// left as they are.
void InitUserRecord(UserRecord& record);

// Reads the user into `record`, filled with blank receive buffers first; the outcome's status
// tells whether it exists. Writes nothing to the run log.
CallOutcome LookUpUser(OperationResult& result, const std::string& server, const std::string& name,
                       UserRecord& record, const RetryDecision& retry = NeverRetry);

// Creates the user; an existing one is left alone when `ignoreExisting`, else its description,
// full name, home directory, home drive, logon script and profile are replaced (even by empty
// text) and everything else, the password included, is kept. `password` and `mustChange` are
// for a new user only.
OperationResult AddUser(const std::string& server, const std::string& name,
                        const std::string& fullName, const std::string& description,
                        const std::string& password, bool mustChange, const std::string& homeDir,
                        const std::string& homeDrive, const std::string& logonScript,
                        const std::string& profile, bool ignoreExisting,
                        const RetryDecision& retry = NeverRetry);

// Deletes the user; a user that does not exist is a failure.
OperationResult RemoveUser(const std::string& server, const std::string& name,
                           const RetryDecision& retry = NeverRetry);

}  // namespace orvenda
