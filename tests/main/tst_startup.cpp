#include "file_ops/file_ops.h"
#include "main/qt_translations.h"
#include "main/tform1.h"
#include "scripted_desktop.h"
#include "test_environment.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

#include <memory>

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void windowOpensWithItsCaptionAndSize();
    void runStateStartsFromTheCurrentFolder();
    void actionGuard();
    void qtTextsInTheDesktopLanguage();
};

void TestStartup::windowOpensWithItsCaptionAndSize()
{
    TestEnvironment env;
    QDir::setCurrent(env.programFolder());
    ScriptedDesktop desktop;
    launch::ToolLauncher launcher;
    TForm1 form(desktop, launcher);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Quorlin 1.5 by zorbik"));
    QCOMPARE(form.size(), QSize(569, 408));
    QCOMPARE(form.pos(), QPoint(298, 111));
}

void TestStartup::runStateStartsFromTheCurrentFolder()
{
    TestEnvironment env;
    QDir::setCurrent(env.programFolder());
    ScriptedDesktop desktop;
    launch::ToolLauncher launcher;
    TForm1 form(desktop, launcher);
    const QString programFolder =
        QDir::toNativeSeparators(QFileInfo(env.programFolder()).canonicalFilePath());
    QCOMPARE(form.state().StartDir(), programFolder);
    QCOMPARE(fileops::CurrentFolder(), programFolder);
    QVERIFY(!form.state().FilesMissing());
    QVERIFY(form.state().PreparedKey().isEmpty());
}

void TestStartup::actionGuard()
{
    RunState state;
    QVERIFY(ActionAllowed(state));
    // This flag alone turns the answer: the state was allowed while fresh.
    state.setFilesMissing(true);
    QVERIFY(!ActionAllowed(state));
}

void TestStartup::qtTextsInTheDesktopLanguage()
{
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
    if (!QFileInfo::exists(catalogue))
        QSKIP(qPrintable(catalogue + QStringLiteral(" is not installed (qt6-translations-l10n)")));
    // As LANG=de_DE.UTF-8 makes QLocale::system().
    const QLocale german(QStringLiteral("de_DE"));
    QTranslator* translator = InstallQtTranslations(german);
    QVERIFY(translator);
    const auto remove = qScopeGuard([translator] {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    });
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));

    TestEnvironment env;
    QDir::setCurrent(env.programFolder());
    ScriptedDesktop desktop;
    launch::ToolLauncher launcher;
    TForm1 form(desktop, launcher);
    // Qt's own texts follow the language; the window's own stay as they are.
    const std::unique_ptr<QMenu> memoMenu(form.Memo1->createStandardContextMenu());
    QStringList actions;
    for (const QAction* action : memoMenu->actions())
        actions << action->text().section(u'\t', 0, 0);
    QVERIFY2(actions.contains(QStringLiteral("&Rückgängig")), qPrintable(actions.join(u'|')));
    QCOMPARE(form.GroupBox7->title(), QStringLiteral("Paritial flash definition"));
    QCOMPARE(form.Office97Button5->text(), QStringLiteral("EXIT QUORLIN!"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Quorlin 1.5 by zorbik"));

    // English is what Qt speaks already: there is nothing to install.
    QCOMPARE(InstallQtTranslations(QLocale(QStringLiteral("en_US"))), nullptr);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
