#pragma once

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QPoint>
#include <QWidget>

// The offscreen platform makes no hover events, so tests send them themselves.
inline void SendEnter(QWidget* widget, QPoint at = {5, 5})
{
    QEnterEvent enter(at, at, widget->mapToGlobal(QPointF(at)));
    QCoreApplication::sendEvent(widget, &enter);
}

inline void SendLeave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}
