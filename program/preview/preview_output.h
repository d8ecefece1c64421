#pragma once

// A preview's report as text for the operator and as JSON for scripts.

#include <string>
#include <vector>

#include "program/preview/preview_report.h"

namespace orvenda {

// Line by line, then the counts of each file: what the window shows and batch mode prints.
std::string PreviewText(const PreviewReport& report);

// One JSON object, keys in a fixed order (the operator's manual describes it), ending with a
// line break.
std::string PreviewJson(const PreviewReport& report);

// A preview that stopped, as one JSON object ending with a line break: why, the program's exit
// status, and the lines pre-processing wrote up to the stop.
std::string StoppedPreviewJson(const std::string& reason, int status,
                               const std::vector<std::string>& preprocessing);

}  // namespace orvenda
