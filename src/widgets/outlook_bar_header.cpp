#include "widgets/outlook_bar_header.h"

#include "widgets/accordion_layout.h"
#include "widgets/bevel.h"
#include "widgets/outlook_bar.h"
#include "widgets/outlook_button.h"
#include "widgets/scroll_arrow_button.h"
#include "widgets/widget_accessibility.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace {

// Title height of a header that stands on its own, outside a bar.
constexpr int kStandaloneTitleHeight = 22;
// The arrows' distance from the header's right edge, from the bottom edge
// and from the title.
constexpr int kArrowMargin = 1;

// What paintTitle() draws with once it has settled whether the bar's common settings or the
// header's own apply.
struct TitleStyle {
    QColor fill;
    QFont font;
    QFont highlightFont;
    bool showsPressed;
};

} // namespace

TmxOutlookBarHeader::TmxOutlookBarHeader(QWidget* parent)
    : QWidget(parent), m_upArrow(new ScrollArrowButton(Qt::UpArrow, this)),
      m_downArrow(new ScrollArrowButton(Qt::DownArrow, this))
{
    InstallWidgetAccessibility();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, moves would arrive only with a button held, and the title would not follow
    // the pointer between title and body.
    setMouseTracking(true);
    // Hidden explicitly, because updateArrows() compares against isHidden(), which tells a
    // widget's own setting even while the header is not on screen.
    m_upArrow->hide();
    m_downArrow->hide();
    // Both arrows step from the limited position, not the stored one: with 9 stored and 4 buttons,
    // one click up goes to 3 and has a visible effect, where 8 would have none.
    connect(m_upArrow, &QAbstractButton::clicked, this,
            [this] { setScrollPosition(visibleScrollPosition() - 1); });
    connect(m_downArrow, &QAbstractButton::clicked, this,
            [this] { setScrollPosition(visibleScrollPosition() + 1); });
}

// Gives nullptr when the parent is not a bar; the header then stands on its own, with its own
// title height and open at all times.
TmxOutlookBar* TmxOutlookBarHeader::bar() const
{
    return qobject_cast<TmxOutlookBar*>(parentWidget());
}

void TmxOutlookBarHeader::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update(titleRect());
    NotifyAccessible(this, QAccessible::NameChanged);
}

void TmxOutlookBarHeader::setHeaderIndex(int index)
{
    if (index == m_headerIndex)
        return;
    m_headerIndex = index;
    if (TmxOutlookBar* owner = bar())
        owner->headerOrderChanged();
}

void TmxOutlookBarHeader::setAutoSort(bool on)
{
    if (on == m_autoSort)
        return;
    m_autoSort = on;
    if (m_autoSort)
        arrange();
}

void TmxOutlookBarHeader::setColor(const QColor& colour)
{
    if (colour == m_color)
        return;
    m_color = colour;
    update();
}

void TmxOutlookBarHeader::setScrollPosition(int position)
{
    // Only the lower end is limited here. A position beyond the list is stored as given and cut
    // down by visibleScrollPosition() whenever it is read.
    position = std::max(0, position);
    if (position == m_scrollPosition)
        return;
    m_scrollPosition = position;
    arrange();
    update();
}

bool TmxOutlookBarHeader::isOpen() const
{
    const TmxOutlookBar* owner = bar();
    return !owner || owner->ActiveHeader() == this;
}

void TmxOutlookBarHeader::open()
{
    if (TmxOutlookBar* owner = bar())
        owner->setActiveHeader(this);
}

// Ranges from 0 to the button count inclusive; at the count itself, all buttons are scrolled out
// of sight.
int TmxOutlookBarHeader::visibleScrollPosition() const
{
    return std::min(m_scrollPosition, buttonCount());
}

// Asking for a button makes it and each unmade one before it, since the made entries must stay an
// unbroken run from the front. Those that land below the body are placed but hidden.
TOutlookButton* TmxOutlookBarHeader::button(int index)
{
    if (index < 0 || index >= buttonCount())
        return nullptr;
    if (index >= m_made) {
        const QScopedValueRollback placing(m_placing, true);
        const int firstNew = m_made;
        makeButtonsUpTo(index);
        placeFrom(firstNew);
    }
    return m_entries[static_cast<std::size_t>(index)].button;
}

void TmxOutlookBarHeader::placeFrom(int first)
{
    // The buttons before `first` keep their places, so only the new ones are placed, each
    // below the one before it: asking for buttons one by one stays linear.
    const int scroll = visibleScrollPosition();
    int top = firstButtonTop();
    // The entry before `first` is then in the scrolled-in part, so m_lastButtonTop is its top: a
    // top of 100 and a height of 60 put the next one at 160 plus the gap.
    if (first > scroll) {
        const TOutlookButton* previous = m_entries[static_cast<std::size_t>(first - 1)].button;
        top = m_lastButtonTop + previous->height() + kHeaderButtonGap;
    }
    for (int i = first; i < m_made; ++i) {
        TOutlookButton* each = m_entries[static_cast<std::size_t>(i)].button;
        if (i < scroll) {
            each->hide();
            continue;
        }
        place(each, top);
        m_lastButtonTop = top;
        top += each->height() + kHeaderButtonGap;
    }
    updateArrows();
}

TOutlookButton* TmxOutlookBarHeader::makeNextButton()
{
    Entry& entry = m_entries[static_cast<std::size_t>(m_made)];
    auto* made = new TOutlookButton(this);
    made->setText(entry.caption);
    if (made->AutoSize())
        made->adjustSize();
    // Hidden until placed: a button out of sight should never be shown.
    made->hide();
    entry.button = made;
    ++m_made;
    if (entry.setUp >= 0) {
        // A copy: the set-up may add buttons, and with them set-ups.
        const ButtonSetUp setUp = m_setUps[static_cast<std::size_t>(entry.setUp)];
        setUp(made);
    }
    return made;
}

void TmxOutlookBarHeader::makeButtonsUpTo(int index)
{
    while (m_made <= index)
        makeNextButton();
}

int TmxOutlookBarHeader::titleHeight() const
{
    const TmxOutlookBar* owner = bar();
    return owner ? owner->HeaderHeight() : kStandaloneTitleHeight;
}

QRect TmxOutlookBarHeader::titleRect() const
{
    return QRect(0, 0, width(), titleHeight());
}

int TmxOutlookBarHeader::firstButtonTop() const
{
    return titleHeight() + kHeaderButtonGap;
}

QAbstractButton* TmxOutlookBarHeader::scrollUpArrow() const
{
    return m_upArrow;
}

QAbstractButton* TmxOutlookBarHeader::scrollDownArrow() const
{
    return m_downArrow;
}

void TmxOutlookBarHeader::addButton(QString caption, ButtonSetUp setUp)
{
    addButtons({std::move(caption)}, setUp);
}

void TmxOutlookBarHeader::addButtons(QStringList captions, const ButtonSetUp& setUp)
{
    const int first = buttonCount();
    int setUpIndex = -1;
    if (setUp && !captions.isEmpty()) {
        setUpIndex = static_cast<int>(m_setUps.size());
        m_setUps.push_back(setUp);
    }
    for (QString& caption : captions)
        m_entries.push_back({std::move(caption), setUpIndex, nullptr});
    const QScopedValueRollback placing(m_placing, true);

    // Only the new places are worked out: the earlier buttons stand where they were, except
    // that the last of them may have been resized since it was added, which moves only itself
    // and the new ones. The new buttons are made down to the bottom of the body; the rest
    // wait, unmade.
    const int scroll = visibleScrollPosition();
    if (m_made == first && first >= scroll) {
        int top = firstButtonTop();
        if (first - 1 >= scroll) {
            TOutlookButton* previous = m_entries[static_cast<std::size_t>(first - 1)].button;
            place(previous, m_lastButtonTop);
            top = m_lastButtonTop + previous->height() + kHeaderButtonGap;
        }
        while (m_made < buttonCount() && top < height()) {
            TOutlookButton* made = makeNextButton();
            place(made, top);
            m_lastButtonTop = top;
            top += made->height() + kHeaderButtonGap;
        }
    }
    // Behind a button that already waits unmade below the body, new ones change no arrow:
    // the down arrow stands for them all, and the scroll position is within the buttons
    // before them.
    const bool behindUnmade = m_made < first && m_scrollPosition < first;
    if (!behindUnmade)
        updateArrows();
}

// This overload has to return a widget, so button() makes it and all that wait before it, even
// below the body. The overload with a set-up can leave them unmade, which is cheaper for long
// lists.
TOutlookButton* TmxOutlookBarHeader::addButton(const QString& caption)
{
    addButton(caption, ButtonSetUp());
    return button(buttonCount() - 1);
}

// Works the column out from the top, whatever state it was in. Made buttons below the body still
// get a place, as place() hides them and m_lastButtonTop must end at the last made one; only the
// first unmade button below the body ends the loop.
void TmxOutlookBarHeader::arrange()
{
    const QScopedValueRollback placing(m_placing, true);
    const int scroll = visibleScrollPosition();
    int top = firstButtonTop();
    for (int i = 0; i < buttonCount(); ++i) {
        TOutlookButton* each = m_entries[static_cast<std::size_t>(i)].button;
        if (i < scroll) {
            if (each && !each->isHidden())
                each->hide();
            continue;
        }
        if (!each) {
            // Every button from here on is unmade; those below the body stay so.
            if (top >= height())
                break;
            // Entries scrolled past without a widget are made here as well, to keep the made run
            // unbroken.
            makeButtonsUpTo(i);
            each = m_entries[static_cast<std::size_t>(i)].button;
        }
        place(each, top);
        m_lastButtonTop = top;
        top += each->height() + kHeaderButtonGap;
    }
    updateArrows();
}

void TmxOutlookBarHeader::buttonResized(TOutlookButton* button)
{
    if (m_placing)
        return;
    if (!m_entries.empty() && button == m_entries.back().button) {
        // The common case, the newest button being sized by whoever added
        // it: only its own place changes.
        const QScopedValueRollback placing(m_placing, true);
        if (buttonCount() - 1 >= visibleScrollPosition())
            place(button, m_lastButtonTop);
        updateArrows();
    } else if (m_autoSort) {
        // Every button after it may move.
        requestArrange();
    }
}

void TmxOutlookBarHeader::buttonMoved(TOutlookButton*)
{
    if (!m_placing && m_autoSort)
        requestArrange();
}

void TmxOutlookBarHeader::requestArrange()
{
    // Posted, so that a burst of changes is laid out once; it is delivered before the paint
    // that the changes asked for.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void TmxOutlookBarHeader::place(TOutlookButton* button, int top)
{
    ++m_placesWorkedOut;
    const QRect where(CentredLeft(width(), button->width()), top, button->width(), button->height());
    if (button->geometry() != where)
        button->setGeometry(where);
    const bool inside = top < height();
    if (button->isHidden() == inside) {
        button->setVisible(inside);
        m_buttonShownOverArrows = m_buttonShownOverArrows || inside;
    }
}

// Depends on m_lastButtonTop being current, so it runs after the placing. A closed header, no
// higher than its title, has no body and shows neither arrow.
void TmxOutlookBarHeader::updateArrows()
{
    const bool hasBody = height() > titleHeight();
    const int scroll = visibleScrollPosition();
    bool lastReachesBelow = false;
    if (buttonCount() > scroll) {
        // A button still unmade is one that starts below the body.
        const TOutlookButton* last = m_entries.back().button;
        // With a height of 200, a last button at 150 that is 60 high ends at 210 and calls for the
        // down arrow; one 50 high ends exactly at 200 and does not.
        lastReachesBelow = !last || m_lastButtonTop + last->height() > height();
    }
    const bool showDown = hasBody && lastReachesBelow;
    const bool showUp = hasBody && scroll > 0;

    const int left = width() - m_upArrow->width() - kArrowMargin;
    m_upArrow->move(left, titleHeight() + kArrowMargin);
    m_downArrow->move(left, height() - m_downArrow->height() - kArrowMargin);

    const bool appearing = (showUp && m_upArrow->isHidden()) || (showDown && m_downArrow->isHidden());
    // Raising is needed only when an arrow appears or place() has shown a button since the last
    // call, so the usual call leaves the stacking order alone.
    if ((showUp || showDown) && (appearing || m_buttonShownOverArrows)) {
        // A button created after the arrows would otherwise cover them.
        m_upArrow->raise();
        m_downArrow->raise();
    }
    m_buttonShownOverArrows = false;
    if (m_upArrow->isHidden() == showUp)
        m_upArrow->setVisible(showUp);
    if (m_downArrow->isHidden() == showDown)
        m_downArrow->setVisible(showDown);
}

bool TmxOutlookBarHeader::event(QEvent* event)
{
    // Posted by buttonResized() and childEvent(), which leave the work until the present change is
    // over.
    if (event->type() == QEvent::LayoutRequest)
        arrange();
    return QWidget::event(event);
}

void TmxOutlookBarHeader::childEvent(QChildEvent* event)
{
    // A button deleted by its user leaves the list; the child is half
    // destroyed by now, so it is only compared, never used.
    if (event->removed()) {
        const QObject* gone = event->child();
        if (gone == m_highlighted)
            m_highlighted = nullptr;
        const auto erased =
            std::erase_if(m_entries, [gone](const Entry& each) { return each.button == gone; });
        if (erased > 0) {
            m_made -= static_cast<int>(erased);
            requestArrange();
        }
    }
    QWidget::childEvent(event);
}

void TmxOutlookBarHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
    // The title may have moved or grown under a pointer that stands still, and no mouse event
    // reports that.
    recheckPointer();
}

void TmxOutlookBarHeader::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    recheckPointer();
}

void TmxOutlookBarHeader::recheckPointer()
{
    // The position alone is not enough: underMouse() also rules out a pointer that lies within the
    // title's rectangle but is not on this widget.
    setPointerInTitle(underMouse() && titleRect().contains(mapFromGlobal(QCursor::pos())));
}

void TmxOutlookBarHeader::paintEvent(QPaintEvent*)
{
    // Only paints: the buttons were laid out when something changed.
    QPainter painter(this);
    painter.fillRect(QRect(0, titleHeight(), width(), height() - titleHeight()), m_color);
    paintTitle(painter);
}

void TmxOutlookBarHeader::paintTitle(QPainter& painter)
{
    const TmxOutlookBar* owner = bar();
    // Starts from the header's own palette and font, with a pressed look, as used outside a bar.
    // With the common style on, the bar replaces all four values; with it off, the bar decides
    // only about the pressed look.
    TitleStyle style{palette().color(QPalette::Button), font(), font(), true};
    style.highlightFont.setBold(true);
    if (owner && owner->CommonStyle())
        style = {owner->HeaderColor(), owner->HeaderFont(), owner->HighlightFont(), owner->ButtonDown()};
    else if (owner)
        style.showsPressed = owner->ButtonDown();

    const QRect title = titleRect();
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    painter.fillRect(title, style.fill);
    DrawEdge(painter, title, light, dark);
    // Dragging off the title while holding the button takes the pressed look away, and coming back
    // restores it.
    const bool pressed = style.showsPressed && m_titleHeld && m_pointerInTitle;
    if (pressed)
        DrawEdge(painter, title.adjusted(1, 1, -1, -1), dark, light);

    painter.setFont(m_pointerInTitle ? style.highlightFont : style.font);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect captionBox = title.adjusted(1, 1, -1, -1).translated(pressed ? 1 : 0, 0);
    painter.drawText(captionBox, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    // The mark has two sources: this header has the focus itself from the keyboard, or the bar has
    // it and this is its open header.
    const bool keysHere = (hasFocus() && m_keyboardFocus.fromKeyboard()) || (owner && owner->keysOn(this));
    if (keysHere)
        DrawDottedRect(painter, title.adjusted(2, 2, -2, -2), palette().color(QPalette::WindowText));
}

void TmxOutlookBarHeader::setPointerInTitle(bool inside)
{
    if (inside == m_pointerInTitle)
        return;
    m_pointerInTitle = inside;
    update(titleRect());
}

void TmxOutlookBarHeader::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !titleRect().contains(at)) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_titleHeld = true;
    // A press can arrive with no move before it, and the pressed look depends on this flag too.
    setPointerInTitle(true);
    // The bar takes the keys, so Up and Down work right after a click.
    if (TmxOutlookBar* owner = bar())
        owner->setFocus(Qt::MouseFocusReason);
    update(titleRect());
}

void TmxOutlookBarHeader::mouseMoveEvent(QMouseEvent* event)
{
    // While the button is held Qt also reports moves outside the widget, so the flag drops as soon
    // as the pointer leaves the title.
    setPointerInTitle(titleRect().contains(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void TmxOutlookBarHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_titleHeld) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_titleHeld = false;
    update(titleRect());
    // Only a release strictly inside the title button opens the header.
    if (titleRect().contains(event->position().toPoint(), true)) {
        if (TmxOutlookBar* owner = bar())
            owner->setActiveHeader(this);
    }
}

void TmxOutlookBarHeader::enterEvent(QEnterEvent* event)
{
    setPointerInTitle(titleRect().contains(event->position().toPoint()));
    QWidget::enterEvent(event);
}

void TmxOutlookBarHeader::leaveEvent(QEvent* event)
{
    setPointerInTitle(false);
    QWidget::leaveEvent(event);
}

void TmxOutlookBarHeader::wheelEvent(QWheelEvent* event)
{
    // The wheel does not scroll the buttons, nor anything around the bar.
    event->accept();
}

void TmxOutlookBarHeader::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool step = key == Qt::Key_Up || key == Qt::Key_Down;
    const bool choose = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (!step && !choose) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Taken here, so that these keys never reach the bar, which would open another header.
    event->accept();
    // On a closed header the first key only opens it, Up and Down included; the highlight moves
    // from the next key on. Enter or Space with no button highlighted is taken without effect.
    if (!isOpen())
        open();
    else if (step)
        moveHighlight(key == Qt::Key_Up ? -1 : 1);
    else if (m_highlighted)
        m_highlighted->click();
}

void TmxOutlookBarHeader::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus.focusIn(event->reason());
    update(titleRect());
    QWidget::focusInEvent(event);
}

void TmxOutlookBarHeader::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus.focusOut(event->reason());
    update(titleRect());
    // Dropping the highlight here means that a return to this header starts again at the first
    // button in sight.
    highlight(nullptr);
    QWidget::focusOutEvent(event);
}

void TmxOutlookBarHeader::moveHighlight(int step)
{
    const int count = buttonCount();
    if (count == 0)
        return;
    const int from = indexOf(m_highlighted);
    const int target =
        from < 0 ? std::min(visibleScrollPosition(), count - 1) : std::clamp(from + step, 0, count - 1);
    // Scrolling comes first, so the button stands in its final place when highlight() announces
    // it.
    scrollIntoSight(target);
    highlight(button(target));
}

void TmxOutlookBarHeader::highlight(TOutlookButton* button)
{
    if (button == m_highlighted)
        return;
    if (m_highlighted)
        m_highlighted->setHighlighted(false);
    m_highlighted = button;
    if (button) {
        button->setHighlighted(true);
        NotifyAccessible(button, QAccessible::Focus);
    }
}

void TmxOutlookBarHeader::scrollIntoSight(int index)
{
    if (index < visibleScrollPosition()) {
        setScrollPosition(index);
        return;
    }
    // Scrolls one button at a time, and each step rearranges, so the geometry read next is
    // current. It ends at the latest when the button is the topmost, even if it is taller than the
    // body. bottom() is the last row covered: in a height of 200, a button at 150 that is 50 high
    // ends at row 199 and fits.
    while (index > visibleScrollPosition() && button(index)->geometry().bottom() >= height())
        setScrollPosition(visibleScrollPosition() + 1);
}

int TmxOutlookBarHeader::indexOf(const TOutlookButton* button) const
{
    // Entries not yet made hold nullptr, so a search for nullptr would find the first of them
    // instead of nothing.
    if (!button)
        return -1;
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [button](const Entry& each) { return each.button == button; });
    return found == m_entries.end() ? -1 : static_cast<int>(found - m_entries.begin());
}
