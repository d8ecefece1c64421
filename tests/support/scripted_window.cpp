/*
 * Stands in for the main window while a run is driven by a test. It registers itself for its
 * lifetime, logs callbacks in one ordered list and takes message box answers from a queue. A test
 * queues answers and cancels first, starts the run, then compares what was recorded.
 */
#include "tests/support/scripted_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/system/computer_name.h"
#include "program/run/prompts.h"
#include "program/run/run_state.h"

namespace orvenda::testing {

ScriptedWindow::ScriptedWindow() : target{false, platform::system::ComputerName(), false} {
    SetMainWindow(this);
}

ScriptedWindow::~ScriptedWindow() {
    SetMainWindow(nullptr);
    // An answer left over means a prompt the test expected never came, so that fails the test too.
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted answer(s) were never asked for";
}

void ScriptedWindow::ScreenRun() {
    calls_.push_back("ScreenRun");
    gbCancel = false;
}
void ScriptedWindow::ScreenIdle() { calls_.push_back("ScreenIdle"); }
void ScriptedWindow::ScreenPreprocess() { calls_.push_back("ScreenPreprocess"); }
void ScriptedWindow::ScreenLoad() { calls_.push_back("ScreenLoad"); }
void ScriptedWindow::ScreenPreview() { calls_.push_back("ScreenPreview"); }
void ScriptedWindow::InitProgress(FileKind kind) {
    // The kind is logged as its number, so expected strings depend on the order of the FileKind
    // values.
    calls_.push_back("InitProgress " + std::to_string(static_cast<int>(kind)));
}
void ScriptedWindow::UpdateProgress(int32_t lines) {
    calls_.push_back("UpdateProgress " + std::to_string(lines));
}
void ScriptedWindow::FinishProgress(FileKind kind) {
    calls_.push_back("FinishProgress " + std::to_string(static_cast<int>(kind)));
}
void ScriptedWindow::LineFinished(const FinishedLine& line) {
    // Finished lines go to lineErrors_ and not to calls_; a line without errors leaves no trace.
    for (const std::string& error : line.errors) {
        lineErrors_.push_back(std::to_string(line.number) + ": " + error);
    }
}
void ScriptedWindow::Repaint() { calls_.push_back("Repaint"); }
void ScriptedWindow::ProcessPendingEvents() {
    calls_.push_back("ProcessPendingEvents");
    // The count runs for the life of the window and does not restart with a run. After
    // PressCancelAtEvents(3), the third call requests the cancel, even if two calls came from an
    // earlier run.
    ++eventCalls_;
    if (std::find(cancelAtEvents_.begin(), cancelAtEvents_.end(), eventCalls_) !=
        cancelAtEvents_.end()) {
        RequestCancel();
    }
}
void ScriptedWindow::SetWaitCursor(bool waiting) {
    calls_.push_back(waiting ? "WaitCursor on" : "WaitCursor off");
}

void ScriptedWindow::ShowTargetWait(const std::string& text) {
    calls_.push_back("TargetWait " + text);
}

void ScriptedWindow::ShowCompletion(const std::string& text) {
    calls_.push_back("ShowCompletion " + text);
    gbViewLog = viewLogOnCompletion;
}

void ScriptedWindow::ViewLog(const std::string& logFile) { calls_.push_back("ViewLog " + logFile); }

TargetSettings ScriptedWindow::ReadTargetSettings() { return target; }

MessageAnswer ScriptedWindow::ShowMessage(const MessageBoxRequest& request) {
    calls_.push_back("ShowMessage " + request.title);
    messages_.push_back(request);
    // The member is emptied before the action runs, so the action fires once and may set another
    // for a later box. It runs before the queue is checked, so it can also supply this box's
    // answer.
    if (whileMessageShows_) std::exchange(whileMessageShows_, nullptr)();
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected message box '" << request.title << "': " << request.text;
        return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }
    const MessageAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace orvenda::testing
