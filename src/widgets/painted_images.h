#pragma once

#include <QImage>
#include <Qt>

// The small images the widgets show, drawn in code so that no image file
// has to ship with them.

enum class GlyphLook { Rest, Hover, Pressed, Disabled };

inline constexpr int glyphSize = 10;
inline constexpr int arrowImageSize = 15;

// The push button's round mark, glyphSize square, transparent around the disc.
QImage pushButtonGlyph(GlyphLook look);

// A black triangle centred in an arrowImageSize square; Qt::UpArrow or
// Qt::DownArrow.
QImage scrollArrowImage(Qt::ArrowType direction);
