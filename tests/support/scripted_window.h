#pragma once

// A RunWindow for tests: records every call as a short text and answers message boxes from
// a script. A box that the script does not expect fails the test and is answered with
// Cancel (or No), so a wrong prompt can never hang or silently continue a run.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "program/run/run_window.h"

namespace orvenda::testing {

class ScriptedWindow : public RunWindow {
  public:
    ScriptedWindow();
    ~ScriptedWindow() override;

    // Presses Cancel while the window processes its events for the `call`-th time (from 1).
    void PressCancelAtEvents(int call) { cancelAtEvents_.push_back(call); }

    // Queues the answer for the next message box but those already queued.
    void Answer(MessageAnswer answer) { answers_.push_back(answer); }
    // Puts the answer for the very next message box before those already queued.
    void AnswerNext(MessageAnswer answer) { answers_.push_front(answer); }

    // Runs `action` when the next message box shows, before it is answered: what happens
    // while a question waits for the operator.
    void WhileNextMessageShows(std::function<void()> action) {
        whileMessageShows_ = std::move(action);
    }

    // What ReadTargetSettings answers; by default this computer, without a PDC lookup.
    TargetSettings target;

    const std::vector<std::string>& calls() const { return calls_; }
    // Each reason a finished line failed for, as "LINE: reason", in the order told.
    const std::vector<std::string>& lineErrors() const { return lineErrors_; }
    const std::vector<MessageBoxRequest>& messages() const { return messages_; }

    // Whether the completion dialog is closed with View Log.
    bool viewLogOnCompletion = false;

    // What StopRequested answers: as if a terminal's operator pressed Ctrl-C.
    bool stopRequested = false;

    void ScreenRun() override;
    void ScreenIdle() override;
    void ScreenPreprocess() override;
    void ScreenLoad() override;
    void ScreenPreview() override;
    void InitProgress(FileKind kind) override;
    void UpdateProgress(int32_t lines) override;
    void FinishProgress(FileKind kind) override;
    void LineFinished(const FinishedLine& line) override;
    void Repaint() override;
    void ProcessPendingEvents() override;
    void SetWaitCursor(bool waiting) override;
    void ShowTargetWait(const std::string& text) override;
    bool StopRequested() override { return stopRequested; }
    TargetSettings ReadTargetSettings() override;
    MessageAnswer ShowMessage(const MessageBoxRequest& request) override;
    void ShowCompletion(const std::string& text) override;
    void ViewLog(const std::string& logFile) override;

  private:
    std::vector<std::string> calls_;
    std::vector<std::string> lineErrors_;
    std::vector<MessageBoxRequest> messages_;
    std::deque<MessageAnswer> answers_;
    std::function<void()> whileMessageShows_;
    std::vector<int> cancelAtEvents_;
    int eventCalls_ = 0;
};

}  // namespace orvenda::testing
