#include "address_table/default_table.h"
#include "main/web_address.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>

#include <optional>

// The window's 16 x 16 picture.
#include "main/icons/quorlin.xpm"

namespace {

// Finds the visible text whatever the kind of control. Panels, the bar and the memo match none of
// the casts and give an empty string, which is what their rows in the table expect.
QString captionOf(QWidget* widget)
{
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return box->title();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* header = qobject_cast<TmxOutlookBarHeader*>(widget))
        return header->Caption();
    return {};
}

// Points are given in the window's own units, while a grabbed image holds device pixels. At a
// ratio of 2 the point (3, 3) is read at (6, 6).
QColor pixelAt(const QImage& image, QPoint point)
{
    return image.pixelColor(point * image.devicePixelRatio());
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void controlTable_data();
    void controlTable();
    void sideBarHeadersInIndexOrder();
    void initialStates();
    void fontsAndColours();
    void standardControlsInOneClassicStyle();
    void radioGroupsAreIndependent();
    void tabOrder();
    void controlsNamedForScreenReaders();
    void exitButtonCloses();
    void webLink_data();
    void webLink();
    void webLinkFailureToldOnceTheOpenerEnds();
    void renderedWindow();
    void sameOnEveryTheme();
    void focusMarkFollowsTheKeyboard();
    void valuesLabelledByTheirCaptions();
};

void TestMainWindow::controlTable_data()
{
    // Serves both as the row's tag and as the object name the test searches for, so each name has
    // to be unique in the window.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    // Measured from the top left corner of the parent named beside it, not of the window.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    const auto row = [](const char* name, const char* cls, const char* parent, QRect geometry,
                        const QString& caption) {
        QTest::newRow(name) << QString(name) << QString(cls) << QString(parent) << geometry << caption;
    };
    // Labels size themselves to their text: the widths are those of the texts in the stand-in
    // faces Debian 12 draws "MS Sans Serif" with, a pixel or two from the layout's own.
    row("Panel1", "QFrame", "TForm1", {0, 0, 569, 408}, {});
    row("Panel2", "QFrame", "Panel1", {120, 0, 449, 408}, {});
    row("bar", "TmxOutlookBar", "Panel1", {0, 0, 120, 408}, {});
    row("HyperLabel1", "THyperLabel", "Panel2", {330, 392, 106, 13}, kWebAddress);
    row("GroupBox1", "QGroupBox", "Panel2", {192, 80, 102, 77}, "Phone info");
    row("Label1", "QLabel", "GroupBox1", {8, 16, 25, 13}, "Type");
    row("Label2", "QLabel", "GroupBox1", {54, 16, 27, 13}, "none");
    row("Label3", "QLabel", "GroupBox1", {10, 32, 37, 13}, "Version");
    row("Label4", "QLabel", "GroupBox1", {54, 32, 27, 13}, "none");
    row("Office97Button1", "TOffice97Button", "GroupBox1", {10, 48, 77, 23}, "FLASH!");
    row("Panel3", "QFrame", "Panel2", {0, 0, 449, 19}, {});
    row("info", "QLabel", "Panel3", {2, 2, 445, 15}, "Vantrell 1.5 by zorbik: SELECT PHONE TYPE");
    row("GroupBox2", "QGroupBox", "Panel2", {6, 162, 290, 75}, "Backup");
    row("Label5", "QLabel", "GroupBox2", {8, 18, 177, 13}, "folders \"FLASHER\" and \"NK_FILES\"");
    row("Office97Button2", "TOffice97Button", "GroupBox2", {22, 42, 116, 23}, "N/A");
    row("Office97Button6", "TOffice97Button", "GroupBox2", {158, 42, 116, 23}, "DELETE");
    row("GroupBox3", "QGroupBox", "Panel2", {6, 21, 179, 136}, "Flash");
    row("HyperRadioButton1", "THyperRadioButton", "GroupBox3", {6, 16, 90, 17}, "normal");
    row("HyperRadioButton2", "THyperRadioButton", "GroupBox3", {6, 32, 161, 17}, "atmel 16 (for some n51)");
    row("HyperRadioButton5", "THyperRadioButton", "GroupBox3", {6, 48, 90, 17}, "amd 8");
    row("HyperRadioButton6", "THyperRadioButton", "GroupBox3", {6, 64, 90, 17}, "st 32");
    row("HyperRadioButton7", "THyperRadioButton", "GroupBox3", {6, 80, 167, 17}, "intel 16 (for some n3330)");
    row("HyperRadioButton8", "THyperRadioButton", "GroupBox3", {6, 96, 90, 17}, "intel w 8");
    row("HyperRadioButton9", "THyperRadioButton", "GroupBox3", {6, 112, 90, 17}, "intel w 16");
    row("GroupBox4", "QGroupBox", "Panel2", {192, 21, 102, 56}, "Boot");
    row("HyperRadioButton3", "THyperRadioButton", "GroupBox4", {8, 16, 65, 17}, "boot 1");
    row("HyperRadioButton4", "THyperRadioButton", "GroupBox4", {8, 32, 65, 17}, "boot 2");
    row("Office97Button5", "TOffice97Button", "Panel2", {28, 382, 253, 23}, "EXIT QUORLIN!");
    row("GroupBox5", "QGroupBox", "Panel2", {6, 242, 290, 67}, "Original settings by Brannoc");
    row("Label7", "QLabel", "GroupBox5", {8, 16, 211, 13}, "create folders \"FLASHER\" and \"NK_FILES\"");
    row("Label6", "QLabel", "GroupBox5", {8, 30, 78, 13}, "with original files");
    row("Office97Button3", "TOffice97Button", "GroupBox5", {158, 36, 116, 23}, "CREATE!");
    row("GroupBox6", "QGroupBox", "Panel2", {6, 314, 290, 63}, "Run \"flasher.com\"");
    row("Label10", "QLabel", "GroupBox6", {8, 16, 167, 13}, "(goot thing if u want make backup)");
    row("Office97Button4", "TOffice97Button", "GroupBox6", {158, 34, 116, 23}, "RUN!");
    row("GroupBox7", "QGroupBox", "Panel2", {300, 22, 147, 355}, "Paritial flash definition");
    row("Memo1", "QPlainTextEdit", "GroupBox7", {14, 18, 125, 299}, {});
    row("Office97Button7", "TOffice97Button", "GroupBox7", {13, 326, 116, 23}, "SAVE!");
    // In the order on the screen, which is not the order of the names: Header9 comes sixth and
    // carries 6150. Both arrays are read with the same index and must stay in step.
    const char* headers[] = {"Header1", "Header2", "Header3", "Header4",  "Header5", "Header9",
                             "Header6", "Header7", "Header8", "Header10", "Header11"};
    const char* models[] = {"3210", "3310", "3330", "5110", "5130", "6150",
                            "6210", "7110", "8210", "8850", "8890"};
    for (int index = 0; index < 11; ++index) {
        // The first header is open and 184 high, from 1 to 185; the closed ones follow at 22 each.
        // The last, at index 10, starts at 185 + 9 * 22 = 383 and ends at 405, within the bar's
        // 408.
        const QRect place = index == 0 ? QRect(1, 1, 116, 184) : QRect(1, 185 + (index - 1) * 22, 116, 22);
        row(headers[index], "TmxOutlookBarHeader", "bar", place, models[index]);
    }
}

void TestMainWindow::controlTable()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    WindowFixture fixture;
    TForm1& form = fixture.create();

    // Searches the whole tree below the window, so a control in the wrong group is still found
    // here and then fails on its parent's name.
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY2(control, "the control exists under its name");
    QCOMPARE(QString(control->metaObject()->className()), className);
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QCOMPARE(captionOf(control), caption);
    QCOMPARE(control->pos(), geometry.topLeft());
    QCOMPARE(control->height(), geometry.height());
    QCOMPARE(control->width(), geometry.width());
    // A label of the right width could still cut its text off if the font were drawn wider. The
    // status line is left out because its 445 pixels follow from the panel and not from its text.
    if (auto* label = qobject_cast<QLabel*>(control); label && label != form.info)
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), "the text fits");
}

void TestMainWindow::sideBarHeadersInIndexOrder()
{
    WindowFixture fixture;
    TForm1& form = fixture.open();
    QStringList captions;
    for (int i = 0; i < form.bar->headerCount(); ++i)
        captions << form.bar->header(i)->Caption();
    QCOMPARE(captions,
             (QStringList{"3210", "3310", "3330", "5110", "5130", "6150", "6210", "7110", "8210", "8850",
                          "8890"}));
    // Pins the one place where index and name part: the sixth header is Header9.
    QCOMPARE(form.bar->header(5), form.Header9);
    QCOMPARE(form.bar->ActiveHeader(), form.Header1);
}

void TestMainWindow::initialStates()
{
    WindowFixture fixture;
    // Not shown yet, so the first checks see the state the window is built with. The button that
    // reads "N/A" here reads "CREATE!" once the window is up.
    TForm1& form = fixture.create();
    QVERIFY(!form.Office97Button1->isEnabled());
    QCOMPARE(form.Office97Button2->text(), QStringLiteral("N/A"));
    QVERIFY(form.HyperRadioButton1->isChecked());
    QVERIFY(form.HyperRadioButton3->isChecked());
    QCOMPARE(form.Label2->text(), QStringLiteral("none"));
    QCOMPARE(form.Label4->text(), QStringLiteral("none"));
    QCOMPARE(form.Memo1->toPlainText(), addresstable::DefaultTableText());
    QCOMPARE(form.Memo1->frameShape(), QFrame::NoFrame);
    QCOMPARE(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!form.Memo1->isReadOnly());
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Equal limits are what keeps the window from being resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    // Images of different formats don't compare as equal even when they look the same, so both
    // sides are converted first. The name quorlin is the picture array from the included XPM file.
    QCOMPARE(form.windowIcon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32),
             QPixmap(quorlin).toImage().convertToFormat(QImage::Format_ARGB32));

    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.Office97Button2->text(), QStringLiteral("CREATE!"));
    // Once the first frame is up: the 16 x 16 picture at its own size; the scalable icon, not
    // the picture blown up, at the sizes of task bars and window switchers.
    QTRY_COMPARE(form.windowIcon().pixmap(QSize(64, 64)).size(), QSize(64, 64));
    // Fetched again after the wait: the icon read before the window was shown was the small
    // picture alone.
    const QIcon icon = form.windowIcon();
    QCOMPARE(icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32),
             QPixmap(quorlin).toImage().convertToFormat(QImage::Format_ARGB32));
    // For each size the small picture must not be what comes back, and the size alone would not
    // tell a blown-up copy from the drawing, hence the pixel below.
    for (const int side : {32, 48, 64, 128}) {
        const QImage large = icon.pixmap(QSize(side, side)).toImage();
        QCOMPARE(large.size(), QSize(side, side));
        // The phone's body, #5B81FF, at the same place of its scalable drawing at each size.
        QCOMPARE(large.pixelColor(side * 27 / 64, side * 40 / 64), QColor("#5B81FF"));
    }
}

void TestMainWindow::fontsAndColours()
{
    WindowFixture fixture;
    TForm1& form = fixture.open();
    for (QGroupBox* box : form.findChildren<QGroupBox*>()) {
        QVERIFY2(box->font().bold(), qPrintable(box->objectName()));
        // A child without a font of its own takes over the bold one of its group box. This check
        // fails for a control added to a box without setting its font.
        for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // The two value labels and the buttons are exempt; Label2 is checked to be bold
            // further down.
            if (child != form.Label2 && child != form.Label4 && !qobject_cast<TOffice97Button*>(child))
                QVERIFY2(!child->font().bold(), qPrintable(child->objectName()));
        }
    }
    QCOMPARE(form.Label2->palette().color(QPalette::WindowText), QColor("#FF0000"));
    QVERIFY(form.Label2->font().bold());
    // The status font's navy is the panel's, and the status line takes it from there.
    QCOMPARE(form.Panel3->palette().color(QPalette::WindowText), QColor("#000080"));
    QCOMPARE(form.info->palette().color(QPalette::WindowText), QColor("#000080"));
    QCOMPARE(form.info->alignment(), Qt::AlignCenter);
    QCOMPARE(form.HyperLabel1->ColorLeave(), QColor("#D3E9FA"));
    QCOMPARE(form.HyperLabel1->ColorEnter(), QColor("#FFFFFF"));
    QCOMPARE(form.HyperRadioButton6->ColorEnter(), QColor("#000080"));
    // One control of each kind stands for its siblings in these colour checks.
    QCOMPARE(form.Office97Button3->ActiveOutlineColor(), QColor("#A0CEEF"));
    QVERIFY(form.Office97Button3->HoverFont().bold());
    QCOMPARE(form.bar->HeaderColor(), QColor("#5B81FF"));
    QCOMPARE(form.bar->HighlightFont().pointSize(), 10);
    // The link sizes itself to the web address like the other labels: the link font's face
    // here draws it 106 pixels wide, not the 115 of the stored layout.
    QCOMPARE(form.HyperLabel1->width(), 106);
}

void TestMainWindow::standardControlsInOneClassicStyle()
{
    WindowFixture fixture;
    TForm1& form = fixture.open();
    // Panels, labels, group boxes, radio buttons, the memo and its scroll bars.
    QList<QWidget*> standard;
    for (QFrame* frame : form.findChildren<QFrame*>())
        standard << frame;
    for (QGroupBox* box : form.findChildren<QGroupBox*>())
        standard << box;
    for (QRadioButton* radio : form.findChildren<QRadioButton*>())
        standard << radio;
    for (QScrollBar* scrollBar : form.Memo1->findChildren<QScrollBar*>())
        standard << scrollBar;
    QVERIFY(standard.contains(form.Memo1->verticalScrollBar()));
    // The window's style is Qt's "Windows" look, with its page areas filled in bands.
    const auto* classic = qobject_cast<const QProxyStyle*>(form.style());
    QVERIFY(classic);
    QCOMPARE(classic->baseStyle()->name(), u"windows");
    QStringList otherLooks;
    for (QWidget* control : standard) {
        if (control->style() != form.style())
            otherLooks << QString::fromLatin1(control->metaObject()->className()) + u' '
                    + control->objectName();
    }
    QCOMPARE(otherLooks, QStringList{});
}

void TestMainWindow::radioGroupsAreIndependent()
{
    WindowFixture fixture;
    TForm1& form = fixture.open();
    // Choosing "boot 2" clears "boot 1" but must leave "normal" in the Flash box alone. The second
    // click checks the same the other way round. If the buttons shared one group, either click
    // would clear the other box's choice.
    form.HyperRadioButton4->click();
    QVERIFY(form.HyperRadioButton4->isChecked());
    QVERIFY(!form.HyperRadioButton3->isChecked());
    QVERIFY(form.HyperRadioButton1->isChecked());
    form.HyperRadioButton6->click();
    QVERIFY(form.HyperRadioButton6->isChecked());
    QVERIFY(!form.HyperRadioButton1->isChecked());
    QVERIFY(form.HyperRadioButton4->isChecked());
}

void TestMainWindow::tabOrder()
{
    WindowFixture fixture;
    TForm1& form = fixture.open();
    // It starts out disabled, and Tab passes over disabled controls.
    form.Office97Button1->setEnabled(true);
    // Tab stops at the checked button of a radio group only. With "st 32" chosen instead of the
    // first one, the list shows that the stop moves with the choice.
    form.HyperRadioButton6->click();
    form.Office97Button1->setFocus();
    // The first control is repeated at the end, so the 23 key presses between the 24 entries must
    // come full circle. The memo stands in the middle: Tab has to leave it and not type into it.
    const QList<QWidget*> expected{form.Office97Button1,   form.Office97Button2,   form.Office97Button6,
                                   form.HyperRadioButton6, form.HyperRadioButton3, form.Office97Button5,
                                   form.Office97Button3,   form.Office97Button4,   form.Memo1,
                                   form.Office97Button7,   form.HyperLabel1,       form.bar,
                                   form.Header1,           form.Header2,           form.Header3,
                                   form.Header4,           form.Header5,           form.Header9,
                                   form.Header6,           form.Header7,           form.Header8,
                                   form.Header10,          form.Header11,          form.Office97Button1};
    QList<QWidget*> visited{QApplication::focusWidget()};
    for (int step = 1; step < expected.size(); ++step) {
        // Sent to whichever control has the focus at that moment, as a real key press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    // Names make a failed comparison readable, where pointers would tell nothing.
    const auto names = [](const QList<QWidget*>& widgets) {
        QStringList list;
        for (QWidget* widget : widgets)
            list << (widget ? widget->objectName() : QStringLiteral("(none)"));
        return list;
    };
    QCOMPARE(names(visited), names(expected));
}

void TestMainWindow::controlsNamedForScreenReaders()
{
    WindowFixture fixture;
    for (int version = 501; version <= 511; ++version)
        TestEnvironment::writeFile(fixture.program("flashe/3310-%1.fls").arg(version), "image");
    TForm1& form = fixture.open();
    for (int i = 0; i < form.bar->headerCount(); ++i) {
        TmxOutlookBarHeader* header = form.bar->header(i);
        for (int b = 0; b < header->buttonCount(); ++b)
            header->button(b);
    }
    const auto accessible = [](QObject* object) { return QAccessible::queryAccessibleInterface(object); };

    // Everything a person can click or give the focus to.
    for (QWidget* control : form.findChildren<QWidget*>()) {
        if (control->focusPolicy() == Qt::NoFocus && !qobject_cast<QAbstractButton*>(control)
            && !qobject_cast<THyperLabel*>(control))
            continue;
        const QString what = control->objectName() + u' ' + control->metaObject()->className();
        QAccessibleInterface* read = accessible(control);
        QVERIFY2(read, qPrintable(what));
        QVERIFY2(!read->text(QAccessible::Name).isEmpty(), qPrintable(what));
        QVERIFY2(read->role() != QAccessible::Client && read->role() != QAccessible::NoRole,
                 qPrintable(what));
    }
    QCOMPARE(accessible(form.HyperLabel1)->role(), QAccessible::Link);
    // The status line is the window's status bar, named by what it shows, a shortened text
    // whole in its description.
    QCOMPARE(accessible(form.info)->role(), QAccessible::StatusBar);
    QCOMPARE(accessible(form.info)->text(QAccessible::Name), form.info->text());
    form.info->setToolTip(QStringLiteral("the whole text"));
    QCOMPARE(accessible(form.info)->text(QAccessible::Description), QStringLiteral("the whole text"));

    const auto expandedHeaders = [&] {
        QStringList open;
        for (int i = 0; i < form.bar->headerCount(); ++i) {
            const QAccessible::State state = accessible(form.bar->header(i))->state();
            if (!state.expandable || state.expanded == state.collapsed)
                return QStringList{"header " + QString::number(i) + " says no state"};
            if (state.expanded)
                open << accessible(form.bar->header(i))->text(QAccessible::Name);
        }
        return open;
    };
    for (int i = 0; i < form.bar->headerCount(); ++i) {
        TmxOutlookBarHeader* header = form.bar->header(i);
        QCOMPARE(accessible(header)->text(QAccessible::Name), header->Caption());
        QCOMPARE(accessible(header)->role(), QAccessible::Button);
        QCOMPARE(accessible(header->scrollUpArrow())->text(QAccessible::Name), QStringLiteral("Scroll up"));
        QCOMPARE(accessible(header->scrollDownArrow())->text(QAccessible::Name),
                 QStringLiteral("Scroll down"));
        for (int b = 0; b < header->buttonCount(); ++b) {
            QCOMPARE(accessible(header->button(b))->text(QAccessible::Name), header->button(b)->text());
            QCOMPARE(accessible(header->button(b))->role(), QAccessible::Button);
        }
    }
    QStringList inOrder;
    for (int i = 0; i < accessible(form.bar)->childCount(); ++i)
        inOrder << accessible(form.bar)->child(i)->text(QAccessible::Name);
    QCOMPARE(inOrder,
             (QStringList{"3210", "3310", "3330", "5110", "5130", "6150", "6210", "7110", "8210", "8850",
                          "8890"}));
    QCOMPARE(expandedHeaders(), QStringList{"3210"});
    QTest::mouseClick(form.Header5, Qt::LeftButton, {}, form.Header5->titleRect().center());
    QCOMPARE(expandedHeaders(), QStringList{"5130"});
}

void TestMainWindow::exitButtonCloses()
{
    WindowFixture fixture;
    TForm1& form = fixture.open();
    // Gives the window something that could be saved, so the check for the file means something:
    // leaving by this button drops the edit without writing it.
    form.Memo1->appendPlainText(QStringLiteral("unsaved edit"));
    QTest::mouseClick(form.Office97Button5, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(!QFileInfo::exists(fixture.env.programFolder() + "/cfg/efladr.txt"));
}

namespace {

// A stand-in of the test's own for the desktop's opener, xdg-open, first on PATH while it
// lives: it notes its process and the address it is given, waits while the hold file is there,
// then ends with the exit status given, as xdg-open ends 3 or 4 where it finds no browser.
class StandInOpener {
public:
    StandInOpener(const TestEnvironment& env, int exitStatus)
        : folder(env.root() + QStringLiteral("/opener")), record(folder + QStringLiteral("/opened")),
          hold(folder + QStringLiteral("/hold")),
          m_path("PATH", QFile::encodeName(folder) + ':' + qgetenv("PATH"))
    {
        const QString script = folder + QStringLiteral("/xdg-open");
        TestEnvironment::writeFile(script,
                                   "#!/bin/sh\necho \"$$ $*\" >>'" + QFile::encodeName(record)
                                       + "'\nwhile [ -e '" + QFile::encodeName(hold)
                                       + "' ]; do sleep 0.05; done\nexit " + QByteArray::number(exitStatus)
                                       + "\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The opener's process, once it has noted itself.
    qint64 process() const
    {
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(record) && waited.elapsed() < 10000)
            QTest::qWait(10);
        return TestEnvironment::readFile(record).split(' ').first().toLongLong();
    }
    QByteArray address() const { return TestEnvironment::readFile(record).split(' ').value(1).trimmed(); }

    const QString folder;
    const QString record;
    const QString hold;

private:
    EnvironmentSetting m_path;
};

} // namespace

void TestMainWindow::webLink_data()
{
    // The browser as the test answers for it; none: the real opener, a stand-in on PATH.
    QTest::addColumn<std::optional<bool>>("browserAnswer");
    QTest::addColumn<int>("openerExit");
    QTest::addColumn<bool>("boxShown");
    QTest::newRow("browser opens the address") << std::optional(true) << 0 << false;
    QTest::newRow("no browser") << std::optional(false) << 0 << true;
    QTest::newRow("the opener finds a browser") << std::optional<bool>() << 0 << false;
    QTest::newRow("the opener finds none") << std::optional<bool>() << 3 << true;
}

void TestMainWindow::webLink()
{
    QFETCH(std::optional<bool>, browserAnswer);
    QFETCH(int, openerExit);
    QFETCH(bool, boxShown);
    WindowFixture fixture(/*withMarker=*/false); // the link works in files-missing mode too
    const StandInOpener opener(fixture.env, openerExit);
    TForm1& form = fixture.open();
    QVERIFY(form.state().FilesMissing());
    fixture.desktop.browserAnswer = browserAnswer;
    const QString status = form.info->text();

    const auto box = std::make_unique<MessageBoxCloser>();
    QTest::mouseClick(form.HyperLabel1, Qt::LeftButton);
    QCOMPARE(fixture.desktop.openedAddresses, QStringList{kWebAddress});
    if (!browserAnswer) {
        // Gone from the process table once the window has taken its end.
        const qint64 process = opener.process();
        QCOMPARE(opener.address(), QByteArray("http://quorlin.example.org"));
        QTRY_VERIFY(TestEnvironment::processStatus(process).isEmpty());
    }
    QTRY_COMPARE(box->seen, boxShown);
    if (boxShown) {
        QCOMPARE(box->text, QStringLiteral("Error"));
        QCOMPARE(box->title, QStringLiteral("Quorlin by zorbik"));
        QCOMPARE(box->buttons, QMessageBox::Ok);
    }
    QCOMPARE(form.info->text(), status);
}

// The opener is waited for beside the window's events: the window is in use meanwhile, and
// the error box comes once the opener has ended without a browser.
void TestMainWindow::webLinkFailureToldOnceTheOpenerEnds()
{
    WindowFixture fixture;
    StandInOpener opener(fixture.env, 4);
    TestEnvironment::writeFile(opener.hold, "");
    TForm1& form = fixture.open();
    fixture.desktop.browserAnswer.reset();
    const auto box = std::make_unique<MessageBoxCloser>();
    QTest::mouseClick(form.HyperLabel1, Qt::LeftButton);
    const qint64 process = opener.process();

    choose(form.Header1, QStringLiteral("3210-531"));
    QCOMPARE(form.info->text(), QStringLiteral("Quorlin: READY TO FLASH"));
    QVERIFY(TestEnvironment::runs(process));
    QVERIFY(!box->seen);

    QFile::remove(opener.hold);
    QTRY_VERIFY(box->seen);
    QCOMPARE(box->text, QStringLiteral("Error"));
    QCOMPARE(box->parent, &form);
}

void TestMainWindow::renderedWindow()
{
    WindowFixture fixture;
    TForm1& form = fixture.open();
    const QImage image = form.grab().toImage();
    // For a look by eye, where one is asked for: the test writes nothing of its own elsewhere.
    if (const QString renderTo = qEnvironmentVariable("QUORLIN_RENDER_TO"); !renderTo.isEmpty())
        image.save(renderTo);

    // The points are picked to miss text and controls. The status text is centred, so its left end
    // is bare; (100, 58) in GroupBox5 lies below both labels and left of the button that starts at
    // 158.
    QCOMPARE(pixelAt(image, form.info->mapTo(&form, QPoint(3, 3))), QColor("#5B81FF"));
    QCOMPARE(pixelAt(image, form.Panel3->mapTo(&form, QPoint(0, 10))), QColor("#8CCCFB"));
    QCOMPARE(pixelAt(image, form.Panel2->mapTo(&form, QPoint(3, 200))), QColor("#A0CEEF"));
    QCOMPARE(pixelAt(image, form.GroupBox5->mapTo(&form, QPoint(100, 58))), QColor("#A0CEEF"));
    QCOMPARE(pixelAt(image, form.Header1->mapTo(&form, QPoint(5, 170))), QColor("#59ADF9"));
    QCOMPARE(pixelAt(image, form.Header1->mapTo(&form, QPoint(5, 11))), QColor("#5B81FF"));
    // The headers start one pixel in, so column 0 shows the bar itself.
    QCOMPARE(pixelAt(image, form.bar->mapTo(&form, QPoint(0, 200))), QColor("#B6DFF8"));
}

namespace {

// A dark desktop theme, as Breeze Dark or Adwaita dark give it.
QPalette darkDesktop()
{
    // The two colours are button and window, from which Qt derives the other roles. The ones set
    // below replace derived values, so the palette differs from a light one throughout.
    QPalette dark(QColor(0x31, 0x36, 0x3B), QColor(0x2A, 0x2E, 0x32));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(0xFC, 0xFC, 0xFC));
    dark.setColor(QPalette::Base, QColor(0x1B, 0x1E, 0x20));
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
    dark.setColor(QPalette::Light, QColor(0x40, 0x46, 0x4C));
    dark.setColor(QPalette::Dark, QColor(0x18, 0x1A, 0x1C));
    return dark;
}

// Images of different sizes give -1, so a caller expecting 0 fails with a number no real count
// could have.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// How many pixels of a widget's row, between two columns, are drawn in a colour.
int pixelsInRow(QWidget* widget, int row, int from, int to, const QColor& colour)
{
    // Grabbed anew at each call, so the count shows the state at that moment. Both end columns
    // belong to the range: 4 to 110 reads 107 pixels.
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int x = from; x <= to; ++x)
        count += pixelAt(image, QPoint(x, row)) == colour;
    return count;
}

} // namespace

void TestMainWindow::sameOnEveryTheme()
{
    const QPalette desktopBefore = QApplication::palette();
    // The palette belongs to the application and would reach the tests that follow. A failed check
    // returns early, so the guard puts it back and not a last line.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(desktopBefore); });
    const QPalette light(QColor(0xEF, 0xEF, 0xEF), QColor(0xEF, 0xEF, 0xEF));

    // Set before the window is made, as on a desktop that already has this theme; the change while
    // it is open is tried further down.
    QApplication::setPalette(light);
    WindowFixture onLight;
    // The same button is clicked in both windows, so the pictures also cover a choice made by the
    // user and differ in nothing but the theme.
    onLight.open().HyperRadioButton6->click();
    const QImage lightImage = onLight.form->grab().toImage();

    QApplication::setPalette(darkDesktop());
    WindowFixture onDark;
    TForm1& form = onDark.open();
    form.HyperRadioButton6->click();
    QCOMPARE(differingPixels(form.grab().toImage(), lightImage), 0);
    // A theme switched while the window is open changes nothing either.
    QApplication::setPalette(light);
    QCOMPARE(differingPixels(form.grab().toImage(), lightImage), 0);

    // Its message boxes stand over it, in the desktop's colours and look.
    QApplication::setPalette(darkDesktop());
    // The failing browser is simply the easiest way to bring up a message box.
    onDark.desktop.browserAnswer = false;
    const auto box = std::make_unique<MessageBoxCloser>();
    QTest::mouseClick(form.HyperLabel1, Qt::LeftButton);
    QVERIFY(box->seen);
    QCOMPARE(box->parent, &form);
    QCOMPARE(box->windowColour, darkDesktop().color(QPalette::Window));
    // The window's own controls are held to the classic style; the box must have the application's
    // instead, so neither style nor palette may be passed on from its parent.
    QCOMPARE(box->styleName, QApplication::style()->name());
}

void TestMainWindow::focusMarkFollowsTheKeyboard()
{
    WindowFixture fixture;
    TForm1& form = fixture.open();
    const QColor black(Qt::black);
    // The dotted frame's top line: inside a title's bevel, or inside a version button's edge.
    const auto titleMark = [&](TmxOutlookBarHeader* header) { return pixelsInRow(header, 2, 4, 110, black); };
    // Scans 101 columns. A line dotted at every other pixel gives 50 or 51, which the check for at
    // least 50 allows for.
    const auto linkMark = [&] { return pixelsInRow(form.HyperLabel1, 0, 0, 100, black); };
    QCOMPARE(titleMark(form.Header1), 0);
    QCOMPARE(linkMark(), 0);

    // The control just before the link in the Tab order, so the next Tab arrives there by the
    // keyboard, which is what brings up the mark.
    form.Office97Button7->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.HyperLabel1);
    QVERIFY2(linkMark() >= 50, "the link shows the mark");
    QTest::keyClick(form.HyperLabel1, Qt::Key_Return);
    QCOMPARE(fixture.desktop.openedAddresses, QStringList{kWebAddress});

    // The bar, by Tab: its open header shows the mark.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.bar);
    QCOMPARE(linkMark(), 0);
    // Of the 107 columns from 4 to 110, a line dotted at every other pixel fills 53.
    QCOMPARE(titleMark(form.Header1), 53);
    QTest::keyClick(form.bar, Qt::Key_Down);
    QCOMPARE(titleMark(form.Header1), 0);
    QCOMPARE(titleMark(form.Header2), 53);
    // Takes the mark back to the first header, so that the next Tab starts from the open one.
    QTest::keyClick(form.bar, Qt::Key_Up);

    // The open header itself, by Tab, and its version under the keyboard's highlight.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Header1);
    QCOMPARE(titleMark(form.Header1), 53);
    // The same key that moved between headers while the bar had the focus moves among the versions
    // now that the header has it.
    QTest::keyClick(form.Header1, Qt::Key_Down);
    TOutlookButton* highlighted = form.Header1->highlightedButton();
    // The pixel counts after this need a button to read.
    QVERIFY(highlighted);
    // Columns 2 to 76 are 75 pixels; at every other one, both ends included, that makes 38.
    QCOMPARE(pixelsInRow(highlighted, 1, 2, 76, black), 38);
    // The next Tab leaves the version list as a whole: the marks on the version and its header go,
    // and the second header gets one.
    QTest::keyClick(form.Header1, Qt::Key_Tab);
    QCOMPARE(pixelsInRow(highlighted, 1, 2, 76, black), 0);
    QCOMPARE(titleMark(form.Header1), 0);
    QCOMPARE(titleMark(form.Header2), 53);

    // A click gives the bar the keys without a mark.
    QTest::mouseClick(form.Header2, Qt::LeftButton, {}, form.Header2->titleRect().center());
    QCOMPARE(QApplication::focusWidget(), form.bar);
    QCOMPARE(titleMark(form.Header1), 0);
    QCOMPARE(titleMark(form.Header2), 0);
}

void TestMainWindow::valuesLabelledByTheirCaptions()
{
    WindowFixture fixture;
    TForm1& form = fixture.open();
    // Asks from the value's side which objects label it. Each relation is a pair of object and
    // kind, and only the object's name is kept.
    const auto labelsOf = [](QWidget* value) {
        QStringList names;
        for (const auto& [label, relation] :
             QAccessible::queryAccessibleInterface(value)->relations(QAccessible::Label))
            names << label->text(QAccessible::Name);
        return names;
    };
    // Besides the group box "Phone info", which labels everything in it.
    QCOMPARE(labelsOf(form.Label2), (QStringList{"Type", "Phone info"}));
    // The order counts as well: the caption beside the value comes first, then the group box.
    QCOMPARE(labelsOf(form.Label4), (QStringList{"Version", "Phone info"}));
    QCOMPARE(QAccessible::queryAccessibleInterface(&form)->role(), QAccessible::Window);
    QCOMPARE(QAccessible::queryAccessibleInterface(&form)->text(QAccessible::Name),
             QStringLiteral("Quorlin 1.5 by zorbik"));
}

// Creates a full QApplication, which widgets need, unlike the command line tests with their core
// application.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
