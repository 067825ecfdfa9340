// The tool's end told to the desktop: a notification in the status line's words, through the
// notification service on the session bus, and nothing, without an error, where none runs.
#include "window_fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <memory>
#include <optional>

namespace {

const QString kEnded = QStringLiteral("Quorlin: FLASH.EXE ENDED, EXIT STATUS 0");

// A session bus of the test's own. Its configuration names no folder of services, so nothing
// is started on demand: only the services the test starts are there.
class PrivateBus {
public:
    explicit PrivateBus(const QString& folder)
    {
        const QString configuration = folder + QStringLiteral("/bus.conf");
        TestEnvironment::writeFile(
            configuration,
            "<busconfig><type>session</type><listen>unix:path=" + QFile::encodeName(folder)
                + "/bus</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                  "<allow own=\"*\"/></policy></busconfig>");
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                        QStringLiteral("--config-file=") + configuration});
        if (m_daemon.waitForStarted())
            while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {}
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    QString address;

private:
    QProcess m_daemon;
};

// The notification service of the tests' own on a bus, and what it has been told.
class NoticeService {
public:
    explicit NoticeService(const QString& busAddress)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        m_service.setProcessEnvironment(environment);
        m_service.start(QStringLiteral(QUORLIN_NOTIFICATION_SERVICE), QStringList());
        ready = nextLine() == QStringLiteral("ready");
    }
    ~NoticeService()
    {
        m_service.kill();
        m_service.waitForFinished();
    }

    // The next notification's fields, or nothing once none comes within a few seconds.
    QStringList nextNotice() { return nextLine().split(u'\t'); }

    bool ready = false;

private:
    QString nextLine()
    {
        while (!m_service.canReadLine() && m_service.waitForReadyRead(10000)) {}
        return QString::fromUtf8(m_service.readLine()).chopped(1);
    }

    QProcess m_service;
};

// Flashes the chosen version with the stand-in as the tool, and waits until its end is told.
void flashToTheEnd(WindowFixture& fixture, TForm1& form)
{
    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    fixture.waitUntilToolsRead();
    QCOMPARE(form.info->text(), kEnded);
}

bool messageBoxShown()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(window) && window->isVisible())
            return true;
    return false;
}

} // namespace

class TestToolEndNotices : public QObject {
    Q_OBJECT

private slots:
    void toldOnceAServiceRuns();
};

// No bus, then a bus without the service, then the service: the first two say nothing, and
// nothing goes wrong; the third is told.
void TestToolEndNotices::toldOnceAServiceRuns()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    WindowFixture fixture;
    const QString runtime = fixture.env.root() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EnvironmentSetting runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    EnvironmentSetting busAddress("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    TForm1& form = fixture.open();
    choose(form.Header1, QStringLiteral("3210-531"));

    flashToTheEnd(fixture, form);
    QVERIFY(!messageBoxShown());

    PrivateBus bus(fixture.env.root());
    QVERIFY2(!bus.address.isEmpty(), "the private bus did not start");
    busAddress.set(bus.address.toUtf8());
    flashToTheEnd(fixture, form);
    QVERIFY(!messageBoxShown());

    NoticeService service(bus.address);
    QVERIFY2(service.ready, "the notification service did not start");
    flashToTheEnd(fixture, form);
    // Titled Quorlin, with its icon and desktop entry, in the status line's words.
    QCOMPARE(service.nextNotice(),
             (QStringList{"Quorlin", "0", "quorlin", "Quorlin", "FLASH.EXE ENDED, EXIT STATUS 0", "quorlin",
                          "-1"}));
    QVERIFY(!messageBoxShown());
}

QTEST_MAIN(TestToolEndNotices)
#include "tst_tool_end_notices.moc"
