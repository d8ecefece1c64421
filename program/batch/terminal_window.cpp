/*
 * Carries out a run's window calls on a terminal. Notices pass through Say, which breaks off a
 * drawn progress bar before it writes to standard error; the completion text goes to standard
 * output. ShowMessage settles a question in a fixed order: a termination signal, the OK given in
 * advance, the lack of a terminal, and only then what the operator types. ScreenRun and ScreenLoad
 * set the start times that LoadTimes reads, so ScreenRun has to come first.
 */
#include "program/batch/terminal_window.h"

#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

#include "platform/system/interrupt.h"
#include "program/batch/file_labels.h"
#include "program/batch/terminal_output.h"
#include "program/batch/terminal_prompt.h"
#include "program/run/prompts.h"
#include "program/run/run_state.h"

namespace orvenda::batch {
namespace {

using platform::system::TakeInterrupt;
using platform::system::TerminationSignal;

std::string_view NameOf(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Ok:
            return "OK";
        case MessageAnswer::Cancel:
            return "Cancel";
        case MessageAnswer::Yes:
            return "Yes";
        case MessageAnswer::No:
            break;
    }
    return "No";
}

// "SIGTERM": the signal that answered a question.
std::string SignalName(int signal) { return std::string("SIG") + sigabbrev_np(signal); }

// "created", "updated" or "deleted": what a line did to its account; empty when it changed
// nothing.
std::string_view ChangeWord(LineOutcome outcome) {
    switch (outcome) {
        case LineOutcome::Created:
            return "created";
        case LineOutcome::Updated:
            return "updated";
        case LineOutcome::Deleted:
            return "deleted";
        case LineOutcome::Unchanged:
        case LineOutcome::Failed:
        case LineOutcome::Unconfirmed:
            break;
    }
    return "";
}

// Closing a box without a button.
MessageAnswer ClosingAnswer(MessageButtons buttons) {
    // A YesNo box has no Cancel, so No stands in for it. An Ok box never gets here, as ShowMessage
    // returns before asking anything.
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
}

}  // namespace

// progressShown_ governs the phase and wait lines, progress_ only the bar that is redrawn. With
// standard error sent to a file, phases are still written but progress_ stays empty. Quiet turns
// off both, whatever `progress` says.
TerminalWindow::TerminalWindow(TargetSettings target, bool confirmLoad, Progress progress,
                               Verbosity verbosity)
    : target_(std::move(target)),
      confirmLoad_(confirmLoad),
      inputIsTerminal_(isatty(STDIN_FILENO) == 1),
      progressShown_(progress == Progress::Shown && verbosity != Verbosity::Quiet),
      verbosity_(verbosity) {
    if (progressShown_ && isatty(STDERR_FILENO) == 1) progress_.emplace(STDERR_FILENO);
    SetMainWindow(this);
}

TerminalWindow::~TerminalWindow() { SetMainWindow(nullptr); }

// Clears what an earlier run left: a cancel would otherwise carry over into this one, and
// LoadTimes would report the old load before ScreenLoad is reached.
void TerminalWindow::ScreenRun() {
    gbCancel = false;
    runStarted_ = std::chrono::steady_clock::now();
    loadStarted_.reset();
}

void TerminalWindow::ScreenIdle() {
    if (progress_) progress_->Break();
}

void TerminalWindow::ScreenPreprocess() { SayPhase("Pre-processing..."); }

void TerminalWindow::ScreenLoad() {
    loadStarted_ = std::chrono::steady_clock::now();
    SayPhase("Loading...");
}

void TerminalWindow::ScreenPreview() { SayPhase("Previewing..."); }
void TerminalWindow::ScreenVerify() { SayPhase("Verifying..."); }

void TerminalWindow::InitProgress(FileKind kind) {
    if (progress_) progress_->Start(ContentsLabelOf(kind), LinesOfKind(kind));
}

void TerminalWindow::UpdateProgress(int32_t lines) {
    if (progress_) progress_->Update(lines);
}

void TerminalWindow::FinishProgress(FileKind /*kind*/) {
    if (progress_) progress_->Finish();
}

void TerminalWindow::LineFinished(const FinishedLine& line) {
    if (verbosity_ == Verbosity::Quiet) return;
    const std::string_view file =
        line.fileName == standardInputCopy_ ? "(standard input)" : line.fileName;
    const std::string where = std::string(file) + ":" + std::to_string(line.number) + ": ";
    std::string text;
    for (const std::string& error : line.errors) text.append(where).append(error).append("\n");
    if (verbosity_ == Verbosity::Verbose) {
        if (const std::string_view change = ChangeWord(line.outcome); !change.empty()) {
            text.append(where).append(line.account).append(": ").append(change).append("\n");
        }
    }
    // A line with nothing to tell leaves the bar undisturbed.
    if (!text.empty()) Say(text);
}

// The terminal shows every change as it is written.
void TerminalWindow::Repaint() {}

void TerminalWindow::ProcessPendingEvents() {
    if (TakeInterrupt() || TerminationSignal() != 0) RequestCancel();
}

// A terminal has no cursor to change.
void TerminalWindow::SetWaitCursor(bool /*waiting*/) {}

// An empty text marks the end of a wait. Without a bar, the texts "a", "b" and "" print only "a";
// the empty one clears targetWaitSaid_, so the next wait is said again.
void TerminalWindow::ShowTargetWait(const std::string& text) {
    if (!progressShown_) return;
    if (progress_) {
        if (!text.empty()) progress_->ShowInPlace(text);
        return;
    }
    // Without a line to redraw, a wait is said once, as it starts.
    if (!text.empty() && !targetWaitSaid_) Say(text + "\n");
    targetWaitSaid_ = !text.empty();
}

// Makes the same test as ProcessPendingEvents but only tells the caller, without calling
// RequestCancel.
bool TerminalWindow::StopRequested() { return TakeInterrupt() || TerminationSignal() != 0; }

TargetSettings TerminalWindow::ReadTargetSettings() { return target_; }

MessageAnswer TerminalWindow::ShowMessage(const MessageBoxRequest& request) {
    const bool question = request.buttons != MessageButtons::Ok;
    // Keys pressed before the question was shown are not its answer.
    if (question && inputIsTerminal_) tcflush(STDIN_FILENO, TCIFLUSH);
    Say(request.title + ": " + request.text + "\n");
    // A box with OK alone needs no reply, so the run goes on without a prompt.
    if (!question) return MessageAnswer::Ok;

    // Written before the answer is settled, so that an answer nobody typed completes the prompt's
    // line, as in "OK or Cancel [OK]: OK (--yes)".
    WriteText(STDERR_FILENO, AnswerPrompt(request));
    // Tested before confirmLoad_, so that a termination signal outranks --yes.
    if (const int signal = TerminationSignal()) {
        return Announce(StoppingAnswer(request.buttons), SignalName(signal));
    }
    // Only OkCancel is answered in advance; a YesNo question is still put to the operator, or gets
    // StoppingAnswer when there is no terminal.
    if (request.buttons == MessageButtons::OkCancel && confirmLoad_) {
        return Announce(MessageAnswer::Ok, "--yes");
    }
    if (!inputIsTerminal_) {
        return Announce(StoppingAnswer(request.buttons),
                        request.buttons == MessageButtons::OkCancel
                            ? "no terminal to answer on; --yes starts the load without asking"
                            : "no terminal to answer on");
    }
    return AskOnTerminal(request);
}

void TerminalWindow::ShowCompletion(const std::string& text) {
    // Standard output may be the same terminal as the bar, so the bar is broken off here too,
    // although the text does not pass through Say.
    if (progress_) progress_->Break();
    gbViewLog = false;  // as the dialog does when it opens; a terminal has no View Log button
    WriteText(STDOUT_FILENO, text + "\n");
}

void TerminalWindow::ViewLog(const std::string& logFile) { Say("Run log: " + logFile + "\n"); }

std::optional<RunTimes> TerminalWindow::LoadTimes() const {
    if (!loadStarted_) return std::nullopt;
    // Read once so that both durations end at the same moment: a load begun 30 seconds into a run
    // of 90 gives 90 and 60.
    const auto now = std::chrono::steady_clock::now();
    const auto seconds = [now](std::chrono::steady_clock::time_point since) {
        return std::chrono::duration<double>(now - since).count();
    };
    return RunTimes{seconds(runStarted_), seconds(*loadStarted_)};
}

void TerminalWindow::Say(const std::string& text) {
    if (progress_) progress_->Break();
    WriteText(STDERR_FILENO, text);
}

void TerminalWindow::SayPhase(const std::string& phase) {
    if (progressShown_) Say(phase + "\n");
}

// Asks until a line names a button, a signal or Ctrl-C arrives, or the input ends. ShowMessage has
// already written the first prompt, so only a line that ParseAnswer does not know brings it up
// again.
MessageAnswer TerminalWindow::AskOnTerminal(const MessageBoxRequest& request) {
    std::string line;
    while (true) {
        switch (ReadAnswerLine(STDIN_FILENO, line)) {
            case LineRead::Interrupted:
                // Ctrl-C and a termination signal both come back as Interrupted; asking for the
                // signal first names the right cause in the announcement.
                if (const int signal = TerminationSignal()) {
                    WriteText(STDERR_FILENO, "\n");
                    return Announce(StoppingAnswer(request.buttons), SignalName(signal));
                }
                WriteText(STDERR_FILENO, " ");  // after the ^C the terminal echoes
                return Announce(StoppingAnswer(request.buttons), "Ctrl-C");
            case LineRead::EndOfInput:
                // Ended input counts as closing the box, so it takes ClosingAnswer: No for YesNo,
                // Cancel for OkCancel.
                return Announce(ClosingAnswer(request.buttons), "end of input");
            case LineRead::Line:
                if (const auto answer = ParseAnswer(line, request)) return *answer;
                WriteText(STDERR_FILENO, AnswerPrompt(request));
                break;
        }
    }
}

// Hands `answer` back so that a caller can show it and return it in one statement.
MessageAnswer TerminalWindow::Announce(MessageAnswer answer, const std::string& why) {
    WriteText(STDERR_FILENO, std::string(NameOf(answer)) + " (" + why + ")\n");
    return answer;
}

}  // namespace orvenda::batch
