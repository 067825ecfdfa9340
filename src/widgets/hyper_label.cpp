#include "hyper_label.h"

#include "widget_accessibility.h"

#include <QMouseEvent>

THyperLabel::THyperLabel(QWidget* parent) : QLabel(parent)
{
    InstallWidgetAccessibility();
    setCursor(Qt::PointingHandCursor);
}

void THyperLabel::setColorEnter(const QColor& colour)
{
    m_colours.setEnter(colour);
}

void THyperLabel::setColorLeave(const QColor& colour)
{
    m_colours.setLeave(*this, colour);
}

void THyperLabel::enterEvent(QEnterEvent* event)
{
    m_colours.pointerEntered(*this);
    QLabel::enterEvent(event);
}

void THyperLabel::leaveEvent(QEvent* event)
{
    m_colours.pointerLeft(*this);
    QLabel::leaveEvent(event);
}

void THyperLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void THyperLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}
