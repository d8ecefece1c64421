#pragma once

// The two questions a run puts to the operator, and the cancel request they answer.

#include <string>

#include "program/run/run_window.h"

namespace orvenda {

// Asks whether the load may start: `text`, an empty line and "Do you want to continue?".
// True when the operator pressed OK.
bool ConfirmContinue(const std::string& text);

// Asks whether a cancel requested during the load is meant. True leaves gbCancel set; No
// clears it so that the load goes on.
bool ConfirmCancel();

// The answer of an operator who wants the run to stop (a process asked to end, Ctrl-C at a
// question): Cancel to the question whether to start the load, Yes to the question whether to
// cancel it, OK to a message.
MessageAnswer StoppingAnswer(MessageButtons buttons);

// What the Cancel button (or Ctrl-C in a batch run) does: asks the load pass to stop. The
// question comes from the load pass, at its next step.
void RequestCancel();

}  // namespace orvenda
