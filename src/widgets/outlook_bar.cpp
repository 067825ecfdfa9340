/*
 * Stacks headers as an accordion with one of them open. headers() is the common source: a cached
 * list of the direct child headers sorted by HeaderIndex, rebuilt on the first read after
 * childEvent() or headerOrderChanged() marks it stale. layoutHeaders() turns that list, the open
 * header and the title height into rectangles through AccordionRects() and applies them. The focus
 * may rest on the bar itself, and Up and Down then open the neighbouring header, whose title shows
 * the focus mark for the bar.
 */
#include "widgets/outlook_bar.h"

#include "widgets/accordion_layout.h"
#include "widgets/outlook_bar_header.h"
#include "widgets/widget_accessibility.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Besides the border, the headers leave this strip of the bar's colour
// along its right and bottom edges; their top-left corner stays just inside
// the border.
constexpr int kHeaderStrip = 2;

} // namespace

TmxOutlookBar::TmxOutlookBar(QWidget* parent) : QWidget(parent)
{
    InstallWidgetAccessibility();
    // Colours and fonts are copied once here, so later palette or font changes of the bar do not
    // reach them.
    m_color = palette().color(QPalette::Button);
    m_headerColor = m_color;
    m_headerFont = font();
    m_highlightFont = font();
    m_highlightFont.setBold(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TmxOutlookBar::setBorderWidth(int width)
{
    // Limited before the comparison, so that -5 on a border of 0 counts as no change.
    width = std::max(0, width);
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    layoutHeaders();
    update();
}

void TmxOutlookBar::setColor(const QColor& colour)
{
    if (colour == m_color)
        return;
    m_color = colour;
    update();
}

void TmxOutlookBar::setHeaderHeight(int height)
{
    height = std::max(1, height);
    if (height == m_headerHeight)
        return;
    m_headerHeight = height;
    layoutHeaders();
    // layoutHeaders() skips a header whose rectangle stays the same, yet its title edge has moved
    // and its buttons must follow, so each one is arranged here as well.
    for (TmxOutlookBarHeader* each : headers()) {
        each->arrange();
        each->update();
    }
}

void TmxOutlookBar::setButtonDown(bool on)
{
    if (on == m_buttonDown)
        return;
    m_buttonDown = on;
    restyleHeaders();
}

void TmxOutlookBar::setCommonStyle(bool on)
{
    if (on == m_commonStyle)
        return;
    m_commonStyle = on;
    restyleHeaders();
}

void TmxOutlookBar::setHeaderColor(const QColor& colour)
{
    if (colour == m_headerColor)
        return;
    m_headerColor = colour;
    restyleHeaders();
}

void TmxOutlookBar::setHeaderFont(const QFont& font)
{
    if (font == m_headerFont)
        return;
    m_headerFont = font;
    restyleHeaders();
}

void TmxOutlookBar::setHighlightFont(const QFont& font)
{
    if (font == m_highlightFont)
        return;
    m_highlightFont = font;
    restyleHeaders();
}

void TmxOutlookBar::restyleHeaders()
{
    for (TmxOutlookBarHeader* each : headers())
        each->update(each->titleRect());
}

// The returned reference is to the cache itself: a rebuild during a loop over it would invalidate
// the iterators, so the list must not be marked stale and read again inside one.
const std::vector<TmxOutlookBarHeader*>& TmxOutlookBar::headers() const
{
    if (m_headersStale) {
        const auto found = findChildren<TmxOutlookBarHeader*>(Qt::FindDirectChildrenOnly);
        m_headers.assign(found.begin(), found.end());
        // The sort is stable, so headers with equal HeaderIndex keep the order of the child list.
        std::stable_sort(m_headers.begin(), m_headers.end(),
                         [](const TmxOutlookBarHeader* a, const TmxOutlookBarHeader* b) {
                             return a->HeaderIndex() < b->HeaderIndex();
                         });
        m_headersStale = false;
        // The tab chain follows the list, but a const read should not change it; layoutHeaders()
        // does so later.
        m_tabOrderStale = true;
    }
    return m_headers;
}

// Gives -1 for nullptr and for a header that is not a direct child of this bar.
int TmxOutlookBar::positionOf(const TmxOutlookBarHeader* header) const
{
    const auto& all = headers();
    const auto found = std::find(all.begin(), all.end(), header);
    return found == all.end() ? -1 : static_cast<int>(found - all.begin());
}

int TmxOutlookBar::headerCount() const
{
    return static_cast<int>(headers().size());
}

TmxOutlookBarHeader* TmxOutlookBar::header(int index) const
{
    if (index < 0 || index >= headerCount())
        return nullptr;
    return headers()[static_cast<std::size_t>(index)];
}

// m_active empties itself when its header is deleted, and the position test catches one moved to
// another parent. Both cases fall back to the first header, or to nullptr in an empty bar.
TmxOutlookBarHeader* TmxOutlookBar::ActiveHeader() const
{
    if (m_active && positionOf(m_active) >= 0)
        return m_active;
    return header(0);
}

void TmxOutlookBar::setActiveHeader(TmxOutlookBarHeader* header)
{
    if (header && positionOf(header) < 0)
        return;
    // What counts is the header shown open, not m_active: naming the first header while it is open
    // by default stores it but emits nothing. Passing nullptr goes back to the first header. Past
    // the comparison both pointers are set, since an empty bar gives nullptr twice.
    TmxOutlookBarHeader* before = ActiveHeader();
    m_active = header;
    TmxOutlookBarHeader* now = ActiveHeader();
    if (now == before)
        return;
    // The layout comes before the notices and the signal, so listeners find the new geometry.
    layoutHeaders();
    NotifyExpandedChanged(before);
    NotifyExpandedChanged(now);
    // With the keys on the bar or on the header, the header just opened is what a screen
    // reader speaks next.
    if (now && (hasFocus() || now->hasFocus()))
        NotifyAccessible(now, QAccessible::Focus);
    emit activeHeaderChanged(now);
}

void TmxOutlookBar::headerOrderChanged()
{
    m_headersStale = true;
    layoutHeaders();
}

// With a border of 1, a bar of 100 by 300 gives 96 by 296 at (1, 1): three pixels stay free on the
// right and at the bottom, one on the left and at the top.
QRect TmxOutlookBar::headerArea() const
{
    return QRect(m_borderWidth, m_borderWidth, width() - 2 * m_borderWidth - kHeaderStrip,
                 height() - 2 * m_borderWidth - kHeaderStrip);
}

void TmxOutlookBar::layoutHeaders()
{
    // Must be read before the tab order test, because a rebuild in headers() is what sets that
    // flag.
    const auto& all = headers();
    if (m_tabOrderStale) {
        QWidget* previous = this;
        for (TmxOutlookBarHeader* each : all) {
            QWidget::setTabOrder(previous, each);
            previous = each;
        }
        m_tabOrderStale = false;
    }
    const std::vector<QRect> places = AccordionRects(headerArea(), static_cast<int>(all.size()),
                                                     positionOf(ActiveHeader()), m_headerHeight);
    for (std::size_t i = 0; i < all.size(); ++i) {
        TmxOutlookBarHeader* each = all[i];
        if (each->geometry() == places[i])
            continue;
        const bool resized = each->size() != places[i].size();
        each->setGeometry(places[i]);
        // A hidden header gets its resize event only when shown; its
        // buttons and arrows must follow the new size now.
        if (resized && !each->isVisible())
            each->arrange();
    }
}

bool TmxOutlookBar::event(QEvent* event)
{
    // Sent by childEvent(). Qt merges pending requests, so adding several headers in a row costs
    // one layout.
    if (event->type() == QEvent::LayoutRequest)
        layoutHeaders();
    return QWidget::event(event);
}

void TmxOutlookBar::childEvent(QChildEvent* event)
{
    // An added child is not fully built yet and a removed one may be half
    // destroyed: only note the change, and lay out once the dust settles.
    if ((event->added() || event->removed()) && event->child()->isWidgetType()) {
        m_headersStale = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
    QWidget::childEvent(event);
}

void TmxOutlookBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}

void TmxOutlookBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutHeaders();
}

void TmxOutlookBar::showEvent(QShowEvent* event)
{
    // A request posted by childEvent() may still be waiting, so the headers are put in place
    // before they first appear.
    layoutHeaders();
    QWidget::showEvent(event);
}

bool TmxOutlookBar::keysOn(const TmxOutlookBarHeader* header) const
{
    return hasFocus() && m_keyboardFocus.fromKeyboard() && ActiveHeader() == header;
}

void TmxOutlookBar::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus.focusIn(event->reason());
    // The open header draws the focus mark in its title through keysOn(), so that title is what
    // needs the repaint.
    if (TmxOutlookBarHeader* open = ActiveHeader())
        open->update(open->titleRect());
    QWidget::focusInEvent(event);
}

void TmxOutlookBar::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus.focusOut(event->reason());
    if (TmxOutlookBarHeader* open = ActiveHeader())
        open->update(open->titleRect());
    QWidget::focusOutEvent(event);
}

void TmxOutlookBar::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int target = positionOf(ActiveHeader()) + step;
    // At either end the key is taken without effect: with three headers and the last open, Down
    // gives 3, which is out of range. In an empty bar the position is -1, and Down gives 0, which
    // is not below the count of 0.
    if (target >= 0 && target < headerCount())
        setActiveHeader(header(target));
    event->accept();
}
