/*
 * Runs the verification through the read-only command template, which hands the lambda the file
 * names and the places to fill, and turns the outcome into text.
 */
#include "program/commands/verify_command.h"

#include "program/commands/run_driver.h"
#include "program/verify/verify_output.h"

namespace orvenda {

std::optional<VerifyRun> VerifyCommand(const RunSettings& settings) {
    return ReadOnlyCommand<VerifyReport>(
        settings, [&settings](const DataFileNames& fileNames, VerifyReport& report,
                              std::vector<std::string>& preprocessing) {
            return VerifyDataLoad(fileNames, settings.action, report, preprocessing);
        });
}

std::string VerifyRunText(const VerifyRun& run) {
    // Every result but Stopped is shown by its report.
    if (run.result != RunResult::Stopped) return VerifyText(run.report);
    return StoppedRunText("Verify", run.preprocessing);
}

}  // namespace orvenda
