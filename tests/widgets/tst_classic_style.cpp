// The classic style fills the scroll bars' page areas in bands: the pixels must be those of
// Qt's own drawing of the same look, at every height and in every state.
#include "widgets/classic_palette.h"
#include "widgets/classic_style.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

// The same scroll bar is painted once by Qt's "Windows" style and once by the classic style, and
// the two images must match pixel for pixel. A page area is the groove between the slider and an
// arrow.
class TestClassicStyle : public QObject {
    Q_OBJECT

private slots:
    void pageAreasDrawnAsQtDrawsThem_data();
    void pageAreasDrawnAsQtDrawsThem();
};

namespace {

// Draws straight through the style from a filled-in option, so the bar need not be shown and a
// part can be pressed without a mouse. The bar is 16 pixels across whichever way it lies;
// `pressedPart` is a QStyle::SubControl passed as an int.
QImage drawnScrollBar(QStyle* style, Qt::Orientation orientation, int length, int pressedPart)
{
    QScrollBar bar(orientation);
    bar.setPalette(ClassicPalette());
    bar.setStyle(style);
    bar.setRange(0, 10);
    // Away from both ends, so there is a page area on either side of the slider to press.
    bar.setValue(2);
    bar.resize(orientation == Qt::Vertical ? QSize(16, length) : QSize(length, 16));
    QStyleOptionSlider option;
    // Copies the bar's rectangle and palette, so both must be set before this.
    option.initFrom(&bar);
    option.orientation = orientation;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.value();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SubControl(pressedPart);
    // The active part alone does not mean pressed; the sunken state says so.
    if (pressedPart != QStyle::SC_None)
        option.state |= QStyle::State_Sunken;
    option.state |= orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None;

    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; any left unpainted would make the comparison depend on
    // chance.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
    painter.end();
    return image;
}

} // namespace

void TestClassicStyle::pageAreasDrawnAsQtDrawsThem_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("pressedPart");
    QTest::newRow("short, one band") << Qt::Vertical << 90 << int(QStyle::SC_None);
    QTest::newRow("the memo's height") << Qt::Vertical << 299 << int(QStyle::SC_None);
    QTest::newRow("tall, many bands") << Qt::Vertical << 1000 << int(QStyle::SC_None);
    QTest::newRow("lower page pressed") << Qt::Vertical << 299 << int(QStyle::SC_ScrollBarAddPage);
    QTest::newRow("upper page pressed") << Qt::Vertical << 641 << int(QStyle::SC_ScrollBarSubPage);
    QTest::newRow("horizontal") << Qt::Horizontal << 500 << int(QStyle::SC_ScrollBarAddPage);
}

void TestClassicStyle::pageAreasDrawnAsQtDrawsThem()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, length);
    QFETCH(int, pressedPart);
    const std::unique_ptr<QStyle> qtStyle(QStyleFactory::create(QStringLiteral("Windows")));
    const std::unique_ptr<QStyle> classicStyle(CreateClassicStyle());
    const QImage expected = drawnScrollBar(qtStyle.get(), orientation, length, pressedPart);
    const QImage drawn = drawnScrollBar(classicStyle.get(), orientation, length, pressedPart);
    QCOMPARE(drawn, expected);
}

QTEST_MAIN(TestClassicStyle)
#include "tst_classic_style.moc"
