#include "program/ui/desktop_opener.h"

namespace orvenda::ui {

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

// QProcess ends a running program when it goes, and says so with its signals.
DesktopOpener::~DesktopOpener() { disconnect(&process_, nullptr, this, nullptr); }

void DesktopOpener::Finish(bool opened) {
    deleteLater();
    if (!opened) whenItFails_();
}

}  // namespace orvenda::ui
