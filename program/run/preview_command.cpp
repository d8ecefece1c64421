/*
 * Runs a preview under the run lock and words its result. Without data files there is no result at
 * all; without the lock the caller gets a PreviewRun with nothing filled in.
 */
#include "program/run/preview_command.h"

#include "program/preview/preview_output.h"
#include "program/run/run_driver.h"
#include "program/run/run_lock.h"
#include "program/run/run_window.h"

namespace orvenda {

std::optional<PreviewRun> PreviewCommand(const RunSettings& settings) {
    RunWindow& window = MainWindow();
    const DataFileNames fileNames = FileNamesOf(settings);
    if (RefuseWithoutDataFiles(fileNames)) return std::nullopt;
    PreviewRun run;
    // Held until the function returns, so it covers the whole preview.
    const std::unique_ptr<RunLock> lock = LockForCommand();
    if (!lock) return run;

    window.ScreenRun();
    run.result = PreviewDataLoad(fileNames, settings.action, settings.passwordOption, run.report,
                                 run.preprocessing);
    window.ScreenIdle();
    return run;
}

std::string PreviewRunText(const PreviewRun& run) {
    if (run.result != RunResult::Stopped) return PreviewText(run.report);
    // Reads the global error text now, so call this before another operation replaces it.
    std::string text = "Preview stopped: " + gsLastError + "\n";
    for (const std::string& line : run.preprocessing) text += line + "\n";
    return text;
}

}  // namespace orvenda
