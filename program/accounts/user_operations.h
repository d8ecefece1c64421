#pragma once

// Creating, updating and deleting user accounts of the target database. Each operation
// returns what it did call by call (operation_result.h); when it failed it has written a
// run-log line that says why. It clears gsLastError when it starts and leaves the failure's
// text there. A call that the target refuses for want of resources is made again while
// `retry` agrees.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "program/accounts/account_records.h"
#include "program/accounts/operation_result.h"

namespace orvenda {

// A new user's password, asked for only once the user is found missing: a given one, or one
// that a function makes (and may record) then.
class NewUserPassword {
  public:
    // Implicit: a given password reads as it always has at the call.
    NewUserPassword(std::string password)  // NOLINT(google-explicit-constructor)
        : make_([password = std::move(password)] { return password; }) {}
    NewUserPassword(const char* password)  // NOLINT(google-explicit-constructor)
        : NewUserPassword(std::string(password)) {}
    explicit NewUserPassword(std::function<std::string()> make) : make_(std::move(make)) {}

    std::string Make() const { return make_(); }

  private:
    std::function<std::string()> make_;
};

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
// for a new user only: the password is made only when the lookup finds no such user.
OperationResult AddUser(const std::string& server, const std::string& name,
                        const std::string& fullName, const std::string& description,
                        const NewUserPassword& password, bool mustChange,
                        const std::string& homeDir, const std::string& homeDrive,
                        const std::string& logonScript, const std::string& profile,
                        bool ignoreExisting, const RetryDecision& retry = NeverRetry);

// A user whose create was sent with `password` and whose outcome never came: false when it
// does not exist; true when it does, once it has `password` and a new user's flags, as the
// create would have left it had it gone through whole. Nothing (the failure logged) when the
// target cannot tell or refuses.
std::optional<bool> FinishInterruptedCreate(const std::string& server, const std::string& name,
                                            const std::string& password, bool mustChange,
                                            const RetryDecision& retry = NeverRetry);

// Deletes the user; a user that does not exist is a failure.
OperationResult RemoveUser(const std::string& server, const std::string& name,
                           const RetryDecision& retry = NeverRetry);

}  // namespace orvenda
