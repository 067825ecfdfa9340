#include "widgets/painted_images.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>

namespace {

struct GlyphColours {
    QColor rim;
    QColor disc;
};

GlyphColours coloursFor(GlyphLook look)
{
    switch (look) {
    case GlyphLook::Rest:
        return {QColor(0x00, 0x00, 0x50), QColor(0x10, 0x28, 0x90)};
    case GlyphLook::Hover:
        return {QColor(0x00, 0x30, 0xB0), QColor(0x30, 0x70, 0xFF)};
    case GlyphLook::Pressed:
        return {QColor(0x20, 0x90, 0xB0), QColor(0xA0, 0xF4, 0xFF)};
    case GlyphLook::Disabled:
        break;
    }
    return {QColor(0x70, 0x70, 0x70), QColor(0xA8, 0xA8, 0xA8)};
}

// A transparent square of `size` layout pixels, with as many device pixels as the ratio
// asks for; a painter on it draws in layout pixels.
QImage transparentSquare(int size, qreal pixelRatio)
{
    QImage image(QSize(size, size) * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

qreal TargetPixelRatio(const QPainter& painter)
{
    return painter.paintEngine()->paintDevice()->devicePixelRatioF();
}

QImage PushButtonGlyph(GlyphLook look, qreal pixelRatio)
{
    QImage image = transparentSquare(kGlyphSize, pixelRatio);
    const GlyphColours colours = coloursFor(look);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colours.rim, 1.0));
    painter.setBrush(colours.disc);
    painter.drawEllipse(QRectF(0.5, 0.5, kGlyphSize - 1.0, kGlyphSize - 1.0));
    // A small light spot up and left gives the disc its roundness.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawEllipse(QRectF(2.5, 2.5, 3.0, 3.0));
    return image;
}

QImage ScrollArrowImage(Qt::ArrowType direction, qreal pixelRatio)
{
    QImage image = transparentSquare(kArrowImageSize, pixelRatio);
    // Five rows high, widening by a pixel on each side per row from the centre column. Each
    // side crosses the middle of every row on a pixel boundary, so drawn without smoothing at
    // the layout's scale the rows are whole pixels, the staircase; finer pixels smooth them.
    constexpr qreal rows = 5;
    constexpr qreal centre = kArrowImageSize / 2.0;
    constexpr qreal top = (kArrowImageSize - rows) / 2;
    const qreal tip = direction == Qt::UpArrow ? top : top + rows;
    const qreal base = direction == Qt::UpArrow ? top + rows : top;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, pixelRatio > 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF{{centre, tip}, {centre + rows, base}, {centre - rows, base}});
    return image;
}
