#pragma once

#include <QAbstractButton>
#include <QColor>

class TmxOutlookBarHeader;

// A version button inside a side-bar header: transparent, its caption in
// the widget font; raised under the pointer, sunken while held.
class TOutlookButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(Style ButtonStyle READ ButtonStyle WRITE setButtonStyle)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE setImageIndex)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

public:
    // Small: caption at the left, centred down. Large: caption centred
    // across, just above the bottom edge.
    enum Style { Small, Large };
    Q_ENUM(Style)

    explicit TOutlookButton(QWidget* parent = nullptr);

    Style ButtonStyle() const { return m_style; }
    void setButtonStyle(Style style);
    // Kept for the caller's bookkeeping; -1 means no image, and no image
    // list is attached, so nothing is drawn for it.
    int ImageIndex() const { return m_imageIndex; }
    void setImageIndex(int index);
    // While on, the button takes the size of its caption whenever its style,
    // font or image changes, or when adjustSize() is called; off keeps the
    // size it is given.
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    // Stored only: the button is transparent and shows the header behind it.
    QColor Color() const { return m_color; }
    void setColor(const QColor& colour);
    // The keyboard's highlight, set by the header: drawn as the pointer's raised look with
    // the focus mark inside it.
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void fitIfAutoSized();
    // The header it stands in; nullptr outside one.
    TmxOutlookBarHeader* header() const;

    Style m_style = Small;
    int m_imageIndex = -1;
    bool m_autoSize = true;
    QColor m_color;
    bool m_hovered = false;
    bool m_highlighted = false;
    // The size of the caption last measured, and that caption.
    mutable QSize m_captionSize;
    mutable QString m_measuredCaption;
};
