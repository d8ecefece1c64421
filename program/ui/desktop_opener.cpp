#include "program/ui/desktop_opener.h"

namespace orvenda::ui {
namespace {

constexpr int kHandOverMilliseconds = 2000;

}  // namespace

void DesktopOpener::Open(const QString& file, QObject* owner, std::function<void()> whenItFails) {
    auto* opener = new DesktopOpener(owner, std::move(whenItFails));
    opener->process_.start(QStringLiteral("xdg-open"), {file});
}

DesktopOpener::DesktopOpener(QObject* owner, std::function<void()> whenItFails)
    : QObject(owner), whenItFails_(std::move(whenItFails)) {
    // Nothing for it to read; what it says goes where the program's own messages go.
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    connect(&process_, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus exitStatus) {
                Finish(exitStatus == QProcess::NormalExit && exitCode == 0);
            });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) Finish(false);
    });
}

DesktopOpener::~DesktopOpener() {
    // QProcess reports its end with its signals, which must not reach a window that is going.
    disconnect(&process_, nullptr, this, nullptr);
    // Help or View Log pressed just before the window closed still opens: a desktop's xdg-open
    // ends as soon as it has started the viewer. One that keeps running (it waits for the
    // viewer on a bare X session) is ended then; the viewer it started stays.
    process_.waitForFinished(kHandOverMilliseconds);
}

void DesktopOpener::Finish(bool opened) {
    deleteLater();
    if (!opened) whenItFails_();
}

}  // namespace orvenda::ui
