#pragma once

#include <QColor>

class QWidget;

// The two text colours of a control that follows the pointer: entering
// shows the enter colour, leaving the leave colour. Setting the leave
// colour shows it at once, unless it is the one set and shown already;
// setting the enter colour only stores it.
class HoverColours {
public:
    QColor enter() const { return m_enter; }
    QColor leave() const { return m_leave; }
    void setEnter(const QColor& colour) { m_enter = colour; }
    void setLeave(QWidget& widget, const QColor& colour);
    void pointerEntered(QWidget& widget) const;
    void pointerLeft(QWidget& widget) const;

private:
    QColor m_enter{Qt::black};
    QColor m_leave{Qt::black};
};

// Makes every text role the widget may paint with (labels, buttons, edits)
// the given colour.
void SetTextColour(QWidget& widget, const QColor& colour);
