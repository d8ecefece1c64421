/*
 * Sizes and places a form's window in pixels.
 */
#include "program/ui/window_placement.h"

#include <QScreen>

namespace orvenda::ui {

void FixClientSize(QWidget& window, int widthTwips, int heightTwips) {
    window.setFixedSize(PixelsFromTwips(widthTwips), PixelsFromTwips(heightTwips));
}

void CenterOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return;
    // The frame includes the title bar, and move() places the frame's corner, so the whole window
    // is centred.
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

}  // namespace orvenda::ui
