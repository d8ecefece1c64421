/*
 * Weighs a line's effect against what the new controller holds; an unclear answer is tested first,
 * so it holds even a line that sent nothing.
 */
#include "program/load/line_decision.h"

namespace orvenda {

LineDecision DecideLine(LineEffect effect, Presence presence) {
    if (presence == Presence::CannotTell) return LineDecision::Hold;
    if (effect == LineEffect::Nothing) return LineDecision::Apply;
    if (presence == Presence::AllThere) {
        return effect == LineEffect::Creates ? LineDecision::Done : LineDecision::Apply;
    }
    return effect == LineEffect::Deletes ? LineDecision::Done : LineDecision::Hold;
}

}  // namespace orvenda
