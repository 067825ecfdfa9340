#pragma once

#include "focus_mark.h"
#include "hover_colours.h"

#include <QLabel>

// A label whose text colour follows the pointer, with a hand cursor and a
// click signal: a link. Tab reaches it, and Enter or Space clicks it; while
// the keyboard brought it the focus it shows the classic dotted focus mark.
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
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HoverColours m_colours;
    bool m_pressed = false;
    KeyboardFocus m_keyboardFocus;
};
