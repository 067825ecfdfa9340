/*
 * Works out side bar geometry from plain numbers, without touching a widget.
 */
#include "widgets/accordion_layout.h"

#include <algorithm>

std::vector<QRect> AccordionRects(const QRect& area, int count, int openPosition, int titleHeight)
{
    std::vector<QRect> rects;
    if (count <= 0)
        return rects;
    openPosition = std::clamp(openPosition, 0, count - 1);
    // With height 300, four headers and titles of 20, the open one gets 300 - 60 = 240. It never
    // drops below titleHeight, so a short area overflows.
    const int openHeight = std::max(titleHeight, area.height() - (count - 1) * titleHeight);
    rects.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (i < openPosition)
            rects.emplace_back(area.left(), area.top() + i * titleHeight, area.width(), titleHeight);
        else if (i == openPosition)
            rects.emplace_back(area.left(), area.top() + i * titleHeight, area.width(), openHeight);
        else
            rects.emplace_back(area.left(), area.top() + openHeight + (i - 1) * titleHeight, area.width(),
                               titleHeight);
    }
    return rects;
}

int CentredLeft(int containerWidth, int itemWidth)
{
    const int spare = containerWidth - itemWidth;
    // Integer division truncates toward zero, so negatives are handled apart: spare -3 gives -2,
    // not -1.
    return spare >= 0 ? spare / 2 : -((1 - spare) / 2);
}
