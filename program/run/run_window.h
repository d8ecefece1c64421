#pragma once

// What the run engine needs from the main window. The Qt form implements it for the
// operator, the terminal front end for batch runs, and tests use a scripted fake, so the
// engine never depends on a widget toolkit.

#include <cstdint>
#include <string>

#include "program/run/finished_line.h"
#include "program/run/run_state.h"

namespace orvenda {

inline constexpr const char* kAppTitle = "SAM Orvenda";

enum class MessageIcon { Information, Question, Exclamation, Critical };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    std::string text;
    std::string title = kAppTitle;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

// The "Target SAM Database" settings as the window shows them at the moment they are read.
struct TargetSettings {
    bool domain = false;     // the domain option; else the machine option
    std::string name;        // the name box, as typed
    bool applyToPdc = true;  // "Apply changes to the PDC" (machine targets only)
    bool spread = false;     // the load shared among the domain's writable DCs (batch --spread)

    bool operator==(const TargetSettings&) const = default;
};

class RunWindow {
  public:
    virtual ~RunWindow() = default;

    // The running state (inputs locked, progress and Cancel shown; clears gbCancel) and the
    // idle state.
    virtual void ScreenRun() = 0;
    virtual void ScreenIdle() = 0;

    // Phase display: pre-processing, then the load, or a preview's pass over the files.
    virtual void ScreenPreprocess() = 0;
    virtual void ScreenLoad() = 0;
    virtual void ScreenPreview() = 0;
    // A verify's pass over the files, which only batch mode makes.
    virtual void ScreenVerify() { ScreenPreview(); }

    // Progress over the file being loaded or previewed.
    virtual void InitProgress(FileKind kind) = 0;
    virtual void UpdateProgress(int32_t lines) = 0;
    virtual void FinishProgress(FileKind kind) = 0;
    // Each data line as the load finishes it; the window leaves what became of it to the log.
    virtual void LineFinished(const FinishedLine& /*line*/) {}

    // Redraw now, and let queued window events (a Cancel click) run.
    virtual void Repaint() = 0;
    virtual void ProcessPendingEvents() = 0;

    virtual void SetWaitCursor(bool waiting) = 0;

    // Shows, in the progress area, the wait for a target that stopped answering (the
    // countdown's text, renewed each second); empty: the wait is over.
    virtual void ShowTargetWait(const std::string& text) = 0;

    // Whether the operator asked to stop where no events are processed (between the files of
    // pre-processing). No button can be pressed then; a signal (Ctrl-C, SIGTERM) can ask.
    virtual bool StopRequested() { return false; }

    virtual TargetSettings ReadTargetSettings() = 0;

    // A modal box owned by the window; closing it without a button counts as Cancel or No.
    virtual MessageAnswer ShowMessage(const MessageBoxRequest& request) = 0;

    // The completion dialog, shown modally with the run's outcome; it clears gbViewLog when it
    // opens and sets it when the operator asks to view the log.
    virtual void ShowCompletion(const std::string& text) = 0;

    // Opens the run log for the operator to read (the desktop's text viewer, or the window's
    // own when the desktop has none), without waiting for it.
    virtual void ViewLog(const std::string& logFile) = 0;
};

// The program-wide main window the engine talks to. It must be set before a run starts.
RunWindow& MainWindow();
void SetMainWindow(RunWindow* window);

}  // namespace orvenda
