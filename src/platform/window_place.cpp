#include "platform/window_place.h"

#include <algorithm>

namespace platform {

namespace {

// The start of a span of `length` moved only as far as needed into [from, from + room).
int fittedStart(int start, int length, int from, int room)
{
    if (length >= room)
        return from;
    return std::clamp(start, from, from + room - length);
}

} // namespace

QPoint FittedOnArea(const QRect& window, const QRect& area)
{
    return {fittedStart(window.x(), window.width(), area.x(), area.width()),
            fittedStart(window.y(), window.height(), area.y(), area.height())};
}

QPoint OpeningPlace(const QRect& window, const QRect& area, const QList<QPoint>& taken)
{
    const QPoint wanted = FittedOnArea(window, area);
    // One more place than there are open windows: one of them is free, unless fitting folds
    // places together.
    for (qsizetype step = 0; step <= taken.size(); ++step) {
        const QPoint place = FittedOnArea(window.translated(kCascadeStep * int(step)), area);
        if (!taken.contains(place))
            return place;
    }
    return wanted;
}

} // namespace platform
