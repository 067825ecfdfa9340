/*
 * Draws a caption-only push button with a raised edge under the pointer or the keyboard highlight
 * and a sunken one while pressed. Its preferred size is measured from the caption and kept until
 * the text or font changes; with auto-size on, the button takes that size. Resizes and moves are
 * reported to the parent when that is a TmxOutlookBarHeader, which then decides whether buttons
 * must be placed again.
 */
#include "widgets/outlook_button.h"

#include "widgets/bevel.h"
#include "widgets/focus_mark.h"
#include "widgets/outlook_bar_header.h"
#include "widgets/widget_accessibility.h"

#include <QEvent>
#include <QPainter>

namespace {

// The caption's distance from the bottom edge in the large style, and from
// the left edge in the small one.
constexpr int kCaptionMargin = 2;
constexpr int kSmallCaptionIndent = 4;

} // namespace

TOutlookButton::TOutlookButton(QWidget* parent) : QAbstractButton(parent)
{
    InstallWidgetAccessibility();
    setCursor(Qt::PointingHandCursor);
    // Focus stays with the header, which handles the keys; losing it would clear the highlight.
    setFocusPolicy(Qt::NoFocus);
}

void TOutlookButton::setButtonStyle(Style style)
{
    if (style == m_style)
        return;
    m_style = style;
    fitIfAutoSized();
    update();
}

void TOutlookButton::setImageIndex(int index)
{
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    fitIfAutoSized();
}

void TOutlookButton::setAutoSize(bool on)
{
    if (on == m_autoSize)
        return;
    m_autoSize = on;
    fitIfAutoSized();
}

void TOutlookButton::setColor(const QColor& colour)
{
    if (colour == m_color)
        return;
    m_color = colour;
}

// The header's highlight() clears the old button before setting a new one, so one at most is lit
// in a header.
void TOutlookButton::setHighlighted(bool on)
{
    if (on == m_highlighted)
        return;
    m_highlighted = on;
    update();
}

QSize TOutlookButton::sizeHint() const
{
    // Measuring the caption shapes its text, the dearest part of adding a button; a catalogue
    // of thousands asks for each size several times while the button is set up.
    if (!m_captionSize.isValid() || m_measuredCaption != text()) {
        const QFontMetrics metrics = fontMetrics();
        // A caption 60 wide in a font 15 high gives 60 + 2 * 4 = 68 by 15 + 2 * 2 = 19.
        m_captionSize = {metrics.horizontalAdvance(text()) + 2 * kSmallCaptionIndent,
                         metrics.height() + 2 * kCaptionMargin};
        // setText() is not virtual, so a new caption is noticed by comparing it with the one last
        // measured.
        m_measuredCaption = text();
    }
    return m_captionSize;
}

void TOutlookButton::fitIfAutoSized()
{
    if (m_autoSize)
        adjustSize();
}

void TOutlookButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    QPoint shift(0, 0);
    // Pressed is tested first, so it wins over hover and highlight.
    if (isDown()) {
        DrawEdge(painter, rect(), colours.color(QPalette::Dark), colours.color(QPalette::Light));
        shift = QPoint(1, 1);
    } else if (m_hovered || m_highlighted) {
        DrawEdge(painter, rect(), colours.color(QPalette::Light), colours.color(QPalette::Dark));
    }

    painter.setPen(colours.color(QPalette::WindowText));
    const int textHeight = fontMetrics().height();
    QRect box;
    int alignment = Qt::TextSingleLine;
    if (m_style == Large) {
        // With height 40 and text 15 high, the caption starts at 40 - 15 - 2 = 23.
        box = QRect(0, height() - textHeight - kCaptionMargin, width(), textHeight);
        alignment |= Qt::AlignHCenter | Qt::AlignTop;
    } else {
        box = rect().adjusted(kSmallCaptionIndent, 0, 0, 0);
        alignment |= Qt::AlignLeft | Qt::AlignVCenter;
    }
    painter.drawText(box.translated(shift), alignment, text());
    // Only the keys give a highlight, so it always shows where they are.
    if (m_highlighted)
        DrawDottedRect(painter, rect().adjusted(1, 1, -1, -1), colours.color(QPalette::WindowText));
}

void TOutlookButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TOutlookButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TOutlookButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // The kept size is checked against the text alone, so it must be dropped before fitting,
        // or the old font's size would be used again.
        m_captionSize = QSize();
        fitIfAutoSized();
    }
    QAbstractButton::changeEvent(event);
}

TmxOutlookBarHeader* TOutlookButton::header() const
{
    return qobject_cast<TmxOutlookBarHeader*>(parentWidget());
}

void TOutlookButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    if (TmxOutlookBarHeader* owner = header())
        owner->buttonResized(this);
}

// Moves the header makes while placing are ignored there through m_placing; otherwise each layout
// would request another.
void TOutlookButton::moveEvent(QMoveEvent* event)
{
    QAbstractButton::moveEvent(event);
    if (TmxOutlookBarHeader* owner = header())
        owner->buttonMoved(this);
}
