#include "program/ui/run_window_app.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "program/run/run_window.h"
#include "program/ui/frm_orvenda.h"
#include "program/ui/product_art.h"

namespace orvenda::ui {
namespace {

// Without a display Qt aborts with a message about its platform plugin; say instead what the
// operator can do. Qt's platforms other than xcb and wayland (offscreen, vnc, eglfs) need no
// display server.
std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

bool HasDisplay() {
    if (!Environment("DISPLAY").empty() || !Environment("WAYLAND_DISPLAY").empty()) return true;
    const std::string_view platform = Environment("QT_QPA_PLATFORM");
    return !platform.empty() && platform.find("xcb") == std::string_view::npos &&
           platform.find("wayland") == std::string_view::npos;
}

}  // namespace

int RunWindowApp(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fputs(
            "Orvenda: there is no display to open the window on (DISPLAY and WAYLAND_DISPLAY "
            "are not set).\nStart it from a desktop session, or run loads from the command "
            "line: see 'orvenda --help'.\n",
            stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvenda"));
    QApplication::setDesktopFileName(QStringLiteral("orvenda"));
    QApplication::setWindowIcon(ProductIcon());
    frmOrvenda window;
    window.show();
    return QApplication::exec();
}

}  // namespace orvenda::ui
