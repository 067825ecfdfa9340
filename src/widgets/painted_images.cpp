#include "painted_images.h"

#include <QPainter>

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

QImage drawGlyph(GlyphLook look)
{
    QImage image(glyphSize, glyphSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const GlyphColours colours = coloursFor(look);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colours.rim, 1.0));
    painter.setBrush(colours.disc);
    painter.drawEllipse(QRectF(0.5, 0.5, glyphSize - 1.0, glyphSize - 1.0));
    // A small light spot up and left gives the disc its roundness.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawEllipse(QRectF(2.5, 2.5, 3.0, 3.0));
    return image;
}

} // namespace

QImage pushButtonGlyph(GlyphLook look)
{
    static const QImage glyphs[] = {drawGlyph(GlyphLook::Rest), drawGlyph(GlyphLook::Hover),
                                    drawGlyph(GlyphLook::Pressed),
                                    drawGlyph(GlyphLook::Disabled)};
    return glyphs[static_cast<int>(look)];
}

QImage scrollArrowImage(Qt::ArrowType direction)
{
    QImage image(arrowImageSize, arrowImageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Five rows, one to nine pixels wide, around the centre column.
    constexpr int centre = arrowImageSize / 2;
    constexpr int rows = 5;
    constexpr int firstRow = (arrowImageSize - rows) / 2;
    for (int k = 0; k < rows; ++k) {
        const int y = direction == Qt::UpArrow ? firstRow + k : firstRow + rows - 1 - k;
        for (int x = centre - k; x <= centre + k; ++x)
            image.setPixelColor(x, y, Qt::black);
    }
    return image;
}
