/*
 * Drives a bar of eleven headers with mouse, keys, focus, accessibility and paint events, and
 * checks its stacking, scrolling, highlight and colours. QtTest runs init() before and cleanup()
 * after each test row, so a row starts with a new window and with header 3210 open. Many expected
 * numbers follow from the fixture: a title is 22 pixels high and an open header 184, and version
 * buttons of 80 by 18 stand 20 apart from y 24, so eight fit. Some layout waits for the event
 * loop, so it matters whether a check comes before or after events are processed.
 */
#include "pointer_events.h"
#include "side_bar_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Something done to an open header's version buttons from outside the header.
using ButtonChange = std::function<void(TmxOutlookBarHeader*)>;
// Lets a column of a test table hold such a function and QFETCH read it back.
Q_DECLARE_METATYPE(ButtonChange)

class TestOutlookBar : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsHeadersByIndex();
    void stacksHeadersAroundTheOpenOne_data();
    void stacksHeadersAroundTheOpenOne();
    void titleClickOpens_data();
    void titleClickOpens();
    void upAndDownStepThroughHeaders();
    void tabVisitsBarThenHeadersInIndexOrder();
    void versionButtonsStandInInsertionOrder();
    void arrowsScrollOneButtonPerClick();
    void closedHeaderShowsNoArrows();
    void buttonsAreMadeWhenTheyComeIntoSight_data();
    void buttonsAreMadeWhenTheyComeIntoSight();
    void arrangeTakesSizesSetAfterAdding();
    void deletedButtonLeavesTheList();
    void aPaintLaysNothingOut_data();
    void aPaintLaysNothingOut();
    void aChangeIsLaidOutBeforeThePaint_data();
    void aChangeIsLaidOutBeforeThePaint();
    void versionButtonClickNamesTheButton();
    void versionButtonCaptionSitsNearTheBottom();
    void versionButtonEdges();
    void keysWalkTheOpenHeadersVersions();
    void keysOpenAClosedHeaderFirst();
    void highlightGoesWithTheFocus();
    void screenReadersFollowCaptionsClicksAndTheHighlight();
    void paintsTitleBodyAndBorderColours();
    void manyButtonsAddInLinearWork_data();
    void manyButtonsAddInLinearWork();

public slots:
    // Public, as QtTest runs the private slots as tests. sender() is valid just while a signal is
    // being delivered, so the pointer is kept for the test to compare afterwards.
    void recordSender() { m_sender = sender(); }

private:
    // Not a slot, so QtTest does not run it as a test; the two _data functions that share these
    // rows call it.
    static void buttonChangeRows();
    // The open header with twelve version buttons, eight of them in sight and made.
    TmxOutlookBarHeader* openHeaderWithTwelveButtons();
    void openByClick(TmxOutlookBarHeader* header);
    QList<int> headerTops() const;
    // Looks the caption up at the time of the call, so it gives null once a test has changed that
    // caption.
    TmxOutlookBarHeader* header(const char* caption) const
    {
        return m_bar->headerCaptioned(QString::fromLatin1(caption));
    }

    // Owns the bar and its headers as child widgets; the fixture beside it holds plain pointers to
    // them.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<SideBarFixture> m_bar;
    QObject* m_sender = nullptr;
};

// The window has to be on screen, because isVisible() is false for the children of a window that
// is not shown. When the wait fails, QtTest skips the test function.
void TestOutlookBar::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(200, 420);
    m_bar = std::make_unique<SideBarFixture>(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The fixture deletes no widget; the bar, headers and buttons go with the window. Pointers to them
// taken before this call must not be used after it.
void TestOutlookBar::cleanup()
{
    m_bar.reset();
    m_window.reset();
}

// Sends the press and the release to the header itself, in its own coordinates, so it works
// wherever the header is stacked at the moment.
void TestOutlookBar::openByClick(TmxOutlookBarHeader* header)
{
    const QPoint inside = header->titleRect().center();
    QTest::mousePress(header, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(header, Qt::LeftButton, {}, inside);
}

// The y of the headers within the bar, by rising index, which is top to bottom and not the order
// of declaration.
QList<int> TestOutlookBar::headerTops() const
{
    QList<int> tops;
    for (int i = 0; i < m_bar->bar->headerCount(); ++i)
        tops << m_bar->bar->header(i)->y();
    return tops;
}

// 6150 is declared ninth but has index 5, so this fails if the bar lists its headers as they were
// created. An index just past either end gives null.
void TestOutlookBar::listsHeadersByIndex()
{
    TmxOutlookBar* bar = m_bar->bar;
    QCOMPARE(bar->headerCount(), SideBarFixture::kHeaderTotal);
    QStringList captions;
    for (int i = 0; i < bar->headerCount(); ++i) {
        QCOMPARE(bar->header(i)->HeaderIndex(), i);
        captions << bar->header(i)->Caption();
    }
    QCOMPARE(captions, SideBarFixture::captionsTopToBottom());
    QCOMPARE(bar->header(-1), nullptr);
    QCOMPARE(bar->header(SideBarFixture::kHeaderTotal), nullptr);
    QCOMPARE(bar->ActiveHeader(), header("3210"));
}

// The tops follow from a border of 1, closed headers of 22 and an open one of 184. With 5130 open
// at index 4, its top is 1 + 4 * 22 = 89, the next header starts at 89 + 184 = 273, and the rest
// follow 22 apart. The stack ends at 405 whichever header is open.
void TestOutlookBar::stacksHeadersAroundTheOpenOne_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QList<int>>("tops");

    QTest::newRow("3210 open at start")
        << QString() << QList<int>{1, 185, 207, 229, 251, 273, 295, 317, 339, 361, 383};
    QTest::newRow("5130 opened") << u"5130"_s << QList<int>{1, 23, 45, 67, 89, 273, 295, 317, 339, 361, 383};
    QTest::newRow("6150, declared ninth, opened")
        << u"6150"_s << QList<int>{1, 23, 45, 67, 89, 111, 295, 317, 339, 361, 383};
    QTest::newRow("8890 opened") << u"8890"_s << QList<int>{1, 23, 45, 67, 89, 111, 133, 155, 177, 199, 221};
}

void TestOutlookBar::stacksHeadersAroundTheOpenOne()
{
    QFETCH(QString, opened);
    QFETCH(QList<int>, tops);
    TmxOutlookBar* bar = m_bar->bar;
    if (!opened.isEmpty()) {
        QSignalSpy changes(bar, &TmxOutlookBar::activeHeaderChanged);
        openByClick(m_bar->headerCaptioned(opened));
        // One header closes as another opens, yet the bar must report a single change.
        QCOMPARE(changes.count(), 1);
    }

    QCOMPARE(headerTops(), tops);
    const TmxOutlookBarHeader* open = bar->ActiveHeader();
    QCOMPARE(open->Caption(), opened.isEmpty() ? QString("3210") : opened);
    for (int i = 0; i < bar->headerCount(); ++i) {
        const TmxOutlookBarHeader* each = bar->header(i);
        QCOMPARE(each->x(), 1);
        QCOMPARE(each->width(), 116);
        QCOMPARE(each->height(), each == open ? 184 : 22);
    }
}

// The target is closed and so 22 high. A release at y 30 is below the whole header, while x 0 is
// still within its width but on the title's edge, which does not count as the title.
void TestOutlookBar::titleClickOpens_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<bool>("opens");

    const QPoint middle(58, 11);
    QTest::newRow("press and release on the title") << middle << middle << int(Qt::LeftButton) << true;
    QTest::newRow("released below the title") << middle << QPoint(58, 30) << int(Qt::LeftButton) << false;
    QTest::newRow("released on the title's edge") << middle << QPoint(0, 11) << int(Qt::LeftButton) << false;
    QTest::newRow("right button") << middle << middle << int(Qt::RightButton) << false;
}

void TestOutlookBar::titleClickOpens()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, mouseButton);
    QFETCH(bool, opens);
    TmxOutlookBarHeader* target = header("5130");
    const auto button = Qt::MouseButton(mouseButton);

    QTest::mousePress(target, button, {}, pressAt);
    QTest::mouseRelease(target, button, {}, releaseAt);

    // A click that does not count must leave the first header open at its full height.
    QCOMPARE(m_bar->bar->ActiveHeader(), opens ? target : header("3210"));
    QCOMPARE(header("3210")->height(), opens ? 22 : 184);
}

// Up on the first header and Down on the last one change nothing. The count of 2 after one Up and
// two Downs shows that the Up gave no signal either.
void TestOutlookBar::upAndDownStepThroughHeaders()
{
    TmxOutlookBar* bar = m_bar->bar;
    QSignalSpy changes(bar, &TmxOutlookBar::activeHeaderChanged);

    QTest::keyClick(bar, Qt::Key_Up);
    QCOMPARE(bar->ActiveHeader(), header("3210"));
    QTest::keyClick(bar, Qt::Key_Down);
    QTest::keyClick(bar, Qt::Key_Down);
    QCOMPARE(bar->ActiveHeader(), header("3330"));
    QCOMPARE(changes.count(), 2);

    openByClick(header("8850"));
    QTest::keyClick(bar, Qt::Key_Down);
    QCOMPARE(bar->ActiveHeader(), header("8890"));
    QTest::keyClick(bar, Qt::Key_Down);
    QCOMPARE(bar->ActiveHeader(), header("8890"));
    QTest::keyClick(bar, Qt::Key_Up);
    QCOMPARE(bar->ActiveHeader(), header("8850"));
    // 8850 is open at index 9, so the header below it starts at 1 + 9 * 22 + 184 = 383.
    QCOMPARE(headerTops().last(), 383);
}

// Follows the focus chain from the bar, passing over widgets that Tab does not stop at, until it
// is back at the bar or meets a tab stop that is not a header. If the chain followed creation,
// 6150 would come ninth instead of sixth.
void TestOutlookBar::tabVisitsBarThenHeadersInIndexOrder()
{
    QStringList visited;
    const QWidget* bar = m_bar->bar;
    QVERIFY(bar->focusPolicy() & Qt::TabFocus);
    for (QWidget* next = bar->nextInFocusChain(); next != bar; next = next->nextInFocusChain()) {
        if (!(next->focusPolicy() & Qt::TabFocus))
            continue;
        auto* asHeader = qobject_cast<TmxOutlookBarHeader*>(next);
        if (!asHeader)
            break;
        visited << asHeader->Caption();
    }
    QCOMPARE(visited, SideBarFixture::captionsTopToBottom());
}

void TestOutlookBar::versionButtonsStandInInsertionOrder()
{
    // The captions below are not in rising order and the fixture turns auto sort on, so the test
    // shows that neither adding nor arrange() sorts the buttons. Their x is 18 because 80 pixels
    // are centred in a header of 116.
    TmxOutlookBarHeader* open = header("3210");
    const QStringList captions{"3210-600", "3210-531", "3210-100", "3210-5.36"};
    for (const QString& caption : captions)
        m_bar->addVersionButton(open, caption);

    QCOMPARE(open->buttonCount(), captions.size());
    for (int i = 0; i < open->buttonCount(); ++i) {
        const TOutlookButton* each = open->button(i);
        QCOMPARE(each->text(), captions[i]);
        QCOMPARE(each->parentWidget(), open);
        QCOMPARE(each->geometry(), QRect(18, 24 + 20 * i, 80, 18));
        QVERIFY(each->isVisible());
    }
    QCOMPARE(open->button(captions.size()), nullptr);

    open->arrange();
    for (int i = 0; i < open->buttonCount(); ++i)
        QCOMPARE(open->button(i)->text(), captions[i]);
}

// Eight buttons fill the body, so the down arrow is first due with the ninth. With ten, the
// position runs from 0 to 2: at 1 the tenth button would start at 24 + 8 * 20 = 184, just below
// the body, so the arrow stays; at 2 it starts at 164, ends at 181, and the arrow goes.
void TestOutlookBar::arrowsScrollOneButtonPerClick()
{
    TmxOutlookBarHeader* open = header("3210");
    QAbstractButton* up = open->scrollUpArrow();
    QAbstractButton* down = open->scrollDownArrow();
    for (int i = 1; i <= 8; ++i)
        m_bar->addVersionButton(open, QString("3210-%1").arg(500 + i));
    QVERIFY(down->isHidden());
    QVERIFY(up->isHidden());

    m_bar->addVersionButton(open, "3210-509");
    m_bar->addVersionButton(open, "3210-510");
    QVERIFY(down->isVisible());
    QVERIFY(up->isHidden());
    QVERIFY(open->rect().contains(down->geometry()));
    QVERIFY(down->y() > open->titleHeight() + 120);
    QVERIFY(down->x() > open->button(0)->geometry().right());

    // The wheel is not a way to scroll.
    QWheelEvent wheel(QPointF(50, 100), open->mapToGlobal(QPointF(50, 100)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(open, &wheel);
    QCOMPARE(open->ScrollPosition(), 0);

    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(open->ScrollPosition(), 1);
    QVERIFY(open->button(0)->isHidden());
    QCOMPARE(open->button(1)->geometry().topLeft(), QPoint(18, 24));
    QVERIFY(up->isVisible());
    QCOMPARE(up->y(), open->titleHeight() + 1);
    QVERIFY(down->isVisible());

    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(open->ScrollPosition(), 2);
    QCOMPARE(open->button(2)->y(), 24);
    QCOMPARE(open->button(9)->geometry().bottom(), 24 + 7 * 20 + 17);
    QVERIFY(down->isHidden());

    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(open->ScrollPosition(), 1);
    QVERIFY(open->button(0)->isHidden());
    QVERIFY(open->button(1)->isVisible());
    QVERIFY(down->isVisible());
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(open->ScrollPosition(), 0);
    QVERIFY(up->isHidden());
    QCOMPARE(open->button(0)->geometry().topLeft(), QPoint(18, 24));

    // Each header keeps its own place while another is open.
    QTest::mouseClick(down, Qt::LeftButton);
    openByClick(header("3310"));
    QVERIFY(up->isHidden());
    QVERIFY(down->isHidden());
    openByClick(open);
    QCOMPARE(open->ScrollPosition(), 1);
    QVERIFY(up->isVisible());
    QCOMPARE(open->button(1)->y(), 24);
}

// Twelve buttons are more than fit, so the arrows are hidden because the header is closed and not
// because there is nothing to scroll.
void TestOutlookBar::closedHeaderShowsNoArrows()
{
    TmxOutlookBarHeader* closed = header("8210");
    for (int i = 0; i < 12; ++i)
        m_bar->addVersionButton(closed, QString("8210-%1").arg(500 + i));
    QVERIFY(closed->scrollDownArrow()->isHidden());
    QVERIFY(closed->scrollUpArrow()->isHidden());
    for (int i = 0; i < closed->buttonCount(); ++i)
        QVERIFY(!closed->button(i)->isVisible());

    openByClick(closed);
    QVERIFY(closed->scrollDownArrow()->isVisible());
    QVERIFY(closed->button(0)->isVisible());
    QCOMPARE(closed->button(7)->y(), 24 + 7 * 20);
}

void TestOutlookBar::buttonsAreMadeWhenTheyComeIntoSight_data()
{
    QTest::addColumn<bool>("inLists");
    QTest::newRow("added one at a time") << false;
    QTest::newRow("added in lists") << true;
}

void TestOutlookBar::buttonsAreMadeWhenTheyComeIntoSight()
{
    QFETCH(bool, inLists);
    int setUps = 0;
    // Runs when a button's widget is made, which may be long after its caption was added, so the
    // number of calls tells how many were made.
    const auto setUp = [&setUps](TOutlookButton* button) {
        ++setUps;
        button->setAutoSize(false);
        button->resize(80, 18);
    };
    // Counts child widgets instead of asking button(i), which makes the missing ones and would
    // change what is being measured.
    const auto made = [](TmxOutlookBarHeader* header) {
        return header->findChildren<TOutlookButton*>().size();
    };
    TmxOutlookBarHeader* open = header("3210");
    TmxOutlookBarHeader* closed = header("8210");
    QStringList openCaptions;
    QStringList closedCaptions;
    for (int i = 0; i < 12; ++i) {
        openCaptions << QString("3210-%1").arg(500 + i);
        closedCaptions << QString("8210-%1").arg(500 + i);
    }
    if (inLists) {
        // The second list goes on below the first.
        open->addButtons(openCaptions.mid(0, 5), setUp);
        open->addButtons(openCaptions.mid(5), setUp);
        closed->addButtons(closedCaptions, setUp);
    } else {
        for (int i = 0; i < 12; ++i) {
            open->addButton(openCaptions[i], setUp);
            closed->addButton(closedCaptions[i], setUp);
        }
    }
    QCOMPARE(open->buttonCount(), 12);
    QCOMPARE(closed->buttonCount(), 12);
    // Eight stand in the open body (tops 24 to 164 of 184); a closed header shows none.
    QCOMPARE(made(open), 8);
    QCOMPARE(made(closed), 0);
    QCOMPARE(setUps, 8);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(open->button(i)->geometry(), QRect(18, 24 + i * 20, 80, 18));
        QVERIFY(open->button(i)->isVisible());
    }
    QVERIFY(open->scrollDownArrow()->isVisible());

    QTest::mouseClick(open->scrollDownArrow(), Qt::LeftButton);
    // One step takes button 0 out of sight and brings button 8 into the last row, so one more
    // widget is made. Button 0 keeps its widget, hence 9 and not 8.
    QCOMPARE(made(open), 9);
    QCOMPARE(open->button(8)->geometry(), QRect(18, 24 + 7 * 20, 80, 18));
    QVERIFY(open->button(8)->isVisible());

    openByClick(closed);
    QCOMPARE(made(closed), 8);
    QCOMPARE(closed->button(7)->geometry(), QRect(18, 24 + 7 * 20, 80, 18));
    QVERIFY(closed->button(7)->isVisible());
    // Asked for, a button out of sight is made with those before it, in its place, hidden.
    TOutlookButton* last = closed->button(11);
    QCOMPARE(made(closed), 12);
    QCOMPARE(last->text(), QString("8210-511"));
    QCOMPARE(last->geometry(), QRect(18, 24 + 11 * 20, 80, 18));
    QVERIFY(last->isHidden());
    // Nine for the open header after its scroll step and twelve for the other: the set-up ran once
    // for each widget and was not repeated by scrolling or opening.
    QCOMPARE(setUps, 9 + 12);
}

// A button is centred by its own width, so the narrower one moves to (116 - 60) / 2 = 28. The
// second starts 2 pixels below the first one's new height, at 24 + 30 + 2 = 56. arrange() does
// this at once, without the event loop.
void TestOutlookBar::arrangeTakesSizesSetAfterAdding()
{
    TmxOutlookBarHeader* open = header("3210");
    TOutlookButton* first = m_bar->addVersionButton(open, "3210-531");
    TOutlookButton* second = m_bar->addVersionButton(open, "3210-600");
    first->resize(60, 30);
    open->arrange();
    QCOMPARE(first->geometry(), QRect(28, 24, 60, 30));
    QCOMPARE(second->geometry(), QRect(18, 56, 80, 18));
}

void TestOutlookBar::deletedButtonLeavesTheList()
{
    TmxOutlookBarHeader* open = header("3210");
    for (const char* caption : {"3210-531", "3210-536", "3210-600"})
        m_bar->addVersionButton(open, caption);
    delete open->button(1);
    // The list closes up as soon as the button is deleted, but the buttons left are moved later,
    // from the event loop. That is why the place of the second one is checked after
    // processEvents().
    QCOMPARE(open->buttonCount(), 2);
    QCOMPARE(open->button(1)->text(), QString("3210-600"));
    QCoreApplication::processEvents();
    QCOMPARE(open->button(1)->y(), 44);
}

namespace {

// The header's child widgets as they stand: which, where, and whether hidden.
QStringList childWidgets(const TmxOutlookBarHeader* header)
{
    // Taken as text before and after a paint, the list differs if a direct child was added,
    // removed, moved, resized, shown or hidden in between. The places are in the header's own
    // coordinates.
    QStringList children;
    for (const QWidget* each : header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* button = qobject_cast<const QAbstractButton*>(each);
        const QRect place = each->geometry();
        children << QString("%1 \"%2\" at %3,%4 %5x%6%7")
                        .arg(each->metaObject()->className())
                        .arg(button ? button->text() : QString())
                        .arg(place.x())
                        .arg(place.y())
                        .arg(place.width())
                        .arg(place.height())
                        .arg(each->isHidden() ? " hidden" : "");
    }
    return children;
}

// Where a header's made version buttons stand against where its layout puts them: one below
// the other from the top of the body, centred across, those scrolled off or starting below
// the body hidden, and every one that starts inside the body made. Empty when all agree.
QString arrangementFault(TmxOutlookBarHeader* header)
{
    // Widgets are made in order, so asking for the first `made` makes none.
    const int made =
        static_cast<int>(header->findChildren<TOutlookButton*>(Qt::FindDirectChildrenOnly).size());
    const int scroll = std::min(header->ScrollPosition(), header->buttonCount());
    int top = header->titleHeight() + 2;
    for (int i = 0; i < made; ++i) {
        const TOutlookButton* each = header->button(i);
        // What counts is where a button starts, not where it ends: one whose first row is the last
        // row of the body is still in sight.
        const bool inside = i >= scroll && top < header->height();
        // isHidden() is the widget's own flag, so the answer does not depend on whether the window
        // is shown.
        if (each->isHidden() == inside)
            return QString("button %1 is %2").arg(i).arg(inside ? "hidden" : "shown");
        // A button scrolled off takes up no room, and its position is not checked. One that starts
        // below the body is hidden too, but must still stand in its place.
        if (i < scroll)
            continue;
        const QPoint place((header->width() - each->width()) / 2, top);
        if (each->pos() != place)
            return QString("button %1 stands at %2,%3, not %4,%5")
                .arg(i)
                .arg(each->x())
                .arg(each->y())
                .arg(place.x())
                .arg(place.y());
        top += each->height() + 2;
    }
    // `top` is now where the next button would start. After eight buttons of 18 it is 24 + 8 * 20
    // = 184, which is no longer inside a body of 184, so no widget is missing.
    if (made < header->buttonCount() && top < header->height())
        return QString("button %1 starts in sight but is not made").arg(made);
    return {};
}

// Notes, at the first paint of a widget, what `check` says then.
class FirstPaint : public QObject {
public:
    // An event filter gets the paint before the widget does, so `check` sees the layout the paint
    // starts from and not one the paint itself might have put right.
    FirstPaint(QWidget* widget, std::function<QString()> check) : m_check(std::move(check))
    {
        widget->installEventFilter(this);
    }
    bool painted() const { return m_painted; }
    QString seen() const { return m_seen; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            // Set before the check runs, so that a paint set off by the check could not start it a
            // second time.
            m_painted = true;
            m_seen = m_check();
        }
        // Lets the event go on to the widget, which paints as usual.
        return false;
    }

private:
    std::function<QString()> m_check;
    bool m_painted = false;
    QString m_seen;
};

} // namespace

// Adds the buttons without asking for their widgets, then runs the event loop so that no layout is
// left waiting. A fault seen later then comes from the change under test.
TmxOutlookBarHeader* TestOutlookBar::openHeaderWithTwelveButtons()
{
    TmxOutlookBarHeader* open = header("3210");
    for (int i = 0; i < 12; ++i)
        m_bar->addVersionButtonWhenInSight(open, QString("3210-%1").arg(500 + i));
    QCoreApplication::processEvents();
    return open;
}

// Each change puts the header at odds with its layout. Button 2 moved to (0, 60) belongs at (18,
// 64). Button 1 made 30 high should push button 2 from 64 to 44 + 30 + 2 = 76, and deleting button
// 1 should pull the next one up to 44. Button 9 belongs at 204, below the body, so it should stay
// hidden; asking for it makes button 8 as well.
void TestOutlookBar::buttonChangeRows()
{
    QTest::addColumn<ButtonChange>("change");
    QTest::newRow("a button moved") << ButtonChange(
        [](TmxOutlookBarHeader* h) { h->button(2)->move(0, 60); });
    QTest::newRow("a button in sight hidden")
        << ButtonChange([](TmxOutlookBarHeader* h) { h->button(1)->hide(); });
    QTest::newRow("a button below the body shown")
        << ButtonChange([](TmxOutlookBarHeader* h) { h->button(9)->show(); });
    QTest::newRow("an earlier button made taller")
        << ButtonChange([](TmxOutlookBarHeader* h) { h->button(1)->resize(80, 30); });
    QTest::newRow("a button in sight deleted")
        << ButtonChange([](TmxOutlookBarHeader* h) { delete h->button(1); });
}

void TestOutlookBar::aPaintLaysNothingOut_data()
{
    buttonChangeRows();
}

// A paint makes, moves, shows and hides no widget, however stale the layout is; the change's
// own layout puts the buttons in order once the event loop runs.
void TestOutlookBar::aPaintLaysNothingOut()
{
    QFETCH(ButtonChange, change);
    TmxOutlookBarHeader* open = openHeaderWithTwelveButtons();
    QCOMPARE(arrangementFault(open), QString());

    change(open);
    const QStringList before = childWidgets(open);
    // Shows that there is something a paint could put right; with a header already in order the
    // comparison below would prove nothing.
    QVERIFY(!arrangementFault(open).isEmpty());
    // grab() paints at once without going back to the event loop, so the layout the change asked
    // for is still waiting. The bar's grab paints the header again as its child.
    open->grab();
    m_bar->bar->grab();
    QCOMPARE(childWidgets(open), before);

    QCoreApplication::processEvents();
    QCOMPARE(arrangementFault(open), QString());
}

void TestOutlookBar::aChangeIsLaidOutBeforeThePaint_data()
{
    buttonChangeRows();
}

// On screen, the first paint after a change already shows the buttons in order.
void TestOutlookBar::aChangeIsLaidOutBeforeThePaint()
{
    QFETCH(ButtonChange, change);
    TmxOutlookBarHeader* open = openHeaderWithTwelveButtons();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Installed before the change, so the first paint after it cannot be missed.
    const FirstPaint paint(open, [open] { return arrangementFault(open); });

    change(open);
    // A change out of sight asks for no paint of its own.
    open->update();
    // Runs the event loop until the paint arrives. The waiting layout must be handled ahead of it
    // in that loop, or the check made at the paint reports a fault.
    QTRY_VERIFY(paint.painted());
    QCOMPARE(paint.seen(), QString());
}

// A press on the button with the release at y 40, below its 18 pixels, is no click, so nothing is
// recorded. With Qt::NoFocus a click also leaves the keyboard focus where it was.
void TestOutlookBar::versionButtonClickNamesTheButton()
{
    TmxOutlookBarHeader* open = header("3210");
    m_bar->addVersionButton(open, "3210-531");
    TOutlookButton* chosen = m_bar->addVersionButton(open, "3210-600");
    QCOMPARE(chosen->focusPolicy(), Qt::NoFocus);
    connect(chosen, &QAbstractButton::clicked, this, &TestOutlookBar::recordSender);

    QTest::mousePress(chosen, Qt::LeftButton, {}, QPoint(40, 9));
    QTest::mouseRelease(chosen, Qt::LeftButton, {}, QPoint(40, 40));
    QCOMPARE(m_sender, nullptr);
    QTest::mouseClick(chosen, Qt::LeftButton, {}, QPoint(40, 9));
    QCOMPARE(m_sender, chosen);
}

namespace {

// Rows and columns holding pixels that differ from the background.
QRect inkBounds(const QImage& image, const QRect& within, QRgb background)
{
    // Grows to the smallest rectangle around the differing pixels and stays empty when there are
    // none. The comparison includes alpha, so the image has to be opaque, as rendered() makes it.
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// DrawWindowBackground is left out, so the given colour stays wherever the widget paints nothing.
// A flat button then shows that colour at its corners, and a raised one does not.
QImage rendered(QWidget* widget, const QColor& background)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(background);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

void TestOutlookBar::versionButtonCaptionSitsNearTheBottom()
{
    TOutlookButton* button = m_bar->addVersionButton(header("3210"), "3210-531");
    const QColor body(0x59, 0xAD, 0xF9);
    const QImage image = rendered(button, body);
    const QRect ink = inkBounds(image, image.rect(), body.rgb());
    QVERIFY(!ink.isEmpty());
    const int textHeight = button->fontMetrics().height();
    QVERIFY2(ink.top() >= button->height() - textHeight - 2, qPrintable(QString::number(ink.top())));
    // With a height of 18 the ink may reach row 15 at most, which leaves at least two blank rows
    // under the caption.
    QVERIFY(ink.bottom() <= button->height() - 3);
    // The blank columns to the left and right of the text may differ by up to two, so the caption
    // counts as centred without depending on the exact shape of its glyphs.
    QVERIFY(qAbs(ink.left() - (button->width() - 1 - ink.right())) <= 2);
}

// A raised button is light at the top left and dark at the bottom right, a pressed one has the two
// swapped, and a flat one shows the body. Palette colours are compared through rgb(), as a QColor
// can hold finer channels than the 8 bits an image pixel has.
void TestOutlookBar::versionButtonEdges()
{
    TOutlookButton* button = m_bar->addVersionButton(header("3210"), "3210-531");
    const QColor body(0x59, 0xAD, 0xF9);
    const QColor light = button->palette().color(QPalette::Light);
    const QColor dark = button->palette().color(QPalette::Dark);
    const QPoint topLeft(0, 0), bottomRight(button->width() - 1, button->height() - 1);

    QImage image = rendered(button, body);
    QCOMPARE(image.pixelColor(topLeft), body);

    SendEnter(button);
    image = rendered(button, body);
    QCOMPARE(image.pixelColor(topLeft).rgb(), light.rgb());
    QCOMPARE(image.pixelColor(bottomRight).rgb(), dark.rgb());

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    image = rendered(button, body);
    QCOMPARE(image.pixelColor(topLeft).rgb(), dark.rgb());
    QCOMPARE(image.pixelColor(bottomRight).rgb(), light.rgb());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    image = rendered(button, body);
    QCOMPARE(image.pixelColor(topLeft), body);
}

// Scrolling goes just far enough to keep the highlight in sight. With the highlight on button 9
// the position is 2, so buttons 2 to 9 are shown; on button 11 it is 4; and walking back up to
// button 3 brings it to 3.
void TestOutlookBar::keysWalkTheOpenHeadersVersions()
{
    TmxOutlookBarHeader* open = header("3210");
    for (int i = 0; i < 12; ++i)
        m_bar->addVersionButtonWhenInSight(open, QString("3210-%1").arg(500 + i));
    QList<int> clicks;
    // Asking for the buttons here makes all twelve widgets at the start, so this test is about the
    // highlight and not about when widgets are made.
    for (int i = 0; i < open->buttonCount(); ++i)
        connect(open->button(i), &QAbstractButton::clicked, this, [&clicks, i] { clicks << i; });
    // The index of the highlighted button; -1 for none, -2 when header and buttons disagree.
    const auto highlighted = [open] {
        for (int i = 0; i < open->buttonCount(); ++i)
            if (open->button(i)->isHighlighted())
                return open->button(i) == open->highlightedButton() ? i : -2;
        return open->highlightedButton() ? -2 : -1;
    };
    const auto whollyInSight = [open](int index) {
        // 24 is where the first row of buttons stands. bottom() is the last row a button covers,
        // so it must be less than the height: 181 against 184 for the eighth row.
        const QRect place = open->button(index)->geometry();
        return open->button(index)->isVisible() && place.top() >= 24 && place.bottom() < open->height();
    };

    // Nothing is highlighted until a key moves the highlight; then Enter clicks.
    QTest::keyClick(open, Qt::Key_Return);
    QCOMPARE(clicks.count(), 0);
    QTest::keyClick(open, Qt::Key_Down);
    QCOMPARE(highlighted(), 0);
    QTest::keyClick(open, Qt::Key_Up);
    QCOMPARE(highlighted(), 0);
    QTest::keyClick(open, Qt::Key_Down);
    QTest::keyClick(open, Qt::Key_Return);
    QCOMPARE(highlighted(), 1);
    QCOMPARE(clicks, QList<int>{1});

    // The ninth and tenth lie below the body at first: the body scrolls one button a step.
    for (int i = 2; i <= 9; ++i)
        QTest::keyClick(open, Qt::Key_Down);
    QCOMPARE(highlighted(), 9);
    QCOMPARE(open->ScrollPosition(), 2);
    QVERIFY(whollyInSight(9));
    QVERIFY(open->scrollUpArrow()->isVisible());
    // Past the last button the highlight stays on it.
    for (int i = 9; i <= 12; ++i)
        QTest::keyClick(open, Qt::Key_Down);
    // Of the four steps from button 9, two lead to 10 and 11 and the other two have no effect.
    QCOMPARE(highlighted(), 11);
    QCOMPARE(open->ScrollPosition(), 4);
    QVERIFY(open->scrollDownArrow()->isHidden());
    for (int i = 11; i > 3; --i)
        QTest::keyClick(open, Qt::Key_Up);
    QCOMPARE(highlighted(), 3);
    QCOMPARE(open->ScrollPosition(), 3);
    QVERIFY(whollyInSight(3));
    QTest::keyClick(open, Qt::Key_Space);
    QCOMPARE(clicks, (QList<int>{1, 3}));
    // On the header the arrow keys move the highlight, whereas on the bar they step from header to
    // header; the open header must not have changed.
    QCOMPARE(m_bar->bar->ActiveHeader(), open);

    // The highlight has the pointer's raised look.
    const QColor body(0x59, 0xAD, 0xF9);
    TOutlookButton* lit = open->button(3);
    const QImage image = rendered(lit, body);
    QCOMPARE(image.pixelColor(0, 0).rgb(), lit->palette().color(QPalette::Light).rgb());
    QCOMPARE(image.pixelColor(lit->width() - 1, lit->height() - 1).rgb(),
             lit->palette().color(QPalette::Dark).rgb());
    QCOMPARE(rendered(open->button(4), body).pixelColor(0, 0), body);
}

// On a closed header the first key does no more than open it, even Return or Space, which click on
// an open one. It takes a further Down to highlight a button before Enter has anything to click.
void TestOutlookBar::keysOpenAClosedHeaderFirst()
{
    TmxOutlookBarHeader* closed = header("5130");
    m_bar->addVersionButton(closed, "5130-571");
    QSignalSpy clicks(closed->button(0), &QAbstractButton::clicked);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Space}) {
        // Closes the header under test again, so that the next key finds it closed.
        openByClick(header("3210"));
        QTest::keyClick(closed, key);
        QCOMPARE(m_bar->bar->ActiveHeader(), closed);
        QCOMPARE(closed->highlightedButton(), nullptr);
    }
    QCOMPARE(clicks.count(), 0);
    QTest::keyClick(closed, Qt::Key_Down);
    // Key_Enter is the one on the number pad, apart from Key_Return, and has to click as well.
    QTest::keyClick(closed, Qt::Key_Enter);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(m_bar->bar->ActiveHeader(), closed);
}

void TestOutlookBar::highlightGoesWithTheFocus()
{
    m_window->activateWindow();
    // Focus events reach widgets of the active window, so without this wait setFocus() might not
    // take effect in time.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    TmxOutlookBarHeader* open = header("3210");
    m_bar->addVersionButton(open, "3210-531");
    m_bar->addVersionButton(open, "3210-600");
    open->setFocus(Qt::TabFocusReason);
    QTest::keyClick(open, Qt::Key_Down);
    QVERIFY(open->button(0)->isHighlighted());

    m_bar->bar->setFocus(Qt::TabFocusReason);
    // Losing the focus must clear the header's pointer and the button's own flag together, as the
    // two are stored apart.
    QCOMPARE(open->highlightedButton(), nullptr);
    QVERIFY(!open->button(0)->isHighlighted());
    // Back on the header, the highlight starts again from the first button in sight.
    open->setFocus(Qt::TabFocusReason);
    QTest::keyClick(open, Qt::Key_Down);
    QCOMPARE(open->highlightedButton(), open->button(0));
    // Deletes the highlighted button itself, so the header must forget it and not keep a pointer
    // to a widget that is gone. The next Down then lights what has become the first button,
    // 3210-600.
    delete open->button(0);
    QCOMPARE(open->highlightedButton(), nullptr);
    QTest::keyClick(open, Qt::Key_Down);
    QCOMPARE(open->highlightedButton(), open->button(0));
}

namespace {

// Qt keeps and owns the interface, so callers must not delete it. Asking again for the same object
// gives the same pointer, which the comparison with focusChild() relies on.
QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

void TestOutlookBar::screenReadersFollowCaptionsClicksAndTheHighlight()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The pointers are kept because header("3210") finds nothing once the caption has been changed
    // below.
    TmxOutlookBarHeader* first = header("3210");
    TmxOutlookBarHeader* other = header("5130");
    m_bar->addVersionButton(other, "5130-571");

    first->setCaption("3211");
    QCOMPARE(accessible(first)->text(QAccessible::Name), QString("3211"));

    // expanded and collapsed are separate flags, so both are read: exactly one of them must be
    // set.
    QVERIFY(accessible(first)->state().expanded && !accessible(first)->state().collapsed);
    QVERIFY(accessible(other)->state().collapsed && !accessible(other)->state().expanded);
    openByClick(other);
    QVERIFY(accessible(first)->state().collapsed && !accessible(first)->state().expanded);
    QVERIFY(accessible(other)->state().expanded && !accessible(other)->state().collapsed);
    // The click left the keys on the bar, which work on the header it opened.
    QVERIFY(m_bar->bar->hasFocus());
    QVERIFY(accessible(other)->state().focused);
    QVERIFY(!accessible(first)->state().focused);

    // The accessible press opens a header as a click on its title does.
    accessible(first)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_bar->bar->ActiveHeader(), first);
    // The accessible press has just closed this header; it must be open again for Down to
    // highlight a button and not merely open the header.
    openByClick(other);

    TOutlookButton* version = other->button(0);
    QVERIFY(!accessible(version)->state().focused);
    QTest::keyClick(other, Qt::Key_Down);
    // A version button takes no keyboard focus of its own, so what a screen reader is told is
    // focused has to follow the highlight.
    QVERIFY(accessible(version)->state().focused);
    QCOMPARE(accessible(other)->focusChild(), accessible(version));
    bool clicked = false;
    connect(version, &QAbstractButton::clicked, this, [&clicked] { clicked = true; });
    accessible(version)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(clicked);
}

// The points are in the bar's coordinates. The headers cover x 1 to 116 and y 1 to 404, so x 118
// and y 406 lie in the strips beyond them. The title of 3310 covers y 185 to 206, and the version
// buttons start at x 19, which leaves x 5 to the body.
void TestOutlookBar::paintsTitleBodyAndBorderColours()
{
    m_bar->addVersionButton(header("3210"), "3210-531");
    const QImage image = m_bar->bar->grab().toImage();
    const QColor title(0x5B, 0x81, 0xFF), body(0x59, 0xAD, 0xF9), strip(0xB6, 0xDF, 0xF8);
    QCOMPARE(image.pixelColor(5, 5), title);     // left of the caption of 3210
    QCOMPARE(image.pixelColor(5, 100), body);    // beside the version buttons
    QCOMPARE(image.pixelColor(5, 190), title);   // the title of 3310
    QCOMPARE(image.pixelColor(0, 0), strip);     // the border
    QCOMPARE(image.pixelColor(118, 200), strip); // the strip at the right
    QCOMPARE(image.pixelColor(60, 406), strip);  // the strip at the bottom
    const QColor light = m_bar->bar->palette().color(QPalette::Light);
    const QColor dark = m_bar->bar->palette().color(QPalette::Dark);
    QCOMPARE(image.pixelColor(1, 1).rgb(), light.rgb()); // raised bevel of the title
    // The last pixel of the first title, which starts at (1, 1) and is 116 wide and 22 high.
    QCOMPARE(image.pixelColor(116, 22).rgb(), dark.rgb());
}

void TestOutlookBar::manyButtonsAddInLinearWork_data()
{
    QTest::addColumn<bool>("madeAtOnce");
    QTest::newRow("widgets made when they come into sight") << false;
    QTest::newRow("widgets made at once") << true;
}

// Adding a button places only the newest, so ten times the buttons give the layout ten times
// the work, never a hundred; and an open header makes widgets only for the buttons in sight,
// so those out of sight give it none.
void TestOutlookBar::manyButtonsAddInLinearWork()
{
    QFETCH(bool, madeAtOnce);
    struct Work {
        int places = 0;
        qsizetype widgets = 0;
    };
    // Both sizes run within one test row, so each run replaces the window and the bar itself;
    // otherwise the second would add to the buttons of the first. Pointers to headers taken before
    // a call are gone after it.
    const auto addAndScroll = [this, madeAtOnce](int buttons) {
        cleanup();
        init();
        TmxOutlookBarHeader* open = header("3210");
        for (int i = 0; i < buttons; ++i) {
            // The number is padded to three digits, so 7 gives 3210-007. From the thousand and
            // first button on the captions repeat, so buttons are told apart by their index and
            // not by their text.
            const QString caption = QString("3210-%1").arg(i % 1000, 3, 10, QChar('0'));
            if (madeAtOnce)
                m_bar->addVersionButton(open, caption);
            else
                m_bar->addVersionButtonWhenInSight(open, caption);
        }
        open->arrange();
        m_bar->bar->grab();
        // One step brings the ninth button into sight, which is why 9 widgets are expected, and
        // not 8, when they are made on sight.
        QTest::mouseClick(open->scrollDownArrow(), Qt::LeftButton);
        m_bar->bar->grab();
        // Includes the layouts that the new widgets left for the event loop.
        QCoreApplication::processEvents();
        return Work{open->placesWorkedOut(), open->findChildren<TOutlookButton*>().size()};
    };
    constexpr int count = 5000;
    const Work tenth = addAndScroll(count / 10);
    // Runs second, so its header is the one still there for the checks at the end.
    const Work whole = addAndScroll(count);
    qInfo("places worked out: %d for %d buttons, %d for %d", tenth.places, count / 10, whole.places, count);

    QCOMPARE(whole.widgets, madeAtOnce ? count : 9);
    QCOMPARE(tenth.widgets, madeAtOnce ? count / 10 : 9);
    if (madeAtOnce) {
        // Asks for at least one place worked out per button, so that a counter that stood still
        // could not pass the upper bound.
        QCOMPARE_GE(whole.places, count);
        QCOMPARE_LE(whole.places, 10 * tenth.places);
    } else {
        // Buttons out of sight must cost no layout at all, so 500 and 5000 of them have to give
        // the very same count.
        QCOMPARE(whole.places, tenth.places);
    }

    // The last round's buttons stand where the rule puts them, one scrolled out of sight.
    TmxOutlookBarHeader* open = header("3210");
    QCOMPARE(open->buttonCount(), count);
    // With the position at 1, button 4999 stands in row 4998, at 24 + 4998 * 20 = 99984. Where
    // widgets are made on sight, asking for it makes the ones still missing, so this has to come
    // after the widget counts.
    QCOMPARE(open->button(count - 1)->y(), 24 + (count - 2) * 20);
}

// Makes the application object that widgets need and runs the tests. The moc output is included
// below because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestOutlookBar)
#include "tst_outlook_bar.moc"
