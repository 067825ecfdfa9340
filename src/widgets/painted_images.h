#pragma once

#include <QImage>
#include <Qt>

class QPainter;

// The small images the widgets show, drawn in code so that no image file
// has to ship with them. Each is drawn for the pixel ratio of the device it
// goes to, so that on a scaled screen its edges are as fine as the text
// beside it; sizes are in the layout's pixels.

enum class GlyphLook { Rest, Hover, Pressed, Disabled };

inline constexpr int kGlyphSize = 10;
inline constexpr int kArrowImageSize = 15;

// The pixel ratio of the device a painter draws on. A widget's painter may be
// redirected (into a backing store, or an image by QWidget::render), and then
// the widget it was opened on does not tell.
qreal TargetPixelRatio(const QPainter& painter);

// The push button's round mark, kGlyphSize square, transparent around the disc.
QImage PushButtonGlyph(GlyphLook look, qreal pixelRatio);

// A black triangle centred in an kArrowImageSize square; Qt::UpArrow or
// Qt::DownArrow. At a pixel ratio of 1 it is a crisp staircase, five rows
// one to nine pixels wide.
QImage ScrollArrowImage(Qt::ArrowType direction, qreal pixelRatio);
