#pragma once

// Inside widgets: other modules use its public headers.
#ifndef QUORLIN_INSIDE_WIDGETS
#error "widgets/bevel.h is inside widgets"
#endif

#include <QColor>
#include <QRect>

class QPainter;

// A 1-pixel edge around rect: topLeft along the top and left sides,
// bottomRight along the bottom and right sides. Swapping the two colours
// turns a raised edge into a sunken one.
void DrawEdge(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight);
