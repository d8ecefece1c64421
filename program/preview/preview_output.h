#pragma once

// A preview's report as text for the operator and as JSON for scripts.

#include <string>

#include "program/preview/preview_report.h"

namespace orvenda {

// Line by line, then the counts of each file: what the window shows and batch mode prints.
std::string PreviewText(const PreviewReport& report);

// One JSON object, keys in a fixed order (the README describes it), ending with a line break.
std::string PreviewJson(const PreviewReport& report);

}  // namespace orvenda
