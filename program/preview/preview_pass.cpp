#include "program/preview/preview_pass.h"

#include <string>

#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/datafiles/checked_content.h"
#include "program/datafiles/directive_state.h"
#include "program/datafiles/line_reader.h"
#include "program/preview/line_forecast.h"
#include "program/preview/planned_state.h"
#include "program/run/refusal_pause.h"
#include "program/run/run_error.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

constexpr int32_t kEventsEveryLines = 20;
constexpr const char* kCancelled = "Preview cancelled.";

FilePreview PreviewFile(FileKind kind, const std::string& fileName, LineForecast& forecast) {
    FilePreview preview{fileName, {}};
    RunWindow& window = MainWindow();
    const FileLayout layout = GetFileLayout(kind);
    // Exactly the bytes that pre-processing checked, as the load reads them.
    DataFile file(fileName, CheckedContentOf(kind, fileName));
    window.InitProgress(kind);
    int32_t lineNumber = 0;
    DirectiveState directives;
    FieldSet fields;
    for (int32_t read = 0; !file.AtEnd(); ++read) {
        if (read % kEventsEveryLines == 0) window.ProcessPendingEvents();
        if (gbCancel || window.StopRequested()) throw RunError(kCancelled);
        switch (ReadDataLine(file, layout, fields, lineNumber)) {
            case ReadResult::EndOfFile:
                break;
            case ReadResult::Directive:
                ApplyDirective(kind, fields.Value(1), directives);
                break;
            case ReadResult::InvalidData:
                preview.lines.push_back(
                    {lineNumber, "", "", PreviewOutcome::Invalid, {}, fields.Value(1)});
                break;
            case ReadResult::ValidData:
                preview.lines.push_back(forecast.Forecast(kind, fields, directives));
                preview.lines.back().line = lineNumber;
                break;
        }
        window.UpdateProgress(lineNumber);
    }
    window.FinishProgress(kind);
    return preview;
}

// The target's minimum password length into `report`, with what it leaves unknown, and the stop
// it means for a run: the run's test user has no password, unless passwords are strong ones,
// which are made as long as the target asks (for the test user too).
void ReadPasswordPolicy(PreviewReport& report, const RetryDecision& retry) {
    int32_t length = 0;
    const int32_t status = CallWhileRefused(
        [&] { return halvern::GetMinPasswordLength(report.server, length); }, retry);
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
    // A busy target gets the load's pauses; a cancel confirmed in one ends the preview.
    RefusalPause refusalPause(MainWindow());
    const RetryDecision retry = [&](int refusals) {
        const bool again = refusalPause.TryAgain(refusals);
        if (refusalPause.cancelConfirmed()) throw RunError(kCancelled);
        return again;
    };
    ReadPasswordPolicy(report, retry);
    PlannedState state(gsServer, retry);
    LineForecast forecast(state, report);
    for (const FileKind kind : kAllFileKinds) {
        const auto index = static_cast<std::size_t>(kind) - 1;
        if (fileNames[index].empty()) continue;
        report.files[index] = PreviewFile(kind, fileNames[index], forecast);
    }
    return report;
}

}  // namespace orvenda
