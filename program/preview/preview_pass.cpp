/*
 * Runs the whole preview: it reads the target's password policy, then has each named file's lines
 * forecast and collects the results in one report. PreviewLoad owns the PlannedState and the
 * LineForecast and uses the same pair for all files, so an account planned in one file is known to
 * the lines of the files after it. The policy is read before the first line, because the forecast
 * takes the minimum password length from the report. The same retry decision serves the policy
 * read and the reads of the planned state.
 */
#include "program/preview/preview_pass.h"

#include <string>

#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/preview/data_line_pass.h"
#include "program/preview/line_forecast.h"
#include "program/preview/planned_state.h"
#include "program/preview/read_retry.h"
#include "program/preview/repeated_accounts.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

constexpr const char* kCancelled = "Preview cancelled.";

FilePreview PreviewFile(FileKind kind, const std::string& fileName, LineForecast& forecast) {
    FilePreview preview{fileName, {}, {}};
    ForEachDataLine(kind, fileName, kCancelled,
                    [&](int32_t lineNumber, bool valid, const FieldSet& fields,
                        const DirectiveState& directives) {
                        if (!valid) {
                            // An invalid line is kept in the report with its first field as the
                            // reason. It is not forecast, so it changes nothing in the planned
                            // state.
                            preview.lines.push_back(
                                {lineNumber, "", "", PreviewOutcome::Invalid, {}, fields.Value(1)});
                            return;
                        }
                        preview.lines.push_back(forecast.Forecast(kind, fields, directives));
                        // Forecast is not told the line number, so it is filled in here, before
                        // the search for repeated accounts goes through the lines.
                        preview.lines.back().line = lineNumber;
                    });
    // Must wait until all lines are in, since an account can be named again as late as the last
    // line.
    preview.repeated = FindRepeatedAccounts(preview.lines, glAction);
    return preview;
}

// The target's minimum password length into `report`, with what it leaves unknown, and the stop
// it means for a run: the run's test user has no password, unless passwords are strong ones,
// which are made as long as the target asks (for the test user too).
void ReadPasswordPolicy(PreviewReport& report, const RetryDecision& retry) {
    int32_t length = 0;
    const int32_t status = CallWhileRefused(
        [&] { return halvern::GetMinPasswordLength(report.server, length); }, retry);
    // Not being able to read the policy does not end the preview: the length stays unset and a
    // note tells the operator.
    if (status != halvern::kSuccess) {
        report.notes.push_back("The target's minimum password length could not be read (" +
                               NetErrorText(status) + "): passwords are not checked.");
        return;
    }
    report.minPasswordLength = length;
    glTargetMinPasswordLength = length;
    report.notes.push_back(
        "Passwords are checked against the target's minimum length only: a domain's complexity "
        "and history rules cannot be checked in advance.");
    // A minimum of 8 without strong passwords sets the stop; a minimum of 0, or strong passwords,
    // leaves it empty. The stop is only reported, and the files are forecast all the same.
    if (length > 0 && glPasswordOption != kPasswordStrong) {
        report.runStop =
            "A run would stop before its load: the target refuses its test user, "
            "which has no password, for its minimum password length of " +
            std::to_string(length) + ".";
    }
}

}  // namespace

PreviewReport PreviewLoad(const DataFileNames& fileNames) {
    MainWindow().ScreenPreview();
    PreviewReport report;
    report.server = gsServer;
    report.action = glAction;
    ReadRetry readRetry(kCancelled);
    const RetryDecision retry = readRetry.Decision();
    ReadPasswordPolicy(report, retry);
    PlannedState state(gsServer, retry);
    // The forecast keeps references to `state` and `report`, so both are declared before it and
    // must live as long as it does.
    LineForecast forecast(state, report);
    ForEachNamedFile(fileNames, report.files, [&](FileKind kind, const std::string& fileName) {
        return PreviewFile(kind, fileName, forecast);
    });
    return report;
}

}  // namespace orvenda
