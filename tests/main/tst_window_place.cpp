// Where the window opens: on the screen at any scale, and beside the windows open before it.
// Run on the screens tests/main/CMakeLists.txt gives each function.
#include "launch/tool_launcher.h"
#include "platform/window_record.h"
#include "window_fixture.h"

#include <QScreen>

#include <memory>

namespace {

// The user's runtime folder of a test world, named by XDG_RUNTIME_DIR while it lives: where
// open windows leave their records.
struct RuntimeFolder {
    explicit RuntimeFolder(const TestEnvironment& env) : path(env.root() + QStringLiteral("/runtime"))
    {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setting.set(QFile::encodeName(path));
    }

    QString path;
    EnvironmentSetting setting{"XDG_RUNTIME_DIR", std::nullopt};
};

// Waits until the window has recorded where it stands, which it does once its first frame
// is up.
void waitUntilRecorded(const TForm1& window)
{
    QTRY_VERIFY(platform::WindowRecord::OpenWindows().contains(window.pos()));
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class TestWindowPlace : public QObject {
    Q_OBJECT

private slots:
    void onASmallScreenAtScaleTwo();
    void secondWindowBesideTheFirst();
};

// 1280 x 800 pixels at scale factor 2: 640 x 400 of the desktop's, lower than the window. It
// comes as far left as needed, and its top, with the title bar, stays on the screen.
void TestWindowPlace::onASmallScreenAtScaleTwo()
{
    QCOMPARE(available(), QRect(0, 0, 640, 400));
    WindowFixture fixture;
    TForm1& form = fixture.open();
    // The frame too, once there is one.
    QTRY_COMPARE(form.frameGeometry().right(), available().right());
    QCOMPARE(form.frameGeometry().top(), available().top());
    QCOMPARE(form.size(), QSize(569, 408));
}

// Each window opens a step on from the one open at its place, as a second process's window
// does (the records are read as another process reads them); a window moved away, or closed,
// leaves its place to the next.
void TestWindowPlace::secondWindowBesideTheFirst()
{
    QCOMPARE(available(), QRect(0, 0, 1280, 1024));
    WindowFixture fixture;
    RuntimeFolder runtime(fixture.env);
    ScriptedDesktop secondDesktop;
    ScriptedDesktop thirdDesktop;
    launch::ToolLauncher launcher;

    TForm1& first = fixture.open();
    QCOMPARE(first.pos(), QPoint(298, 111));
    waitUntilRecorded(first);
    auto second = std::make_unique<TForm1>(secondDesktop, launcher);
    second->show();
    QCOMPARE(second->pos(), QPoint(328, 141));
    waitUntilRecorded(*second);

    // The first moved away by the user, the second closed: the stored place is free again.
    first.move(600, 500);
    waitUntilRecorded(first);
    second.reset();
    TForm1 third(thirdDesktop, launcher);
    QCOMPARE(third.pos(), QPoint(298, 111));
    third.show();
    waitUntilRecorded(third);
    // The first moved on to a step from the third: the next steps on from both.
    first.move(328, 141);
    waitUntilRecorded(first);
    ScriptedDesktop fourthDesktop;
    TForm1 fourth(fourthDesktop, launcher);
    QCOMPARE(fourth.pos(), QPoint(358, 171));
}

QTEST_MAIN(TestWindowPlace)
#include "tst_window_place.moc"
