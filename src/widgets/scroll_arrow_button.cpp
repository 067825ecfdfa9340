/*
 * Paints a small button with an edge and a triangle, both following whether it is held down. It
 * scrolls nothing itself: a click is reported through the signals of QAbstractButton.
 */
#include "widgets/scroll_arrow_button.h"

#include "widgets/bevel.h"
#include "widgets/painted_images.h"

#include <QPainter>

ScrollArrowButton::ScrollArrowButton(Qt::ArrowType direction, QWidget* parent)
    : QAbstractButton(parent), m_direction(direction)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // The button shows only a triangle; a screen reader says what it does instead.
    const bool up = direction == Qt::UpArrow;
    setAccessibleName(up ? QStringLiteral("Scroll up") : QStringLiteral("Scroll down"));
    setAccessibleDescription(up ? QStringLiteral("Brings back the button hidden at the top")
                                : QStringLiteral("Hides the top button to show one more below"));
    // Sets the starting size, 15 + 2 = 17 pixels each way, without needing a layout.
    resize(sizeHint());
}

QSize ScrollArrowButton::sizeHint() const
{
    // The image inside a 1-pixel edge.
    return {kArrowImageSize + 2, kArrowImageSize + 2};
}

void ScrollArrowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Button));
    const bool down = isDown();
    DrawEdge(painter, rect(), colours.color(down ? QPalette::Dark : QPalette::Light),
             colours.color(down ? QPalette::Light : QPalette::Dark));
    // Held down, the 15-pixel image covers pixels 2 to 16 and so overlaps the right and bottom
    // edge; its margins there are transparent, so the edge stays visible.
    const QPoint at = down ? QPoint(2, 2) : QPoint(1, 1);
    painter.drawImage(at, ScrollArrowImage(m_direction, TargetPixelRatio(painter)));
}
