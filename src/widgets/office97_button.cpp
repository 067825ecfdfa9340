/*
 * Paints a push button in one of two frame styles and takes colours, font and glyph from a single
 * look. look() works that look out afresh at each paint from the enabled and down states of the
 * base class and from m_hovered and m_held, which the pointer handlers keep. QAbstractButton
 * tracks the down state and emits clicked; Return and Enter are handled here and call click().
 * Before a click by mouse release or by those two keys goes out, the other buttons of the window
 * lose their hover flag.
 */
#include "widgets/office97_button.h"

#include "widgets/focus_mark.h"
#include "widgets/painted_images.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The outline stands this far inside the button's edges.
constexpr int kOutlineInset = 2;
// Gap between the outline and the glyph, and between the glyph and the caption area.
constexpr int kGlyphIndent = 4;
constexpr int kGlyphGap = 2;

// Without a default label a compiler can warn about a Look added later but not handled here; such
// a value would get the disabled glyph.
GlyphLook glyphLookFor(TOffice97Button::Look look)
{
    switch (look) {
    case TOffice97Button::Look::Rest:
        return GlyphLook::Rest;
    case TOffice97Button::Look::Hover:
        return GlyphLook::Hover;
    case TOffice97Button::Look::Pressed:
        return GlyphLook::Pressed;
    case TOffice97Button::Look::Disabled:
        break;
    }
    return GlyphLook::Disabled;
}

} // namespace

TOffice97Button::TOffice97Button(QWidget* parent) : QAbstractButton(parent)
{
    // Copied once, at construction: a later setFont() changes the resting caption only, and the
    // hover font has to be set separately.
    m_hoverFont = font();
    m_hoverFont.setBold(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void TOffice97Button::setHoverFont(const QFont& font)
{
    // This setter and those below return early on an unchanged value, which saves a repaint.
    if (font == m_hoverFont)
        return;
    m_hoverFont = font;
    update();
}

void TOffice97Button::setHoverFontColor(const QColor& colour)
{
    if (colour == m_hoverFontColor)
        return;
    m_hoverFontColor = colour;
    update();
}

void TOffice97Button::setActiveColor(const QColor& colour)
{
    if (colour == m_activeColor)
        return;
    m_activeColor = colour;
    update();
}

void TOffice97Button::setInactiveColor(const QColor& colour)
{
    if (colour == m_inactiveColor)
        return;
    m_inactiveColor = colour;
    update();
}

void TOffice97Button::setActiveOutlineColor(const QColor& colour)
{
    if (colour == m_activeOutlineColor)
        return;
    m_activeOutlineColor = colour;
    update();
}

void TOffice97Button::setShowGlyph(bool show)
{
    if (show == m_showGlyph)
        return;
    m_showGlyph = show;
    update();
}

void TOffice97Button::setOffice2000Look(bool on)
{
    if (on == m_office2000Look)
        return;
    m_office2000Look = on;
    update();
}

// The order of the tests is the priority: disabled beats down, and down beats hover. A button
// pressed and then dragged off is no longer down but still held, so it falls through to Rest.
TOffice97Button::Look TOffice97Button::look() const
{
    if (!isEnabled())
        return Look::Disabled;
    if (isDown())
        return Look::Pressed;
    // Held but dragged off: the button rests until the pointer comes back.
    if (m_hovered && !m_held)
        return Look::Hover;
    return Look::Rest;
}

QSize TOffice97Button::sizeHint() const
{
    return {75, 23};
}

// At the hinted size of 75 by 23 the outline spans x 2 to 72 and y 2 to 20. The inset must stay at
// least 1, because paintOffice97Frame() draws a second line one pixel outside this rectangle.
QRect TOffice97Button::outlineRect() const
{
    return rect().adjusted(kOutlineInset, kOutlineInset, -kOutlineInset, -kOutlineInset);
}

// The area inside the outline, at 75 by 23 x 3 to 71 and y 3 to 19; a shown glyph moves only its
// left edge, so the caption is centred in what remains to the right.
QRect TOffice97Button::captionArea() const
{
    const QRect inner = outlineRect().adjusted(1, 1, -1, -1);
    if (!m_showGlyph)
        return inner;
    const int left = outlineRect().left() + kGlyphIndent + kGlyphSize + kGlyphGap;
    return QRect(QPoint(left, inner.top()), inner.bottomRight());
}

void TOffice97Button::paintOffice97Frame(QPainter& painter, Look look) const
{
    const QRect outline = outlineRect();
    const bool active = look == Look::Hover || look == Look::Pressed;
    const QColor outlineColour = active ? m_activeColor : m_inactiveColor;
    // Cut corners: each side stops one pixel short of the corner.
    painter.fillRect(QRect(outline.left() + 1, outline.top(), outline.width() - 2, 1), outlineColour);
    painter.fillRect(QRect(outline.left() + 1, outline.bottom(), outline.width() - 2, 1), outlineColour);
    painter.fillRect(QRect(outline.left(), outline.top() + 1, 1, outline.height() - 2), outlineColour);
    painter.fillRect(QRect(outline.right(), outline.top() + 1, 1, outline.height() - 2), outlineColour);
    if (!active)
        return;

    const bool raised = look == Look::Hover;
    // The second line thickens the outline towards the top left when raised and towards the bottom
    // right when sunk, so the button seems to move although the outline stays put.
    const int outerX = raised ? outline.left() - 1 : outline.right() + 1;
    const int outerY = raised ? outline.top() - 1 : outline.bottom() + 1;
    painter.fillRect(QRect(outline.left() + 1, outerY, outline.width() - 2, 1), m_activeColor);
    painter.fillRect(QRect(outerX, outline.top() + 1, 1, outline.height() - 2), m_activeColor);

    const QColor highlight = m_activeOutlineColor;
    // darker(150) divides the brightness by 1.5: the default white, 255, gives a shading of 170.
    const QColor shading = m_activeOutlineColor.darker(150);
    const QRect inside = outline.adjusted(1, 1, -1, -1);
    const int top = inside.top(), left = inside.left();
    const int bottom = inside.bottom(), right = inside.right();
    const QColor& topLeft = raised ? highlight : shading;
    const QColor& bottomRight = raised ? shading : highlight;
    painter.fillRect(QRect(left, bottom, inside.width(), 1), bottomRight);
    painter.fillRect(QRect(right, top, 1, inside.height()), bottomRight);
    // The top and left lines stop one pixel short, which leaves the top-right and bottom-left
    // corner pixels in the bottom-right colour.
    painter.fillRect(QRect(left, top, inside.width() - 1, 1), topLeft);
    painter.fillRect(QRect(left, top, 1, inside.height() - 1), topLeft);
}

// At rest and disabled this style has no frame at all, only glyph and caption.
void TOffice97Button::paintOffice2000Frame(QPainter& painter, Look look) const
{
    if (look != Look::Hover && look != Look::Pressed)
        return;
    const QRect outline = outlineRect();
    const QColor fill = look == Look::Pressed ? m_activeOutlineColor.darker(115) : m_activeOutlineColor;
    painter.fillRect(outline, fill);
    painter.setPen(m_activeColor);
    painter.setBrush(Qt::NoBrush);
    // drawRect() with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // hence the -1: a 71 wide outline is drawn from a 70 wide rectangle.
    painter.drawRect(outline.adjusted(0, 0, -1, -1));
}

void TOffice97Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look now = look();
    if (m_office2000Look)
        paintOffice2000Frame(painter, now);
    else
        paintOffice97Frame(painter, now);

    // Glyph and caption shift together while pressed; the frame does not.
    const QPoint shift = now == Look::Pressed ? QPoint(1, 1) : QPoint(0, 0);
    if (m_showGlyph) {
        const QPoint glyphAt(outlineRect().left() + kGlyphIndent, (height() - kGlyphSize) / 2);
        painter.drawImage(glyphAt + shift, PushButtonGlyph(glyphLookFor(now), TargetPixelRatio(painter)));
    }

    const bool hot = now == Look::Hover || now == Look::Pressed;
    QColor captionColour = palette().color(foregroundRole());
    if (hot)
        captionColour = m_hoverFontColor;
    else if (now == Look::Disabled)
        captionColour = m_inactiveColor;
    // The font set here is also the one fontMetrics() measures for the focus box, so the box fits
    // the hover caption too.
    painter.setFont(hot ? m_hoverFont : font());
    painter.setPen(captionColour);
    const QRect area = captionArea().translated(shift);
    constexpr int alignment = Qt::AlignCenter | Qt::TextSingleLine;
    painter.drawText(area, alignment, text());

    if (hasFocus()) {
        const QRect textBox = painter.fontMetrics().boundingRect(area, alignment, text());
        // A caption wider than its area would carry the dotted box across the frame; the limit
        // keeps it clear of the outline and the bevel line inside it.
        const QRect limit = outlineRect().adjusted(2, 2, -2, -2);
        DrawDottedRect(painter, textBox.adjusted(-2, -1, 2, 1).intersected(limit), captionColour);
    }
}

void TOffice97Button::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TOffice97Button::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TOffice97Button::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        // Stays set while the pointer is dragged off, when the base class drops the down state;
        // look() needs both to tell that case from plain hovering.
        m_held = true;
    }
    QAbstractButton::mousePressEvent(event);
}

void TOffice97Button::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_held = false;
        // Tested before the base call, which clears the down state. That call also runs the slots
        // of clicked, so it comes last and nothing of this button is used after it.
        if (isDown() && hitButton(event->position().toPoint()))
            returnOthersToRest();
        update();
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void TOffice97Button::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Holding the key down must not repeat the action.
        if (!event->isAutoRepeat()) {
            returnOthersToRest();
            click();
        }
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TOffice97Button::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
    QAbstractButton::changeEvent(event);
}

// Clears only the hover flag, in buttons at any depth below the window; the next enter event sets
// it again. This button is skipped because the pointer may still be over it.
void TOffice97Button::returnOthersToRest()
{
    const auto buttons = window()->findChildren<TOffice97Button*>();
    for (TOffice97Button* other : buttons) {
        if (other == this || !other->m_hovered)
            continue;
        other->m_hovered = false;
        other->update();
    }
}
