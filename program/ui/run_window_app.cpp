#include "program/ui/run_window_app.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "program/run/run_window.h"
#include "program/ui/frm_orvenda.h"
#include "program/ui/product_art.h"

namespace orvenda::ui {
namespace {

// Without a display Qt aborts with a message about its platform plugin; say instead what the
// operator can do.
bool HasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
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
