#include "program/ui/quit_once_viewers_close.h"

#include <QCoreApplication>

#include "program/ui/desktop_opener.h"

namespace orvenda::ui {
namespace {

// Whether `child` of the window still has something to show the operator.
bool StillShowing(const QObject& child) {
    if (qobject_cast<const DesktopOpener*>(&child) != nullptr) return true;
    const auto* widget = qobject_cast<const QWidget*>(&child);
    return widget != nullptr && widget->isWindow() && widget->isVisible();
}

// Looks again each time one of them has gone, until none is left.
class ViewerWatch final : public QObject {
  public:
    explicit ViewerWatch(QWidget& window) : QObject(&window) {}

    void Check() {
        bool showing = false;
        for (QObject* child : parent()->children()) {
            if (!StillShowing(*child)) continue;
            showing = true;
            // Queued: the one going is still among the children while it says so.
            connect(child, &QObject::destroyed, this, &ViewerWatch::Check,
                    static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
        }
        if (showing) return;
        deleteLater();
        QCoreApplication::quit();
    }
};

}  // namespace

void QuitOnceViewersClose(QWidget& window) { (new ViewerWatch(window))->Check(); }

}  // namespace orvenda::ui
