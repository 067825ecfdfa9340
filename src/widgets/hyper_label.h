#pragma once

#include "hover_colours.h"

#include <QLabel>

// A label whose text colour follows the pointer, with a hand cursor and a
// click signal: a link.
class THyperLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor ColorEnter READ ColorEnter WRITE setColorEnter)
    Q_PROPERTY(QColor ColorLeave READ ColorLeave WRITE setColorLeave)

public:
    explicit THyperLabel(QWidget* parent = nullptr);

    QColor ColorEnter() const { return m_colours.enter(); }
    void setColorEnter(const QColor& colour);
    QColor ColorLeave() const { return m_colours.leave(); }
    void setColorLeave(const QColor& colour);

signals:
    // A left press and release over the label.
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HoverColours m_colours;
    bool m_pressed = false;
};
