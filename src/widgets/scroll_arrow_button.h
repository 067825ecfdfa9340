#pragma once

#include <QAbstractButton>

// The small button with a black triangle that scrolls a header's version
// buttons by one.
class ScrollArrowButton : public QAbstractButton {
    Q_OBJECT

public:
    ScrollArrowButton(Qt::ArrowType direction, QWidget* parent);

    Qt::ArrowType direction() const { return m_direction; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::ArrowType m_direction;
};
