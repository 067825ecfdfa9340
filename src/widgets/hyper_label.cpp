/*
 * Turns a label into a link that works by mouse and keyboard. Pointer events switch the text
 * between the two stored colours; a left press and release, or Return, Enter or Space, ends in
 * clicked. Focus events record how the focus came, and paintEvent() reads that record to decide on
 * the dotted mark.
 */
#include "widgets/hyper_label.h"

#include "widgets/widget_accessibility.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

THyperLabel::THyperLabel(QWidget* parent) : QLabel(parent)
{
    InstallWidgetAccessibility();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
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
        // Accepting the press stops it from going on to the parent, and Qt then sends this label
        // the release even when the pointer has left it.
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
        // The release may lie outside, since the press grabbed the mouse; letting go there drops
        // the click.
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void THyperLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        // Holding the key down must not open the address again and again.
        if (!event->isAutoRepeat())
            emit clicked();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void THyperLabel::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus.focusIn(event->reason());
    update();
    QLabel::focusInEvent(event);
}

void THyperLabel::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus.focusOut(event->reason());
    update();
    QLabel::focusOutEvent(event);
}

void THyperLabel::paintEvent(QPaintEvent* event)
{
    // The text is painted first, so the mark lies over it.
    QLabel::paintEvent(event);
    if (hasFocus() && m_keyboardFocus.fromKeyboard()) {
        // Black: the link's own pale colour would hardly show on the panel it rests on.
        QPainter painter(this);
        DrawDottedRect(painter, rect(), Qt::black);
    }
}
