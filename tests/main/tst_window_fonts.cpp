/*
 * Checks which font faces the window and its controls ask for, and whether the machine really
 * draws them. The rule that picks a face is tested alone on made-up lists of installed families,
 * so those rows pass or fail whatever is on the machine. The other tests build the real window
 * through WindowFixture and read the fonts back from the widgets, so their results depend on the
 * installed fonts. Tests that only read settings stop at the created window; the one about drawing
 * shows it first.
 */
#include "main/window_fonts.h"
#include "window_fixture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMetaProperty>

using namespace Qt::StringLiterals;

namespace {

// Every font a control draws with: its own, and its font settings.
QList<std::pair<QString, QFont>> fontsOf(const QWidget& widget)
{
    // "font" is a property of QWidget itself, which the loop below skips, so it is put in by hand.
    QList<std::pair<QString, QFont>> fonts = {{QStringLiteral("font"), widget.font()}};
    const QMetaObject* meta = widget.metaObject();
    // Property indexes run from the base class to the derived ones. Starting at QWidget's count
    // leaves just what its subclasses declare, such as HoverFont or HeaderFont.
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty setting = meta->property(i);
        if (setting.metaType().id() == QMetaType::QFont)
            fonts.append({QString::fromLatin1(setting.name()), setting.read(&widget).value<QFont>()});
    }
    return fonts;
}

} // namespace

class TestWindowFonts : public QObject {
    Q_OBJECT

private slots:
    void installedFace_data();
    void installedFace();
    void controlsAskForTheLayoutFacesAsInstalled_data();
    void controlsAskForTheLayoutFacesAsInstalled();
    void everyFontIsDrawnInTheFaceItAsksFor();
    void applicationSharesTheWindowFont();
};

void TestWindowFonts::installedFace_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("drawnIn");

    QTest::newRow("the face itself") << QStringList{"DejaVu Sans", "MS Sans Serif"} << u"MS Sans Serif"_s;
    // The name comes back as it was asked for, not as the installed list spells it.
    QTest::newRow("named in other letter case") << QStringList{"ms sans serif"} << u"MS Sans Serif"_s;
    QTest::newRow("first stand-in") << QStringList{"DejaVu Sans", "Liberation Sans"} << u"Liberation Sans"_s;
    QTest::newRow("a missing stand-in is passed over") << QStringList{"DejaVu Sans"} << u"DejaVu Sans"_s;
    QTest::newRow("nothing that stands in") << QStringList{"Noto Serif"} << u"MS Sans Serif"_s;
}

void TestWindowFonts::installedFace()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, drawnIn);
    const FaceStandIns named{"MS Sans Serif", {"Liberation Sans", "Arial", "DejaVu Sans"}};
    QCOMPARE(InstalledFace(named, installed), drawnIn);
}

void TestWindowFonts::controlsAskForTheLayoutFacesAsInstalled_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("face"); // as Debian 12 with fonts-liberation2 and fonts-dejavu-core draws it

    // "MS Sans Serif" is drawn in Liberation Sans, "Verdana" in DejaVu Sans.
    QTest::newRow("window") << u"TForm1"_s << u"font"_s << u"Liberation Sans"_s;
    QTest::newRow("memo") << u"Memo1"_s << u"font"_s << u"Liberation Sans"_s;
    QTest::newRow("status") << u"info"_s << u"font"_s << u"Liberation Sans"_s;
    QTest::newRow("push button") << u"Office97Button1"_s << u"font"_s << u"DejaVu Sans"_s;
    QTest::newRow("push button hover") << u"Office97Button3"_s << u"HoverFont"_s << u"DejaVu Sans"_s;
    QTest::newRow("bar header") << u"bar"_s << u"HeaderFont"_s << u"Liberation Sans"_s;
    QTest::newRow("bar highlight") << u"bar"_s << u"HighlightFont"_s << u"Liberation Sans"_s;
}

void TestWindowFonts::controlsAskForTheLayoutFacesAsInstalled()
{
    QFETCH(QString, control);
    QFETCH(QString, setting);
    QFETCH(QString, face);
    WindowFixture fixture;
    TForm1& form = fixture.create();
    // findChild looks at descendants only, so the window itself has to be matched by its own name.
    QWidget* widget = control == form.objectName() ? &form : form.findChild<QWidget*>(control);
    QVERIFY(widget);
    const QFont font = widget->property(qPrintable(setting)).value<QFont>();
    QCOMPARE(font.family(), face);
}

void TestWindowFonts::everyFontIsDrawnInTheFaceItAsksFor()
{
    WindowFixture fixture;
    TForm1& form = fixture.open();
    QList<QWidget*> widgets = form.findChildren<QWidget*>();
    widgets.prepend(&form);
    for (const QWidget* widget : widgets) {
        for (const auto& [setting, font] : fontsOf(*widget)) {
            const QString where = widget->objectName() + '.' + setting;
            // Qt silently replaces a family it lacks. The first check finds a missing family, the
            // second one that is present but resolves to another face.
            QVERIFY2(QFontDatabase::hasFamily(font.family()), qPrintable(where + ": " + font.family()));
            QVERIFY2(QFontInfo(font).family() == font.family(), qPrintable(where));
        }
    }
}

void TestWindowFonts::applicationSharesTheWindowFont()
{
    WindowFixture fixture;
    TForm1& form = fixture.create();
    // Read after create(), so that it includes whatever making the window does to the
    // application's font.
    const QFont application = QApplication::font();
    QCOMPARE(application.family(), form.font().family());
    QCOMPARE(application.pointSize(), form.font().pointSize());
    QCOMPARE(application.bold(), form.font().bold());
    QCOMPARE(form.Memo1->font().hintingPreference(), QFont::PreferFullHinting);
    // The style strategy is a set of flags, so one bit is tested and others may be set beside it.
    QVERIFY(form.Office97Button1->font().styleStrategy() & QFont::PreferNoShaping);
}

QTEST_MAIN(TestWindowFonts)
#include "tst_window_fonts.moc"
