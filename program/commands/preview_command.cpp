/*
 * Previews a load by giving the shared read-only command a pass that forecasts the data lines,
 * then turns the result into text.
 */
#include "program/commands/preview_command.h"

#include "program/commands/run_driver.h"
#include "program/preview/preview_output.h"

namespace orvenda {

std::optional<PreviewRun> PreviewCommand(const RunSettings& settings) {
    return ReadOnlyCommand<PreviewReport>(
        settings, [&settings](const DataFileNames& fileNames, PreviewReport& report,
                              std::vector<std::string>& preprocessing) {
            return PreviewDataLoad(fileNames, settings.action, settings.passwordOption, report,
                                   preprocessing);
        });
}

std::string PreviewRunText(const PreviewRun& run) {
    // A rejected preview still has its full report; a stopped one has just its reason and the
    // pre-processing lines.
    if (run.result != RunResult::Stopped) return PreviewText(run.report);
    return StoppedRunText("Preview", run.preprocessing);
}

}  // namespace orvenda
