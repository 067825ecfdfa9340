// Renders each look of the widgets into PNG files (at their own size and
// enlarged three times) in the folder given as the first argument.

#include "pointer_events.h"
#include "side_bar_fixture.h"

#include "widgets/hyper_label.h"
#include "widgets/hyper_radio_button.h"
#include "widgets/office97_button.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTextStream>

#include <cstdio>

namespace {

// Serves as both the panel background and the active outline colour of the push button, so that
// outline matches what surrounds it.
const QColor kWorkArea(0xA0, 0xCE, 0xEF);

void save(QWidget& widget, const QString& folder, const QString& name)
{
    const QImage image = widget.grab().toImage();
    const QString plain = folder + "/" + name + ".png";
    const QString large = folder + "/" + name + "_x3.png";
    image.save(plain);
    // Fast transformation repeats pixels without blending, so each source pixel becomes a crisp 3
    // x 3 block and can be checked by eye.
    image.scaled(image.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(large);
    QTextStream(stdout) << plain << "\n";
}

QWidget* makePanel(QWidget* parent, QSize size)
{
    auto* panel = new QWidget(parent);
    panel->resize(size);
    // A child widget does not paint its own background by default; without this the Window colour
    // set below would not be filled in.
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, kWorkArea);
    panel->setPalette(colours);
    return panel;
}

// The states are built up on one button, so the order of events matters: each picture shows
// whatever the earlier calls left in place. The window lives on the stack and deletes the panel
// and button with it.
void renderPushButtons(const QString& folder)
{
    QWidget window;
    QWidget* panel = makePanel(&window, {140, 40});
    auto* button = new TOffice97Button(panel);
    button->setGeometry(12, 8, 116, 23);
    button->setText("RESTORE!");
    button->setFont(SideBarFixture::pixelFont("Verdana", 11, false));
    button->setHoverFont(SideBarFixture::pixelFont("Verdana", 11, true));
    button->setActiveColor(QColor(0x00, 0x00, 0x80));
    button->setInactiveColor(QColor(0x00, 0x00, 0x80));
    button->setActiveOutlineColor(kWorkArea);
    window.resize(panel->size());
    window.show();
    // Only an active window shows where the focus is.
    window.activateWindow();
    // A failed wait only prints a warning. The pictures are still written, but the focused one may
    // then lack its focus mark.
    if (!QTest::qWaitForWindowActive(&window))
        std::fprintf(stderr, "the window did not become active\n");

    save(*panel, folder, "button_rest");
    SendEnter(button, {5, 5});
    save(*panel, folder, "button_hover");
    QTest::mousePress(button, Qt::LeftButton, {}, {50, 11});
    save(*panel, folder, "button_pressed");
    // The press is released and the pointer sent away before focus is set, so the next picture
    // shows focus without hover or press.
    QTest::mouseRelease(button, Qt::LeftButton, {}, {50, 11});
    SendLeave(button);
    button->setFocus();
    save(*panel, folder, "button_focused");
    button->setOffice2000Look(true);
    SendEnter(button, {5, 5});
    save(*panel, folder, "button_office2000_hover");
    SendLeave(button);
    // The look is switched back first, so the disabled picture belongs to the same look as the
    // earlier ones.
    button->setOffice2000Look(false);
    button->setEnabled(false);
    save(*panel, folder, "button_disabled");
}

void renderSideBar(const QString& folder)
{
    QWidget window;
    window.resize(120, 408);
    // Declared after the window, so the fixture is destroyed before it.
    SideBarFixture fixture(&window);
    TmxOutlookBarHeader* open = fixture.headerCaptioned("3210");
    // Captions run from 3210-500 for i = 0 to 3210-577 for i = 11.
    for (int i = 0; i < 12; ++i)
        fixture.addVersionButton(open, QString("3210-%1").arg(500 + 7 * i));
    fixture.addVersionButton(fixture.headerCaptioned("5130"), "5130-600");
    window.show();

    save(*fixture.bar, folder, "bar_3210_open");

    // Three states share one picture: one button hovered, another held down, and the pointer over
    // the title. Everything is released and left again afterwards, so the title picture starts
    // from rest.
    TOutlookButton* hovered = open->button(1);
    SendEnter(hovered, {5, 5});
    TOutlookButton* pressed = open->button(3);
    SendEnter(pressed, {5, 5});
    QTest::mousePress(pressed, Qt::LeftButton, {}, {5, 5});
    QTest::mouseMove(open, open->titleRect().center());
    save(*fixture.bar, folder, "bar_title_hover_button_hover_pressed");
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, {5, 5});
    SendLeave(pressed);
    SendLeave(hovered);
    SendLeave(open);

    // The button stays down while the picture is taken; the release comes only after saving, and
    // at a different point from the press.
    QTest::mousePress(open, Qt::LeftButton, {}, open->titleRect().center());
    save(*fixture.bar, folder, "bar_title_pressed");
    QTest::mouseRelease(open, Qt::LeftButton, {}, {40, 100});
    SendLeave(open);

    // The clicks come before the other header is opened, because they act on the arrow of the
    // header that is open now.
    QTest::mouseClick(open->scrollDownArrow(), Qt::LeftButton);
    QTest::mouseClick(open->scrollDownArrow(), Qt::LeftButton);
    save(*fixture.bar, folder, "bar_scrolled_both_arrows");

    // Comes last because it changes which header is open, and the steps above all work on the
    // first one.
    TmxOutlookBarHeader* other = fixture.headerCaptioned("5130");
    QTest::mouseClick(other, Qt::LeftButton, {}, other->titleRect().center());
    save(*fixture.bar, folder, "bar_5130_open");
}

void renderHoverControls(const QString& folder)
{
    QWidget window;
    QWidget* panel = makePanel(&window, {200, 60});
    auto* link = new THyperLabel(panel);
    link->setGeometry(8, 40, 115, 13);
    link->setFont(SideBarFixture::pixelFont("MS Sans Serif", 11, true));
    link->setText("quorlin.example.org");
    link->setColorLeave(QColor(0xD3, 0xE9, 0xFA));
    link->setColorEnter(Qt::white);
    auto* radio = new THyperRadioButton(panel);
    radio->setGeometry(8, 8, 161, 17);
    radio->setFont(SideBarFixture::pixelFont("MS Sans Serif", 11, false));
    radio->setText("atmel 16 (for some n51)");
    radio->setColorLeave(Qt::black);
    radio->setColorEnter(QColor(0x00, 0x00, 0x80));
    window.resize(panel->size());
    window.show();

    save(*panel, folder, "hover_controls_rest");
    // Neither control is sent a leave, so a single picture shows both in their hover colours.
    SendEnter(link, {3, 3});
    SendEnter(radio, {3, 3});
    save(*panel, folder, "hover_controls_hover");
}

} // namespace

// Returns 2 when the folder argument is missing, 1 when the folder cannot be created and 0 once
// the three groups have run. The event loop is never started with exec(); grabbing a widget paints
// it at once.
int main(int argc, char** argv)
{
    // Must exist before any widget is built. It also removes the options Qt itself understands
    // from argc and argv, so the count below covers what remains.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: widget_gallery <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath creates missing parent folders too and succeeds if the folder already exists. It has
    // to run first, since saving an image does not create folders.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    renderPushButtons(folder);
    renderSideBar(folder);
    renderHoverControls(folder);
    return 0;
}
