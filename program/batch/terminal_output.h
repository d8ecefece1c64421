#pragma once

#include <string_view>

namespace orvenda::batch {

// Writes `text` whole to `fd`, the engine's CR LF line ends as the terminal's LF. Unbuffered,
// so that standard output and standard error keep their order on one terminal. A stream that
// cannot be written (closed, full) loses the text; for standard output the reason is kept, so
// that the run can end with an error status instead of pretending it told its outcome.
void WriteText(int fd, std::string_view text);

// The reason (an errno value: EPIPE, ENOSPC, ...) the first failed write to standard output
// failed, or 0 when none did.
int StandardOutputError();

}  // namespace orvenda::batch
