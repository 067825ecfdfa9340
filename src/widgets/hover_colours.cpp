#include "widgets/hover_colours.h"

#include <QPalette>
#include <QWidget>

void setTextColour(QWidget& widget, const QColor& colour)
{
    QPalette colours = widget.palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        colours.setColor(role, colour);
    widget.setPalette(colours);
}

void HoverColours::setLeave(QWidget& widget, const QColor& colour)
{
    m_leave = colour;
    setTextColour(widget, colour);
}

void HoverColours::pointerEntered(QWidget& widget) const
{
    setTextColour(widget, m_enter);
}

void HoverColours::pointerLeft(QWidget& widget) const
{
    setTextColour(widget, m_leave);
}
