/*
 * Switches a widget's text between a hover and a resting colour by rewriting its palette.
 */
#include "widgets/hover_colours.h"

#include <QPalette>
#include <QWidget>

namespace {

// Widget classes draw their text from different roles, so all three are set and compared together.
constexpr QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::ButtonText, QPalette::Text};

bool showsTextColour(const QWidget& widget, const QColor& colour)
{
    for (QPalette::ColorRole role : kTextRoles) {
        if (widget.palette().color(role) != colour)
            return false;
    }
    return true;
}

} // namespace

void SetTextColour(QWidget& widget, const QColor& colour)
{
    QPalette colours = widget.palette();
    // Given no group, setColor covers them all, so disabled text takes this colour too.
    for (QPalette::ColorRole role : kTextRoles)
        colours.setColor(role, colour);
    widget.setPalette(colours);
}

void HoverColours::setLeave(QWidget& widget, const QColor& colour)
{
    // The palette may have changed since, so the colour shown counts too.
    if (colour == m_leave && showsTextColour(widget, colour))
        return;
    // Kept for pointerLeft, and shown at once as well.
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
