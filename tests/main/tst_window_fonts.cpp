#include "main/window_fonts.h"
#include "window_fixture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMetaProperty>

namespace {

// Every font a control draws with: its own, and its font settings.
QList<std::pair<QString, QFont>> fontsOf(const QWidget& widget)
{
    QList<std::pair<QString, QFont>> fonts = {{QStringLiteral("font"), widget.font()}};
    const QMetaObject* meta = widget.metaObject();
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

    QTest::newRow("the face itself") << QStringList{"DejaVu Sans", "MS Sans Serif"} << "MS Sans Serif";
    QTest::newRow("named in other letter case") << QStringList{"ms sans serif"} << "MS Sans Serif";
    QTest::newRow("first stand-in") << QStringList{"DejaVu Sans", "Liberation Sans"} << "Liberation Sans";
    QTest::newRow("a missing stand-in is passed over") << QStringList{"DejaVu Sans"} << "DejaVu Sans";
    QTest::newRow("nothing that stands in") << QStringList{"Noto Serif"} << "MS Sans Serif";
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
    QTest::newRow("window") << "TForm1"
                            << "font"
                            << "Liberation Sans";
    QTest::newRow("memo") << "Memo1"
                          << "font"
                          << "Liberation Sans";
    QTest::newRow("status") << "info"
                            << "font"
                            << "Liberation Sans";
    QTest::newRow("push button") << "Office97Button1"
                                 << "font"
                                 << "DejaVu Sans";
    QTest::newRow("push button hover") << "Office97Button3"
                                       << "HoverFont"
                                       << "DejaVu Sans";
    QTest::newRow("bar header") << "bar"
                                << "HeaderFont"
                                << "Liberation Sans";
    QTest::newRow("bar highlight") << "bar"
                                   << "HighlightFont"
                                   << "Liberation Sans";
}

void TestWindowFonts::controlsAskForTheLayoutFacesAsInstalled()
{
    QFETCH(QString, control);
    QFETCH(QString, setting);
    QFETCH(QString, face);
    WindowFixture fixture;
    TForm1& form = fixture.create();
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
            QVERIFY2(QFontDatabase::hasFamily(font.family()), qPrintable(where + ": " + font.family()));
            QVERIFY2(QFontInfo(font).family() == font.family(), qPrintable(where));
        }
    }
}

void TestWindowFonts::applicationSharesTheWindowFont()
{
    WindowFixture fixture;
    TForm1& form = fixture.create();
    const QFont application = QApplication::font();
    QCOMPARE(application.family(), form.font().family());
    QCOMPARE(application.pointSize(), form.font().pointSize());
    QCOMPARE(application.bold(), form.font().bold());
    QCOMPARE(form.Memo1->font().hintingPreference(), QFont::PreferFullHinting);
    QVERIFY(form.Office97Button1->font().styleStrategy() & QFont::PreferNoShaping);
}

QTEST_MAIN(TestWindowFonts)
#include "tst_window_fonts.moc"
