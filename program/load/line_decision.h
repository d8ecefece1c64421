#pragma once

// What becomes of a line whose effect on a domain controller that died is unknown (the line
// in flight when it died), or may not have reached the controller that takes over yet (a
// line applied on it in its last moments), decided from what the new controller holds. No
// line is ever applied twice on two controllers: an account made on both would exist twice
// once they replicate.

#include <chrono>

namespace orvenda {

// Lines applied on a controller this recently may not have replicated to the others: the
// lag measured under load is 2 s on average and 8 to 10 s at most; a wide margin over it.
inline constexpr std::chrono::seconds kReplicationMargin{60};

// What a line does to its accounts.
enum class LineEffect {
    Nothing,  // no change was sent: it failed at a lookup
    Creates,  // makes an account (found missing first)
    Changes,  // updates an account, or adds or removes memberships
    Deletes,  // removes an account
};

// What the new controller holds of the accounts a line names.
enum class Presence { AllThere, SomeMissing, CannotTell };

enum class LineDecision {
    Done,   // the new controller holds what the line made: nothing to apply again
    Apply,  // applying it (again) on the new controller cannot make anything twice
    Hold,   // only the dead controller can tell: unconfirmed until it answers
};

// A create found there was made (and replicated); one not found may still exist on the dead
// controller, so making it again could make it twice. A change or a delete is applied again
// where its accounts are there (it cannot make anything twice); a delete whose account is
// gone is done. A line that sent no change is applied as any other.
LineDecision DecideLine(LineEffect effect, Presence presence);

}  // namespace orvenda
