#pragma once

#include <cstdint>
#include <string>

namespace orvenda {

// Proves that the target (gsServer) accepts changes: adds a test user and deletes it again.
// Returns 0 on success, -1 otherwise; `message` always says what happened. The test user is
// disabled from the call that makes it and recorded in the state folder before it is added
// (test_user_record.h); a test user of gsServer that an earlier test left behind is removed
// first, and the run log says so. An account that already has the test user's name is never
// touched: the test then fails and says so. With `strongPassword` the test user gets a strong
// password, as a run's new users do that a domain's password policy would otherwise refuse,
// instead of none. A call the target refuses for want of resources is made again as the load
// makes it (refusal_pause.h).
int32_t TestTarget(std::string& message, bool strongPassword = false);

// The Test command: finds the target, runs the test and shows its message, whatever the
// outcome (after a line for each leftover test user removed), with the wait cursor on meanwhile.
// Returns whether the test passed.
bool TestCommand();

}  // namespace orvenda
