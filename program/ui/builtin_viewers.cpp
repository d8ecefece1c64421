/*
 * Puts a log's contents, a help page or ready-made text into a text widget and hands that to one
 * shared routine, which wraps it in a window. The log and help paths test the file first and
 * return Qt's error text before any widget exists. An empty optional means the window was shown.
 */
#include "program/ui/builtin_viewers.h"

#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "program/ui/narrow_text.h"
#include "program/ui/window_placement.h"

namespace orvenda::ui {
namespace {

// Room for a log line of the usual width, and for the help's pages.
constexpr int kViewerWidthTwips = 12000;
constexpr int kViewerHeightTwips = 9000;

// A resizable window over `content`, shown without waiting for it.
void ShowViewer(const char* name, const QString& title, QWidget* content, QWidget* owner) {
    auto* viewer = new QDialog(owner, Qt::Window);
    viewer->setObjectName(QString::fromLatin1(name));
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(title);
    auto* layout = new QVBoxLayout(viewer);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the viewer the parent of `content`, which was created without one, so
    // closing the window deletes both.
    layout->addWidget(content);
    viewer->resize(PixelsFromTwips(kViewerWidthTwips), PixelsFromTwips(kViewerHeightTwips));
    viewer->show();
    CenterOnScreen(*viewer);
    content->setFocus();
}

// A read-only view of `text` in a fixed-pitch font, in which the log's time column and a
// report's indents line up.
QPlainTextEdit* FixedPitchText(const char* name, const QString& text) {
    auto* view = new QPlainTextEdit;
    view->setObjectName(QString::fromLatin1(name));
    view->setReadOnly(true);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setPlainText(text);
    return view;
}

}  // namespace

std::optional<QString> ShowLogViewer(const QString& path, QWidget* owner) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    const QByteArray contents = file.readAll();
    // An empty result from readAll() can mean an empty file or a failed read; error() tells which,
    // and also catches a read that stopped partway.
    if (file.error() != QFileDevice::NoError) return file.errorString();

    ShowViewer("frmLogViewer", path,
               FixedPitchText(
                   "txtLog", DisplayText(std::string_view(
                                 contents.constData(), static_cast<std::size_t>(contents.size())))),
               owner);
    return std::nullopt;
}

std::optional<QString> ShowHelpViewer(const QString& path, QWidget* owner) {
    QFile file(path);
    // Opened only as a test, since setSource() returns no error to pass on.
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();

    auto* browser = new QTextBrowser;
    browser->setObjectName(QStringLiteral("brwHelp"));
    browser->setOpenExternalLinks(true);
    browser->setSource(QUrl::fromLocalFile(path));
    // The title comes from the loaded page, so it can be read only after setSource(); a page
    // without one shows its path.
    const QString title = browser->documentTitle();
    ShowViewer("frmHelpViewer", title.isEmpty() ? path : title, browser, owner);
    return std::nullopt;
}

void ShowReportViewer(const QString& title, const QString& text, QWidget* owner) {
    ShowViewer("frmReportViewer", title, FixedPitchText("txtReport", text), owner);
}

}  // namespace orvenda::ui
