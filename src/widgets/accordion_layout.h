#pragma once

// Inside widgets: other modules use its public headers.
#ifndef QUORLIN_INSIDE_WIDGETS
#error "widgets/accordion_layout.h is inside widgets"
#endif

#include <QRect>
#include <QSize>

#include <vector>

// Where the headers of the side bar stand: count headers fill area, the
// open one (at openPosition) takes the height the others' title buttons
// leave; those before it stack from the top, those after it from the bottom.
std::vector<QRect> AccordionRects(const QRect& area, int count, int openPosition, int titleHeight);

// Vertical gap between two buttons inside a header, and between the title
// button and the first of them.
inline constexpr int kHeaderButtonGap = 2;

// Left edge that centres an item across a container, rounded down.
int CentredLeft(int containerWidth, int itemWidth);
