#pragma once

// Sizes as the forms are designed, in twips, and where their windows appear.

#include <QWidget>

namespace orvenda::ui {

// A twip is 1/15 of a pixel at 96 dots per inch.
constexpr int PixelsFromTwips(int twips) { return twips / 15; }

// Gives a window a client area of the designed size that the operator cannot change.
void FixClientSize(QWidget& window, int widthTwips, int heightTwips);

// Moves a window to the centre of the screen it is on.
void CenterOnScreen(QWidget& window);

}  // namespace orvenda::ui
