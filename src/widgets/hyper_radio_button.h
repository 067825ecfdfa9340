#pragma once

#include "hover_colours.h"

#include <QRadioButton>

// A radio button whose caption colour follows the pointer, with a hand
// cursor; selection and grouping are the standard ones, and its whole box
// takes the click, not only its circle and caption.
class THyperRadioButton : public QRadioButton {
    Q_OBJECT
    Q_PROPERTY(QColor ColorEnter READ ColorEnter WRITE setColorEnter)
    Q_PROPERTY(QColor ColorLeave READ ColorLeave WRITE setColorLeave)

public:
    explicit THyperRadioButton(QWidget* parent = nullptr);

    QColor ColorEnter() const { return m_colours.enter(); }
    void setColorEnter(const QColor& colour);
    QColor ColorLeave() const { return m_colours.leave(); }
    void setColorLeave(const QColor& colour);

protected:
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    HoverColours m_colours;
};
