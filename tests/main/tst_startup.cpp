#include "file_ops.h"
#include "scripted_desktop.h"
#include "test_environment.h"
#include "tform1.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void windowOpensWithItsCaptionAndSize();
    void runStateStartsFromTheCurrentFolder();
    void actionGuard();
};

void TestStartup::windowOpensWithItsCaptionAndSize()
{
    TestEnvironment env;
    QDir::setCurrent(env.programFolder());
    ScriptedDesktop desktop;
    TForm1 form(desktop);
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
    TForm1 form(desktop);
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
    state.SetFilesMissing(true);
    QVERIFY(!ActionAllowed(state));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
