#pragma once

#include <QColor>
#include <QRect>
#include <Qt>

class QPainter;

// A 1-pixel frame of alternating pixels around rect, the classic focus mark.
void DrawDottedRect(QPainter& painter, const QRect& rect, const QColor& colour);

// Whether a control's focus came from the keyboard, as the classic look shows a focus mark
// only then: Tab, Backtab or a shortcut brought it; a click, or focus given by the program,
// did not. The window going inactive and back, or a popup over it, leaves it as it was.
class KeyboardFocus {
public:
    void focusIn(Qt::FocusReason reason);
    void focusOut(Qt::FocusReason reason);
    bool fromKeyboard() const { return m_fromKeyboard; }

private:
    bool m_fromKeyboard = false;
};
