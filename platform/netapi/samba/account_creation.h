#pragma once

// Account creates on Samba's DCs, and the one refusal of theirs that needs telling apart. A DC
// that has no relative ID left to give a new account (its RID pool used up, and the RID master
// out of reach to hand it a new one) refuses the create with access denied, just as it refuses
// a caller without the right to create; the refused create asks the RID master for a new pool,
// which, when the master answers, arrives within a second or so.

#include <functional>
#include <set>
#include <string>

#include "platform/netapi/netapi.h"

namespace netapi::samba {

// How long a create refused with access denied waits before its one retry: time for a new RID
// pool that the refusal asked for to arrive.
inline constexpr uint32_t kRidPoolWaitMilliseconds = 2000;

class AccountCreation {
  public:
    // Makes the create `add` on `server` (a bare name; empty for this computer); one refused
    // with access denied is made once more after a pause. Its status: still access denied on
    // a server where this process has created an account before, so that the right to create
    // is proven, is a DC without relative IDs: ERROR_DS_NO_RIDS_ALLOCATED.
    NET_API_STATUS Create(const std::string& server, const std::function<NET_API_STATUS()>& add);

  private:
    std::set<std::string> createdOn_;  // servers (lower case) where a create succeeded
};

}  // namespace netapi::samba
