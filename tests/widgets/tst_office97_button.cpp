/*
 * Drives TOffice97Button with simulated mouse, key and enter events, then checks its look, its
 * clicked signal, the focus and the pixels it paints. Each test starts from a fresh window with
 * two buttons, because some rules concern what one button does to its neighbour. A function ending
 * in _data fills a table, and the test of the same name fetches one row of it per run. The
 * painting test brings the button into a look through events, renders it over a foreign colour and
 * samples pixels at places worked out from its width and height.
 */
#include "pointer_events.h"
#include "widgets/office97_button.h"
#include "widgets/painted_images.h"

#include <QHBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

#include <memory>

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
// Distinct from navy so that the looks can be told apart by their pixels.
const QColor kInactive(0x00, 0x80, 0x00);
const QColor kOutlineHighlight(0xA0, 0xCE, 0xEF);

} // namespace

class TestOffice97Button : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each test function, and again for each data row,
    // so no look or focus carries over.
    void init();
    void cleanup();

    void mouseClicks_data();
    void mouseClicks();
    void draggedOffShowsRestAndBackShowsPressed();
    void pressTakesTheFocus();
    void keysClick_data();
    void keysClick();
    void releaseReturnsOtherButtonsToRest();
    void hoverFollowsThePointerOnlyWhileEnabled();
    void paintsEachLook_data();
    void paintsEachLook();
    void dottedFocusMarkOnlyWhileFocused();
    void captionChangeKeepsTheSize();

private:
    TOffice97Button* makeButton(const QString& caption, int left);

    // Owns both buttons as their parent widget, so the two raw pointers below are good only
    // between init and cleanup.
    std::unique_ptr<QWidget> m_window;
    TOffice97Button* m_button = nullptr;
    TOffice97Button* m_other = nullptr;
};

TOffice97Button* TestOffice97Button::makeButton(const QString& caption, int left)
{
    auto* button = new TOffice97Button(m_window.get());
    // With lefts of 10 and 150 the two buttons cover x 10 to 125 and 150 to 265, so they do not
    // overlap in the 300 pixel wide window.
    button->setGeometry(left, 10, 116, 23);
    button->setText(caption);
    button->setActiveColor(kNavy);
    button->setInactiveColor(kInactive);
    button->setActiveOutlineColor(kOutlineHighlight);
    button->setShowGlyph(true);
    button->setOffice2000Look(false);
    return button;
}

void TestOffice97Button::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 50);
    m_button = makeButton("FLASH!", 10);
    m_other = makeButton("DELETE", 150);
    m_window->show();
    // When this fails, Qt Test skips the test function instead of running it on a window that is
    // not on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestOffice97Button::cleanup()
{
    m_window.reset();
}

void TestOffice97Button::mouseClicks_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");

    // The middle of a 116 by 23 button, in the button's own coordinates.
    const QPoint inside(58, 11);
    QTest::newRow("press and release over it") << true << int(Qt::LeftButton) << inside << 1;
    // The button's last row is 22, so y 40 is below it although x is still in range.
    QTest::newRow("released outside") << true << int(Qt::LeftButton) << QPoint(58, 40) << 0;
    QTest::newRow("right button") << true << int(Qt::RightButton) << inside << 0;
    QTest::newRow("disabled") << false << int(Qt::LeftButton) << inside << 0;
}

void TestOffice97Button::mouseClicks()
{
    QFETCH(bool, enabled);
    QFETCH(int, mouseButton);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, clicks);
    m_button->setEnabled(enabled);
    QSignalSpy clicked(m_button, &QAbstractButton::clicked);
    const auto button = Qt::MouseButton(mouseButton);

    QTest::mousePress(m_button, button, {}, QPoint(58, 11));
    QTest::mouseRelease(m_button, button, {}, releaseAt);
    QCOMPARE(clicked.count(), clicks);
}

// Follows one press out of the button and back. The click depends on where the release happens,
// not on whether the pointer left in between.
void TestOffice97Button::draggedOffShowsRestAndBackShowsPressed()
{
    QSignalSpy clicked(m_button, &QAbstractButton::clicked);
    SendEnter(m_button);
    QCOMPARE(m_button->look(), TOffice97Button::Look::Hover);
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(58, 11));
    QCOMPARE(m_button->look(), TOffice97Button::Look::Pressed);
    QTest::mouseMove(m_button, QPoint(58, 60));
    QCOMPARE(m_button->look(), TOffice97Button::Look::Rest);
    QTest::mouseMove(m_button, QPoint(60, 12));
    QCOMPARE(m_button->look(), TOffice97Button::Look::Pressed);
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(60, 12));
    QCOMPARE(clicked.count(), 1);
    // The enter was not followed by a leave, so the released button goes back to Hover and not to
    // Rest.
    QCOMPARE(m_button->look(), TOffice97Button::Look::Hover);
}

void TestOffice97Button::pressTakesTheFocus()
{
    // A widget reports the focus only while its window is active, so the window has to be active
    // before hasFocus means anything.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Puts the focus elsewhere first, so that only the press can bring it to the button.
    m_other->setFocus();
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(58, 11));
    QVERIFY(m_button->hasFocus());
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(58, 11));
    QCOMPARE(m_button->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(m_button->cursor().shape(), Qt::PointingHandCursor);
}

void TestOffice97Button::keysClick_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("clicks");

    QTest::newRow("Return") << int(Qt::Key_Return) << false << 1;
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << false << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << false << 1;
    QTest::newRow("Return held down repeats nothing") << int(Qt::Key_Return) << true << 0;
    QTest::newRow("a letter") << int(Qt::Key_F) << false << 0;
}

void TestOffice97Button::keysClick()
{
    QFETCH(int, key);
    QFETCH(bool, autoRepeat);
    QFETCH(int, clicks);
    QSignalSpy clicked(m_button, &QAbstractButton::clicked);
    // keyClick cannot mark a press as auto-repeated, so that row builds its event by hand; the
    // last argument sets the flag.
    if (autoRepeat) {
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(m_button, &repeat);
    } else {
        // Sends a press and a release, so the count holds whichever of the two a key acts on.
        QTest::keyClick(m_button, Qt::Key(key));
    }
    QCOMPARE(clicked.count(), clicks);
}

void TestOffice97Button::releaseReturnsOtherButtonsToRest()
{
    // No leave is sent between these, so both buttons show Hover at once, which is the state the
    // release has to clear up.
    SendEnter(m_other);
    SendEnter(m_button);
    QCOMPARE(m_other->look(), TOffice97Button::Look::Hover);

    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(58, 11));
    QCOMPARE(m_other->look(), TOffice97Button::Look::Hover);
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(58, 11));
    QCOMPARE(m_other->look(), TOffice97Button::Look::Rest);
    QCOMPARE(m_button->look(), TOffice97Button::Look::Hover);

    // The mouse release put the other button to Rest, so it is lit again to show that a click by
    // key clears it too.
    SendEnter(m_other);
    QTest::keyClick(m_button, Qt::Key_Return);
    QCOMPARE(m_other->look(), TOffice97Button::Look::Rest);
}

void TestOffice97Button::hoverFollowsThePointerOnlyWhileEnabled()
{
    SendEnter(m_button);
    QCOMPARE(m_button->look(), TOffice97Button::Look::Hover);
    SendLeave(m_button);
    QCOMPARE(m_button->look(), TOffice97Button::Look::Rest);

    // The button is at Rest here, so Disabled after the next enter shows that being disabled wins
    // over the pointer.
    m_button->setEnabled(false);
    SendEnter(m_button);
    QCOMPARE(m_button->look(), TOffice97Button::Look::Disabled);
}

namespace {

// Counts exact matches only, so smoothed edge pixels that blend two colours are left out. The
// bottom and right of a QRect are its last row and column, hence the <= in both loops.
int countPixels(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

} // namespace

void TestOffice97Button::paintsEachLook_data()
{
    QTest::addColumn<int>("look");
    QTest::addColumn<QColor>("outline");
    QTest::addColumn<bool>("lineAbove");
    QTest::addColumn<bool>("lineBelow");
    QTest::addColumn<QColor>("caption");
    QTest::addColumn<QColor>("glyph"); // the disc's colour, at the glyph's centre
    // Pixels the glyph moves both right and down: 1 when pressed, otherwise 0.
    QTest::addColumn<int>("shift");

    const QColor black(Qt::black);
    QTest::newRow("rest") << int(TOffice97Button::Look::Rest) << kInactive << false << false << black
                          << QColor(0x10, 0x28, 0x90) << 0;
    QTest::newRow("hover") << int(TOffice97Button::Look::Hover) << kNavy << true << false << kNavy
                           << QColor(0x30, 0x70, 0xFF) << 0;
    QTest::newRow("pressed") << int(TOffice97Button::Look::Pressed) << kNavy << false << true << kNavy
                             << QColor(0xA0, 0xF4, 0xFF) << 1;
    QTest::newRow("disabled") << int(TOffice97Button::Look::Disabled) << kInactive << false << false
                              << kInactive << QColor(0xA8, 0xA8, 0xA8) << 0;
}

void TestOffice97Button::paintsEachLook()
{
    QFETCH(int, look);
    QFETCH(QColor, outline);
    QFETCH(bool, lineAbove);
    QFETCH(bool, lineBelow);
    QFETCH(QColor, caption);
    QFETCH(QColor, glyph);
    QFETCH(int, shift);
    // Black is set here so that the caption expected in the rest row does not depend on the
    // desktop's palette.
    QPalette colours = m_button->palette();
    colours.setColor(QPalette::ButtonText, Qt::black);
    m_button->setPalette(colours);
    m_button->setHoverFontColor(kNavy);
    // Taking the focus away later would lift a pressed button.
    m_other->setFocus();
    switch (TOffice97Button::Look(look)) {
    case TOffice97Button::Look::Rest:
        break;
    case TOffice97Button::Look::Hover:
        SendEnter(m_button);
        break;
    case TOffice97Button::Look::Pressed:
        SendEnter(m_button);
        QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(58, 11));
        break;
    case TOffice97Button::Look::Disabled:
        m_button->setEnabled(false);
        break;
    }
    // Checked before painting, so that events which led to the wrong look fail here and not as a
    // puzzling pixel.
    QCOMPARE(int(m_button->look()), look);

    // Drawn over a colour of its own, to show where the button is transparent.
    const QColor background(0x12, 0x34, 0x56);
    QImage image(m_button->size(), QImage::Format_RGB32);
    image.fill(background);
    // DrawChildren without DrawWindowBackground keeps the widget's own background out of the
    // image, so unpainted pixels keep the fill colour.
    m_button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int w = m_button->width(), h = m_button->height();
    // The outline, 2 pixels inside the edges, with its corners cut.
    QCOMPARE(image.pixelColor(w / 2, 2), outline);
    // With a size of 116 by 23 the outline runs along columns 2 and 113 and rows 2 and 20.
    QCOMPARE(image.pixelColor(2, h / 2), outline);
    QCOMPARE(image.pixelColor(w - 3, h / 2), outline);
    QCOMPARE(image.pixelColor(w / 2, h - 3), outline);
    QCOMPARE(image.pixelColor(2, 2), background);
    QCOMPARE(image.pixelColor(w - 3, h - 3), background);
    QCOMPARE(image.pixelColor(0, 0), background);
    // The extra kNavy line outside: top and left when raised, bottom and right when sunk.
    QCOMPARE(image.pixelColor(w / 2, 1) == kNavy, lineAbove);
    // Comparing a bool with the flag makes the same line check that the extra line is there in one
    // look and missing in the others.
    QCOMPARE(image.pixelColor(1, h / 2) == kNavy, lineAbove);
    QCOMPARE(image.pixelColor(w / 2, h - 2) == kNavy, lineBelow);
    QCOMPARE(image.pixelColor(w - 2, h / 2) == kNavy, lineBelow);
    // The highlight lies just inside the outline, on the side of the extra line: row 3 when
    // raised, row 19 when sunk.
    if (lineAbove)
        QCOMPARE(image.pixelColor(w / 2, 3), kOutlineHighlight);
    if (lineBelow)
        QCOMPARE(image.pixelColor(w / 2, h - 4), kOutlineHighlight);

    // The glyph starts 6 pixels from the left and is centred in the height; in the pressed row it
    // starts at x 7 and one row lower.
    const QPoint glyphAt(6 + shift, (h - kGlyphSize) / 2 + shift);
    const QColor centre = image.pixelColor(glyphAt + QPoint(5, 5));
    // Smoothing moves a channel by a step or two.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 4; };
    // A tolerance of 4 still tells the looks apart: the closest reds, A0 when pressed and A8 when
    // disabled, are 8 apart.
    QVERIFY2(near(centre.red(), glyph.red()) && near(centre.green(), glyph.green())
                 && near(centre.blue(), glyph.blue()),
             qPrintable(centre.name() + " is not near " + glyph.name()));

    // Covers x 20 to 111 and y 4 to 18, which leaves out the outline and its highlight. In the
    // hover row the outline is navy like the caption and would otherwise be counted as text.
    const QRect captionArea(20, 4, w - 24, h - 8);
    QVERIFY(countPixels(image, captionArea, caption) > 5);
}

void TestOffice97Button::dottedFocusMarkOnlyWhileFocused()
{
    QPalette colours = m_button->palette();
    colours.setColor(QPalette::ButtonText, Qt::black);
    m_button->setPalette(colours);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const QRect captionArea(20, 4, m_button->width() - 24, m_button->height() - 8);

    m_other->setFocus();
    const int withoutMark = countPixels(m_button->grab().toImage(), captionArea, Qt::black);
    m_button->setFocus();
    const int withMark = countPixels(m_button->grab().toImage(), captionArea, Qt::black);
    // The caption is the same in both grabs, so the extra black pixels come from the focus mark;
    // more than 20 are required.
    QVERIFY2(withMark > withoutMark + 20, qPrintable(QString("%1 %2").arg(withoutMark).arg(withMark)));
}

void TestOffice97Button::captionChangeKeepsTheSize()
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* button = new TOffice97Button(&row);
    button->setText("N/A");
    layout->addWidget(button);
    // The stretch takes up the spare width, so the button's size comes from the button and not
    // from the row.
    layout->addStretch();
    row.show();
    layout->activate();
    const QSize before = button->size();
    button->setText("A MUCH LONGER CAPTION THAN BEFORE");
    // Applies any pending layout at once; without it the old size could be compared before the new
    // caption had its effect.
    layout->activate();
    QCOMPARE(button->size(), before);
}

QTEST_MAIN(TestOffice97Button)
#include "tst_office97_button.moc"
