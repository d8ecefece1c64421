#pragma once

// The main window of a batch run: the terminal. Phases, message boxes and progress go to
// standard error, the completion text to standard output, and questions are answered on
// standard input when it is a terminal.

#include <chrono>
#include <optional>
#include <string>

#include "program/batch/load_summary.h"
#include "program/batch/progress_bar.h"
#include "program/run/run_window.h"

namespace orvenda::batch {

// Whether the phases and the bar over each file are shown; messages always are.
enum class Progress { Shown, Hidden };

class TerminalWindow final : public RunWindow {
  public:
    // Becomes the engine's main window for its lifetime. `confirmLoad` presses OK on the
    // question whether to start the load, without asking.
    TerminalWindow(TargetSettings target, bool confirmLoad, Progress progress = Progress::Shown);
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
    void Repaint() override;
    void ProcessPendingEvents() override;
    void SetWaitCursor(bool waiting) override;
    void ShowTargetWait(const std::string& text) override;
    bool StopRequested() override;
    TargetSettings ReadTargetSettings() override;
    MessageAnswer ShowMessage(const MessageBoxRequest& request) override;
    void ShowCompletion(const std::string& text) override;
    void ViewLog(const std::string& logFile) override;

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
    std::optional<ProgressBar> progress_;  // only when shown and standard error is a terminal
    bool targetWaitSaid_ = false;          // the wait under way was said on a plain line
    std::chrono::steady_clock::time_point runStarted_;
    std::optional<std::chrono::steady_clock::time_point> loadStarted_;
};

}  // namespace orvenda::batch
