#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window opens: at its stored place, moved onto the screen and off the other windows of
// the application that are open there. Plain geometry, in the desktop's device-independent
// pixels, those a window's pos() is given in.
namespace platform {

// From one open window to the next: down and to the right, about a title bar's height.
inline constexpr QPoint kCascadeStep{30, 30};

// The top left corner of `window` moved only as far as needed for all of it to lie on `area`.
// Where it is wider or taller than the area, its left or top edge is the area's, so that the
// title bar stays in reach.
QPoint FittedOnArea(const QRect& window, const QRect& area);

// Where `window`, wanted at its place, opens on `area` while open windows stand at `taken`: of
// the wanted place and the places a cascade step after step on from it, each fitted on the area,
// the first that no open window takes. Where all are taken (an area too small to step on), the
// wanted place fitted.
QPoint OpeningPlace(const QRect& window, const QRect& area, const QList<QPoint>& taken);

} // namespace platform
