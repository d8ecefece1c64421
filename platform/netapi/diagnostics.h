#pragma once

// What a provider knows about a failure that its status alone cannot say: which file or
// server, and what the operator can do about it. Every provider reports through here, and the
// library hands the explanations of a call's failure to its caller (GetLastProblem in
// library/halvern.h), which shows them to the operator next to the failure they explain.
//
// The explanations are kept per thread, from the start of one call to the start of the next.

#include <string>

namespace netapi {

// Reports one explanation for the failure of the call in progress on this thread; the same
// text twice in a row is kept once. Never throws: a failure to report must not hide the status
// it explains.
void ReportProblem(const std::string& message) noexcept;

// Forgets what was reported on this thread: a new call starts.
void ForgetReportedProblems() noexcept;

// What was reported on this thread since the last ForgetReportedProblems, one explanation per
// line; empty when nothing was.
std::string ReportedProblems();

}  // namespace netapi
