#pragma once

// What a provider knows about a failure that its status alone cannot say: which file or
// server, and what the operator can do about it. Every provider reports through here, so that
// the explanation reaches the operator by one route.

#include <string>

namespace netapi {

// Reports one explanation; the same text twice in a row is reported once. Never throws: a
// failure to report must not hide the status it explains.
void ReportProblem(const std::string& message) noexcept;

}  // namespace netapi
