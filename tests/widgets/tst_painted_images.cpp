/*
 * Checks two properties of the painted button and arrow images: drawn at a device pixel ratio of
 * two they carry detail finer than a layout pixel, and at a ratio of one the scroll arrow has an
 * exact pixel shape. Each test reads its rows from the matching _data function. The first renders
 * a whole widget and inspects only the rectangle where its image lies, while the second asks for
 * the arrow image directly and needs no widget.
 */
#include "widgets/office97_button.h"
#include "widgets/painted_images.h"
#include "widgets/scroll_arrow_button.h"

#include <QImage>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using MakeWidget = std::function<QWidget*()>;

// Aligned 2 x 2 blocks of device pixels inside `logical` whose four pixels are not all one
// colour. An image drawn at the layout's pixels and doubled has none.
int mixedBlocks(const QImage& image, const QRect& logical)
{
    int mixed = 0;
    // Position and size both double, so a logical 1,1 origin becomes device 2,2 and blocks start
    // on even pixels. QRect::bottom() and right() are the last pixel inside, so the strict
    // comparisons below still reach the last block.
    const QRect device(logical.topLeft() * 2, logical.size() * 2);
    for (int y = device.top(); y < device.bottom(); y += 2) {
        for (int x = device.left(); x < device.right(); x += 2) {
            const QRgb first = image.pixel(x, y);
            if (image.pixel(x + 1, y) != first || image.pixel(x, y + 1) != first
                || image.pixel(x + 1, y + 1) != first)
                ++mixed;
        }
    }
    return mixed;
}

} // namespace

// The test table stores its cells as meta-type values, which is how a std::function can be a
// column.
Q_DECLARE_METATYPE(MakeWidget)

class TestPaintedImages : public QObject {
    Q_OBJECT

private slots:
    void smoothAtPixelRatioTwo_data();
    void smoothAtPixelRatioTwo();
    void arrowIsAStaircaseAtTheLayoutsScale_data();
    void arrowIsAStaircaseAtTheLayoutsScale();
};

void TestPaintedImages::smoothAtPixelRatioTwo_data()
{
    QTest::addColumn<MakeWidget>("make");
    QTest::addColumn<QRect>("image");
    // The row holds a factory, not a widget, so the widget is built when the test runs and the
    // test owns it.
    QTest::newRow("push button glyph") << MakeWidget([] {
        auto* button = new TOffice97Button;
        button->resize(116, 23);
        button->setText("FLASH!");
        return button;
    }) << QRect(6, 6, kGlyphSize, kGlyphSize);
    QTest::newRow("up arrow") << MakeWidget([] { return new ScrollArrowButton(Qt::UpArrow, nullptr); })
                              << QRect(1, 1, kArrowImageSize, kArrowImageSize);
    QTest::newRow("down arrow") << MakeWidget([] { return new ScrollArrowButton(Qt::DownArrow, nullptr); })
                                << QRect(1, 1, kArrowImageSize, kArrowImageSize);
}

void TestPaintedImages::smoothAtPixelRatioTwo()
{
    QFETCH(MakeWidget, make);
    QFETCH(QRect, image);
    const std::unique_ptr<QWidget> widget(make());
    QImage rendered(widget->size() * 2, QImage::Format_RGB32);
    // The ratio has to be set before rendering: it makes the painter map one logical pixel to two
    // device pixels, filling the doubled image.
    rendered.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels. One flat colour also means the background by itself
    // adds no mixed blocks.
    rendered.fill(QColor(0xA0, 0xCE, 0xEF));
    widget->render(&rendered);

    QVERIFY2(mixedBlocks(rendered, image) > 0, "the image is its layout-pixel self doubled");
}

void TestPaintedImages::arrowIsAStaircaseAtTheLayoutsScale_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QList<int>>("rowWidths");
    QTest::newRow("up") << int(Qt::UpArrow) << QList<int>{1, 3, 5, 7, 9};
    QTest::newRow("down") << int(Qt::DownArrow) << QList<int>{9, 7, 5, 3, 1};
}

void TestPaintedImages::arrowIsAStaircaseAtTheLayoutsScale()
{
    QFETCH(int, direction);
    QFETCH(QList<int>, rowWidths);
    const QImage arrow = ScrollArrowImage(Qt::ArrowType(direction), 1.0);
    QCOMPARE(arrow.size(), QSize(15, 15));
    // Rows 5 to 9, each centred on column 7, black through and through; nothing else drawn.
    for (int y = 0; y < 15; ++y) {
        const int width = y >= 5 && y < 10 ? rowWidths[y - 5] : 0;
        for (int x = 0; x < 15; ++x) {
            // For width 3, columns 6 to 8 give 0 or 2 and are inside, while column 5 gives 4 and
            // is not. Width 0 leaves the whole row outside.
            const bool inside = std::abs(x - 7) * 2 < width;
            QCOMPARE(arrow.pixelColor(x, y), inside ? QColor(Qt::black) : QColor(Qt::transparent));
        }
    }
}

QTEST_MAIN(TestPaintedImages)
#include "tst_painted_images.moc"
