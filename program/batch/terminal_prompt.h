#pragma once

// Answering a question box on the terminal: the prompt, the line typed, the button it presses.

#include <optional>
#include <string>
#include <string_view>

#include "program/run/run_window.h"

namespace orvenda::batch {

// The buttons of the box and its default, as in "Yes or No [Yes]: ".
std::string AnswerPrompt(const MessageBoxRequest& request);

// The button a typed answer presses: a button's name or its first letter, in any case, and
// for OK and Cancel also yes and no; an empty answer presses the default button. Nothing for
// anything else.
std::optional<MessageAnswer> ParseAnswer(std::string_view typed, const MessageBoxRequest& request);

enum class LineRead { Line, Interrupted, EndOfInput };

// Reads one line from `fd` into `line` (without its end), unless a Ctrl-C comes first.
LineRead ReadAnswerLine(int fd, std::string& line);

}  // namespace orvenda::batch
