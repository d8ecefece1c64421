#pragma once

// Opening a file with the desktop's own program for it: xdg-open, started with an argument
// vector, never a shell. Its exit status is awaited without blocking the window, because
// xdg-open starts, and so looks successful, even where it then finds nothing to open the file
// with.

#include <QObject>
#include <QProcess>
#include <functional>

namespace orvenda::ui {

class DesktopOpener final : public QObject {
    Q_OBJECT

  public:
    // Opens `file`; when xdg-open cannot be started or ends with a failure, calls `whenItFails`,
    // on the window's thread. The opener belongs to `owner` and deletes itself once it knows.
    static void Open(const QString& file, QObject* owner, std::function<void()> whenItFails);

    // Going with its owner (the program is ending): xdg-open gets a moment to hand the file
    // over, then is stopped; nothing is shown for it any more.
    ~DesktopOpener() override;

  private:
    DesktopOpener(QObject* owner, std::function<void()> whenItFails);
    void Finish(bool opened);

    QProcess process_;
    std::function<void()> whenItFails_;
};

}  // namespace orvenda::ui
