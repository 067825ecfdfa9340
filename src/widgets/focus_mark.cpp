/*
 * Draws the dotted focus frame and remembers whether focus came by keyboard.
 */
#include "widgets/focus_mark.h"

#include <QBrush>
#include <QPainter>

namespace {

bool passing(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

void DrawDottedRect(QPainter& painter, const QRect& rect, const QColor& colour)
{
    const QBrush dots(colour, Qt::Dense4Pattern);
    // Anchors the pattern to the rectangle's corner, so the dots fall alike wherever it stands.
    painter.setBrushOrigin(rect.topLeft());
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), dots);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), dots);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), dots);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), dots);
}

void KeyboardFocus::focusIn(Qt::FocusReason reason)
{
    // Window switches and popups keep the earlier answer: focus gained by Tab still counts as
    // keyboard focus after the window is reactivated.
    if (!passing(reason))
        m_fromKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason;
}

void KeyboardFocus::focusOut(Qt::FocusReason reason)
{
    if (!passing(reason))
        m_fromKeyboard = false;
}
