#pragma once

// The main window of a batch run: the terminal. Phases, message boxes and progress go to
// standard error, the completion text to standard output, and questions are answered on
// standard input when it is a terminal.

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "program/batch/load_summary.h"
#include "program/batch/progress_bar.h"
#include "program/batch/verbosity.h"
#include "program/run/run_window.h"

namespace orvenda::batch {

// Whether the phases and the bar over each file are shown; messages always are.
enum class Progress { Shown, Hidden };

class TerminalWindow final : public RunWindow {
  public:
    // Becomes the engine's main window for its lifetime. `confirmLoad` presses OK on the
    // question whether to start the load, without asking. `verbosity` says which data lines the
    // load tells of.
    TerminalWindow(TargetSettings target, bool confirmLoad, Progress progress = Progress::Shown,
                   Verbosity verbosity = Verbosity::Normal);
    ~TerminalWindow() override;
    TerminalWindow(const TerminalWindow&) = delete;
    TerminalWindow& operator=(const TerminalWindow&) = delete;

    void ScreenRun() override;
    void ScreenIdle() override;
    void ScreenPreprocess() override;
    void ScreenLoad() override;
    void ScreenPreview() override;
    void ScreenVerify() override;
    void InitProgress(FileKind kind) override;
    void UpdateProgress(int32_t lines) override;
    void FinishProgress(FileKind kind) override;
    // "users.txt:12: " and each reason a line failed, in the run log's words, as newusers
    // tells them; with Verbose, each line that created, updated or deleted an account too.
    void LineFinished(const FinishedLine& line) override;
    void Repaint() override;
    void ProcessPendingEvents() override;
    void SetWaitCursor(bool waiting) override;
    void ShowTargetWait(const std::string& text) override;
    bool StopRequested() override;
    TargetSettings ReadTargetSettings() override;
    MessageAnswer ShowMessage(const MessageBoxRequest& request) override;
    void ShowCompletion(const std::string& text) override;
    void ViewLog(const std::string& logFile) override;

    Verbosity verbosity() const { return verbosity_; }
    // The file at `path` holds what was read from standard input: the lines of it that the
    // load tells of are named "(standard input)", as grep names them.
    void NameStandardInputCopy(std::string path) { standardInputCopy_ = std::move(path); }

    // How long the run has taken so far, and its load; nothing when no load started.
    std::optional<RunTimes> LoadTimes() const;

  private:
    // Writes to standard error, below the progress bar if one is drawn.
    void Say(const std::string& text);
    void SayPhase(const std::string& phase);
    MessageAnswer AskOnTerminal(const MessageBoxRequest& request);
    // Shows an answer that nobody typed, and why it was taken.
    MessageAnswer Announce(MessageAnswer answer, const std::string& why);

    const TargetSettings target_;
    const bool confirmLoad_;
    const bool inputIsTerminal_;
    const bool progressShown_;
    const Verbosity verbosity_;
    std::string standardInputCopy_;
    std::optional<ProgressBar> progress_;  // only when shown and standard error is a terminal
    bool targetWaitSaid_ = false;          // the wait under way was said on a plain line
    std::chrono::steady_clock::time_point runStarted_;
    std::optional<std::chrono::steady_clock::time_point> loadStarted_;
};

}  // namespace orvenda::batch
