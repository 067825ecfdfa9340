#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

// A flat, transparent push button with a round glyph left of its caption.
// At rest it shows a thin outline; under the pointer it rises, held down it
// sinks, and disabled it greys its glyph. Releasing a click returns every
// other such button of the same window to its resting look.
class TOffice97Button : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QFont HoverFont READ HoverFont WRITE setHoverFont)
    Q_PROPERTY(QColor HoverFontColor READ HoverFontColor WRITE setHoverFontColor)
    Q_PROPERTY(QColor ActiveColor READ ActiveColor WRITE setActiveColor)
    Q_PROPERTY(QColor InactiveColor READ InactiveColor WRITE setInactiveColor)
    Q_PROPERTY(QColor ActiveOutlineColor READ ActiveOutlineColor WRITE setActiveOutlineColor)
    Q_PROPERTY(bool ShowGlyph READ ShowGlyph WRITE setShowGlyph)
    Q_PROPERTY(bool Office2000Look READ Office2000Look WRITE setOffice2000Look)

public:
    enum class Look { Rest, Hover, Pressed, Disabled };

    explicit TOffice97Button(QWidget* parent = nullptr);

    QFont HoverFont() const { return m_hoverFont; }
    void setHoverFont(const QFont& font);
    // Caption colour under the pointer; the resting caption uses the palette.
    QColor HoverFontColor() const { return m_hoverFontColor; }
    void setHoverFontColor(const QColor& colour);
    QColor ActiveColor() const { return m_activeColor; }
    void setActiveColor(const QColor& colour);
    QColor InactiveColor() const { return m_inactiveColor; }
    void setInactiveColor(const QColor& colour);
    QColor ActiveOutlineColor() const { return m_activeOutlineColor; }
    void setActiveOutlineColor(const QColor& colour);
    bool ShowGlyph() const { return m_showGlyph; }
    void setShowGlyph(bool show);
    bool Office2000Look() const { return m_office2000Look; }
    void setOffice2000Look(bool on);

    // The look the button shows now.
    Look look() const;

    // Fixed, so that a caption changed at run time never resizes the button.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void returnOthersToRest();
    void paintOffice97Frame(QPainter& painter, Look look) const;
    void paintOffice2000Frame(QPainter& painter, Look look) const;
    QRect outlineRect() const;
    QRect captionArea() const;

    QFont m_hoverFont;
    QColor m_hoverFontColor{0x00, 0x00, 0x80};
    QColor m_activeColor{0x00, 0x00, 0x80};
    QColor m_inactiveColor{0x80, 0x80, 0x80};
    QColor m_activeOutlineColor{Qt::white};
    bool m_showGlyph = true;
    bool m_office2000Look = false;
    bool m_hovered = false;
    bool m_held = false;
};
