/*
 * Paints the product's pictures with QPainter into QImages. PaintMark places everything in
 * fractions of its square, so the same drawing serves each icon size and the left part of the
 * About picture. The account cards and the picture's layout use fixed pixels instead. PaintPerson
 * and PaintDatabase set their own pen and brush, and whatever is painted later covers what is
 * there.
 */
#include "program/ui/product_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orvenda::ui {
namespace {

const QColor kDeepBlue(0x0b, 0x3c, 0x5d);
const QColor kTeal(0x1f, 0x7a, 0x8c);
const QColor kAmber(0xf6, 0xae, 0x2d);
const QColor kCloud(0xe8, 0xf1, 0xf2);
const QColor kMist(0x9c, 0xc3, 0xcc);

// A person seen from the front, `height` tall, standing on `base`'s middle.
void PaintPerson(QPainter& painter, QPointF base, qreal height, const QColor& color) {
    const qreal headRadius = height * 0.24;
    const QPointF headCentre(base.x(), base.y() - height + headRadius);
    QPainterPath shoulders;
    // The ellipse's box is centred on the base line: for a height of 100 it runs from 46 above to
    // 46 below, and only the upper half is drawn.
    const QRectF body(base.x() - height * 0.42, base.y() - height * 0.46, height * 0.84,
                      height * 0.92);
    shoulders.moveTo(body.left(), base.y());
    // Qt counts angles counter-clockwise from the right-hand end, so this goes from the left end
    // over the top to the right; closing the path adds the flat base.
    shoulders.arcTo(body, 180, -180);
    shoulders.closeSubpath();
    // An outline in the background's colour keeps overlapping people apart.
    painter.setPen(QPen(kDeepBlue, height * 0.04));
    painter.setBrush(color);
    painter.drawEllipse(headCentre, headRadius, headRadius);
    painter.drawPath(shoulders);
}

// A database drum filling `box`, with the rings of its stored layers.
void PaintDatabase(QPainter& painter, const QRectF& box) {
    const qreal rim = box.height() * 0.22;
    QPainterPath drum;
    // The sides start and end half a rim inside the box, where the rim ellipses are widest, so
    // that lines and arcs meet.
    drum.moveTo(box.left(), box.top() + rim / 2);
    drum.lineTo(box.left(), box.bottom() - rim / 2);
    drum.arcTo(QRectF(box.left(), box.bottom() - rim, box.width(), rim), 180, 180);
    drum.lineTo(box.right(), box.top() + rim / 2);
    drum.arcTo(QRectF(box.left(), box.top(), box.width(), rim), 0, 180);
    painter.setPen(QPen(kMist, box.width() * 0.04));
    painter.setBrush(kCloud);
    painter.drawPath(drum);
    painter.setBrush(Qt::NoBrush);
    for (const qreal level : {0.0, 0.36, 0.68}) {
        // Level 1 would be the bottom edge, which the outline already draws. For a box 100 high
        // the rim is 22 and the rings start at 0, 28.08 and 53.04.
        const QRectF ring(box.left(), box.top() + level * (box.height() - rim), box.width(), rim);
        // drawArc takes sixteenths of a degree. The top ring is a full ellipse; the others show
        // only their lower, front half.
        painter.drawArc(ring, 0, level == 0.0 ? 360 * 16 : -180 * 16);
    }
}

// The mark in `square`: a stack of three accounts being added to a database.
void PaintMark(QPainter& painter, const QRectF& square) {
    const qreal unit = square.width();
    const auto at = [&](qreal x, qreal y) { return square.topLeft() + QPointF(x, y) * unit; };

    QLinearGradient background(at(0, 0), at(0, 1));
    background.setColorAt(0, kTeal);
    background.setColorAt(1, kDeepBlue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(at(0.04, 0.04), at(0.96, 0.96)), unit * 0.18, unit * 0.18);

    PaintDatabase(painter, QRectF(at(0.50, 0.40), at(0.86, 0.84)));
    // Back to front, each one a paler shade of the one before it.
    for (const qreal step : {2.0, 1.0, 0.0}) {
        // Step 2 stands at (0.44, 0.54) in lightness 136, step 0 at (0.30, 0.78) in plain amber.
        PaintPerson(painter, at(0.30 + 0.07 * step, 0.78 - 0.12 * step), unit * 0.40,
                    kAmber.lighter(static_cast<int>(100 + 18 * step)));
    }
}

// A record card of the account list on the About picture.
void PaintAccountCard(QPainter& painter, const QRectF& card) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRoundedRect(card, 6, 6);
    PaintPerson(painter, QPointF(card.left() + 17, card.bottom() - 5), card.height() - 10, kAmber);
    painter.setBrush(kMist);
    const qreal textLeft = card.left() + 34;
    painter.drawRoundedRect(QRectF(textLeft, card.top() + 9, card.width() - 46, 6), 3, 3);
    painter.drawRoundedRect(QRectF(textLeft, card.top() + 20, card.width() - 70, 5), 2.5, 2.5);
}

}  // namespace

QImage ProductMark(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the rounded square are not
    // painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintMark(painter, QRectF(0, 0, size, size));
    return image;
}

QIcon ProductIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(QPixmap::fromImage(ProductMark(size)));
    }
    return icon;
}

QImage ProductPicture() {
    QImage image(300, 191, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 300, 191);
    sky.setColorAt(0, kDeepBlue);
    sky.setColorAt(1, kTeal);
    painter.fillRect(image.rect(), sky);

    PaintMark(painter, QRectF(16, 23, 145, 145));
    for (int row = 0; row < 3; ++row) {
        // The cards start at 28, 76 and 124, which leaves 12 pixels between them.
        PaintAccountCard(painter, QRectF(178, 28 + row * 48, 106, 36));
    }
    return image;
}

}  // namespace orvenda::ui
