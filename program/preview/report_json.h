#pragma once

// The pieces the reports of the passes that read the target (the preview, the verify) share,
// as text and as JSON.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "program/run/run_state.h"

namespace orvenda {

// The action as the command line names it ("add-update") and as the window does.
std::string_view ActionWord(int32_t action);
std::string_view ActionCaption(int32_t action);

// "global-group" as the text says it: "global group".
std::string Spoken(std::string_view word);

std::string Joined(const std::vector<std::string>& texts, std::string_view separator);

// A JSON string of `text`. A byte that is not part of UTF-8 is escaped as the lone surrogate
// U+DC80 to U+DCFF that stands for it (as Python's "surrogateescape" does), so that the report
// stays valid JSON and the byte can be recovered.
std::string JsonString(std::string_view text);
std::string JsonArray(const std::vector<std::string>& texts);

// A file's key in a report: "groups", "users" or "relationships".
std::string JsonFileKey(FileKind kind);

}  // namespace orvenda
