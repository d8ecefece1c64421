#pragma once

// The product's pictures, drawn here rather than shipped as image files: the mark (window and
// desktop icon) and the About box picture.

#include <QIcon>
#include <QImage>

namespace orvenda::ui {

// The mark on a transparent square of `size` pixels: a stack of accounts beside a database.
QImage ProductMark(int size);

// The window icon, at the sizes desktops ask for.
QIcon ProductIcon();

// The About box picture, 300 × 191 pixels.
QImage ProductPicture();

}  // namespace orvenda::ui
