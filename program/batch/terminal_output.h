#pragma once

#include <string_view>

namespace orvenda::batch {

// Writes `text` whole to `fd`, the engine's CR LF line ends as the terminal's LF. Unbuffered,
// so that standard output and standard error keep their order on one terminal. A stream that
// cannot be written (closed, full) loses the text: there is nowhere left to report that.
void WriteText(int fd, std::string_view text);

}  // namespace orvenda::batch
