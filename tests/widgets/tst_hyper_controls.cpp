/*
 * Tests a link label and a radio button whose text colour follows the pointer, and how they take
 * clicks and keys. Where a test has a partner ending in _data, Qt Test runs the partner first and
 * then the test once for each row, with QFETCH reading the row's values by column name. The
 * widgets are made anew in each run, so no state passes from one to the next. Pointer, mouse and
 * key events are sent straight to a widget, so the tests don't depend on where the real pointer
 * is.
 */
#include "pointer_events.h"
#include "widgets/hyper_label.h"
#include "widgets/hyper_radio_button.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The role is asked of the widget, since the two controls need not draw their text with the same
// one.
QColor textColour(const QWidget* widget)
{
    return widget->palette().color(widget->foregroundRole());
}

// One of the two controls that follow the pointer, made with its text in a parent.
struct MakeControl {
    // A function and not a ready widget, because the rows are filled before the test has a window
    // to serve as parent.
    std::function<QWidget*(QWidget* parent)> make;
};

} // namespace

// Lets a QVariant carry the struct, as a column of test data needs. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(MakeControl)

class TestHyperControls : public QObject {
    Q_OBJECT

private slots:
    void textColourFollowsThePointer_data();
    void textColourFollowsThePointer();
    void labelTextIsPaintedInTheLeaveColour();
    void labelClicks_data();
    void labelClicks();
    void radioGroupsStayWithinTheirParent();
    void radioButtonsWholeBoxTakesTheClick();
    void linkKeys_data();
    void linkKeys();
};

void TestHyperControls::textColourFollowsThePointer_data()
{
    QTest::addColumn<MakeControl>("control");
    QTest::addColumn<QColor>("leave");
    QTest::addColumn<QColor>("enter");

    const MakeControl label{[](QWidget* parent) {
        auto* made = new THyperLabel(parent);
        made->setText("example.org");
        return made;
    }};
    const MakeControl radio{[](QWidget* parent) {
        auto* made = new THyperRadioButton(parent);
        made->setText("boot 2");
        return made;
    }};
    // The values go in the order of the columns, leave before enter: the link turns from pale blue
    // to white, the radio button from black to dark blue.
    QTest::newRow("web link") << label << QColor(0xD3, 0xE9, 0xFA) << QColor(Qt::white);
    QTest::newRow("radio button") << radio << QColor(Qt::black) << QColor(0x00, 0x00, 0x80);
}

void TestHyperControls::textColourFollowsThePointer()
{
    QFETCH(MakeControl, control);
    QFETCH(QColor, leave);
    QFETCH(QColor, enter);
    QWidget window;
    QWidget* const made = control.make(&window);
    // Both properties start as black, so for the radio button, whose leave colour is black too,
    // only the palette can show that setting it had an effect.
    QCOMPARE(made->property("ColorEnter").value<QColor>(), QColor(Qt::black));
    QCOMPARE(made->property("ColorLeave").value<QColor>(), QColor(Qt::black));
    QCOMPARE(made->cursor().shape(), Qt::PointingHandCursor);
    // Away from the pointer's resting place, which would send it an enter event.
    window.resize(200, 100);
    made->setGeometry(40, 40, 120, 20);
    QPalette start = made->palette();
    // A colour that neither row uses, so the checks below can tell an untouched palette from one
    // the control has changed.
    start.setColor(made->foregroundRole(), QColor(0x12, 0x34, 0x56));
    made->setPalette(start);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The enter colour is only stored; the leave colour shows at once.
    QVERIFY(made->setProperty("ColorEnter", enter));
    QCOMPARE(textColour(made), QColor(0x12, 0x34, 0x56));
    QVERIFY(made->setProperty("ColorLeave", leave));
    QCOMPARE(textColour(made), leave);
    QCOMPARE(made->property("ColorEnter").value<QColor>(), enter);

    SendEnter(made);
    QCOMPARE(textColour(made), enter);
    SendLeave(made);
    QCOMPARE(textColour(made), leave);

    // Set again over a palette changed since, the same leave colour shows again.
    made->setPalette(start);
    // The value is the one already stored. A setter that returned early for an equal colour would
    // leave the text in the start colour, and the next check would fail.
    QVERIFY(made->setProperty("ColorLeave", leave));
    QCOMPARE(textColour(made), leave);
}

void TestHyperControls::labelTextIsPaintedInTheLeaveColour()
{
    THyperLabel label;
    QFont bold = label.font();
    // Bold, wide letters give strokes thick enough to hold pixels of the pure colour; smoothed
    // edges are mixed with the ground and don't count.
    bold.setBold(true);
    label.setFont(bold);
    label.setText("WWWW");
    label.setColorLeave(QColor(0xD3, 0xE9, 0xFA));
    label.resize(label.sizeHint());
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(QColor(0xA0, 0xCE, 0xEF));
    // Without DrawWindowBackground the label's own ground isn't painted, so the fill stays behind
    // the text and the pixels counted below come from what the label draws itself.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int inLeaveColour = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inLeaveColour += image.pixelColor(x, y) == QColor(0xD3, 0xE9, 0xFA);
    QVERIFY(inLeaveColour > 5);
}

void TestHyperControls::labelClicks_data()
{
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");

    QTest::newRow("left press and release on it") << int(Qt::LeftButton) << QPoint(10, 5) << 1;
    // The label is 13 pixels high, so y = 50 lies below it, while x = 10 is still within its
    // width.
    QTest::newRow("released outside") << int(Qt::LeftButton) << QPoint(10, 50) << 0;
    QTest::newRow("right button") << int(Qt::RightButton) << QPoint(10, 5) << 0;
}

void TestHyperControls::labelClicks()
{
    QFETCH(int, mouseButton);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, clicks);
    THyperLabel label;
    label.setText("example.org");
    label.resize(115, 13);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QSignalSpy clicked(&label, &THyperLabel::clicked);
    const auto button = Qt::MouseButton(mouseButton);
    QTest::mousePress(&label, button, {}, QPoint(10, 5));
    // The release reaches the label even when its point lies outside, as it does for a widget that
    // took the press. The label itself has to compare the point with its box.
    QTest::mouseRelease(&label, button, {}, releaseAt);
    QCOMPARE(clicked.count(), clicks);
}

void TestHyperControls::radioGroupsStayWithinTheirParent()
{
    QWidget window;
    QWidget loader(&window), boot(&window);
    // Two buttons in each of two parents under one window. The parents are never placed and lie
    // over one another, which doesn't matter because each click is sent to a named button.
    THyperRadioButton normal(&loader), st32(&loader), boot1(&boot), boot2(&boot);
    for (THyperRadioButton* each : {&normal, &st32, &boot1, &boot2}) {
        each->setText("choice");
        each->adjustSize();
    }
    normal.setChecked(true);
    boot1.setChecked(true);
    window.show();
    const QPoint onCircle(5, normal.height() / 2);

    QTest::mouseClick(&boot2, Qt::LeftButton, {}, onCircle);
    // The click on boot2 has to uncheck boot1 beside it and leave normal, in the other parent,
    // alone. The click on st32 then checks the same the other way round.
    QVERIFY(boot2.isChecked());
    QVERIFY(!boot1.isChecked());
    QVERIFY(normal.isChecked());
    QTest::mouseClick(&st32, Qt::LeftButton, {}, onCircle);
    QVERIFY(st32.isChecked());
    QVERIFY(!normal.isChecked());
    QVERIFY(boot2.isChecked());
}

void TestHyperControls::radioButtonsWholeBoxTakesTheClick()
{
    // "amd 8" in its stored 90 x 17 box: the caption ends far left of the box's right edge.
    QWidget window;
    THyperRadioButton normal(&window), amd8(&window);
    normal.setText("normal");
    amd8.setText("amd 8");
    normal.setGeometry(6, 16, 90, 17);
    amd8.setGeometry(6, 48, 90, 17);
    normal.setChecked(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Makes sure the test means something: the caption, with 30 pixels allowed for the circle and
    // the gap, has to end left of x = 85. With a wider font the click there could land on the
    // text, and a button that ignores the rest of its box would pass.
    QVERIFY(amd8.fontMetrics().horizontalAdvance(amd8.text()) + 30 < 85);

    QTest::mouseClick(&amd8, Qt::LeftButton, {}, QPoint(85, 8));
    QVERIFY(amd8.isChecked());
    QVERIFY(!normal.isChecked());
    // In a box of 90 x 17 the point (89, 16) is the last pixel, in the bottom right corner.
    QTest::mouseClick(&normal, Qt::LeftButton, {}, QPoint(89, 16));
    QVERIFY(normal.isChecked());
}

void TestHyperControls::linkKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Enter") << int(Qt::Key_Return) << 1;
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << 1;
    QTest::newRow("another key") << int(Qt::Key_A) << 0;
}

void TestHyperControls::linkKeys()
{
    QFETCH(int, key);
    QFETCH(int, clicks);
    THyperLabel label;
    label.setText("example.org");
    // The label can be reached with Tab, but a click doesn't give it the focus.
    QCOMPARE(label.focusPolicy(), Qt::TabFocus);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QSignalSpy clicked(&label, &THyperLabel::clicked);
    QTest::keyClick(&label, Qt::Key(key));
    QCOMPARE(clicked.count(), clicks);
    // A key held down opens the address once, not once per repeat.
    QKeyEvent repeated(QEvent::KeyPress, key, Qt::NoModifier, QString(), /*autorep=*/true);
    // Built by hand and sent directly, as keyClick() has no way to mark a press as a repeat. For
    // Enter the count is 1 before it and has to stay 1; for the other key it stays 0.
    QCoreApplication::sendEvent(&label, &repeated);
    QCOMPARE(clicked.count(), clicks);
}

// Makes a main() with the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestHyperControls)
#include "tst_hyper_controls.moc"
