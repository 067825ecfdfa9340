#include "hover_colours.h"

#include <QPalette>
#include <QWidget>

void SetTextColour(QWidget& widget, const QColor& colour)
{
    QPalette colours = widget.palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        colours.setColor(role, colour);
    widget.setPalette(colours);
}

void HoverColours::setLeave(QWidget& widget, const QColor& colour)
{
    // The palette may have changed since, so the colour shown counts too.
    if (colour == m_leave && widget.palette().color(QPalette::WindowText) == colour)
        return;
    m_leave = colour;
    SetTextColour(widget, colour);
}

void HoverColours::pointerEntered(QWidget& widget) const
{
    SetTextColour(widget, m_enter);
}

void HoverColours::pointerLeft(QWidget& widget) const
{
    SetTextColour(widget, m_leave);
}
