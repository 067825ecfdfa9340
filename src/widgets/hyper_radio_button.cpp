#include "hyper_radio_button.h"

THyperRadioButton::THyperRadioButton(QWidget* parent) : QRadioButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void THyperRadioButton::setColorEnter(const QColor& colour)
{
    m_colours.setEnter(colour);
}

void THyperRadioButton::setColorLeave(const QColor& colour)
{
    m_colours.setLeave(*this, colour);
}

bool THyperRadioButton::hitButton(const QPoint& position) const
{
    // The box shows the hand cursor and the hover colour all over, so all of it selects.
    return rect().contains(position);
}

void THyperRadioButton::enterEvent(QEnterEvent* event)
{
    m_colours.pointerEntered(*this);
    QRadioButton::enterEvent(event);
}

void THyperRadioButton::leaveEvent(QEvent* event)
{
    m_colours.pointerLeft(*this);
    QRadioButton::leaveEvent(event);
}
