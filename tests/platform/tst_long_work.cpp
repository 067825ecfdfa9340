// Long work beside the window's events: its progress window, its Cancel, and the desktop calls
// it makes, which are done on the window's thread.
#include "file_ops.h"
#include "scripted_desktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace fileops;

namespace {

// Reports progress until it is called off, within a bound.
Outcome<> workUntilCalledOff(const WorkProgress& progress)
{
    // The bound of 20 seconds turns a cancel that never arrives into a failure with another
    // reason, which the callers' comparison catches, where an endless loop would hang the test.
    QElapsedTimer running;
    running.start();
    for (std::uint64_t done = 0; running.elapsed() < 20000; ++done) {
        // A false from progress is the only call to stop. With at least 1 ms a step, 20 seconds
        // allow at most about 20000 steps of the 1000000 announced, so the work cannot look
        // finished first.
        if (!progress(done, 1000000))
            return Failure{kCopyCancelled};
        QThread::msleep(1);
    }
    return Failure{QStringLiteral("never called off")};
}

QProgressDialog* shownProgressWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // A dialog that is hidden but not yet deleted is still among the top-level widgets, hence
        // the visibility test.
        if (auto* progress = qobject_cast<QProgressDialog*>(window); progress && progress->isVisible())
            return progress;
    }
    return nullptr;
}

// The desktop that notes on which thread it is asked.
class ThreadNotingDesktop : public ScriptedDesktop {
public:
    QList<QThread*> askedOn;

    bool confirm(const QString& question) override
    {
        askedOn << QThread::currentThread();
        return ScriptedDesktop::confirm(question);
    }
};

} // namespace

class TestLongWork : public QObject {
    Q_OBJECT

private slots:
    void cancelOfTheProgressWindowCallsTheWorkOff();
    void desktopCallsAreMadeOnTheWindowThread();
    void quittingCallsTheWorkOff();
};

void TestLongWork::cancelOfTheProgressWindowCallsTheWorkOff()
{
    ScriptedDesktop desktop;
    bool windowSeen = false;
    QTimer lookForWindow;
    // runLongWork returns only with the outcome, so the window can be reached only from a timer
    // that fires while the call handles events.
    QObject::connect(&lookForWindow, &QTimer::timeout, [&] {
        if (QProgressDialog* window = shownProgressWindow(); window && !windowSeen) {
            // Set before the check, because a failing QCOMPARE leaves just this lambda. Later
            // ticks then do nothing, Cancel is not clicked and the work runs to its bound.
            windowSeen = true;
            QCOMPARE(window->labelText(), QStringLiteral("Copying files..."));
            window->findChild<QPushButton*>()->click();
        }
    });
    lookForWindow.start(20);

    const Outcome<> outcome = desktop.runLongWork(
        [](Desktop&, const WorkProgress& progress) { return workUntilCalledOff(progress); });
    QVERIFY(windowSeen);
    QCOMPARE(outcome.reason(), kCopyCancelled);
    // The window goes with the work.
    QCOMPARE(shownProgressWindow(), nullptr);
}

void TestLongWork::desktopCallsAreMadeOnTheWindowThread()
{
    ThreadNotingDesktop desktop;
    desktop.answer = false;
    // Written on the work's thread and read on this one.
    std::atomic<QThread*> workThread = nullptr;
    // Starts as the opposite of the scripted answer, so the false compared below must have come
    // through confirm().
    bool answer = true;
    const Outcome<> outcome =
        desktop.runLongWork([&](Desktop& workDesktop, const WorkProgress&) -> Outcome<> {
            workThread = QThread::currentThread();
            answer = workDesktop.confirm(QStringLiteral("Replace them?"));
            return {};
        });
    QVERIFY(outcome.ok());
    QCOMPARE(desktop.questions, QStringList{"Replace them?"});
    QCOMPARE(answer, false);
    QCOMPARE(desktop.askedOn, QList<QThread*>{QThread::currentThread()});
    // Without this the check before it would prove little: work done on the window's thread would
    // pass it too.
    QVERIFY(workThread != QThread::currentThread());
}

// Last: the application's quitting stays for the rest of the program.
void TestLongWork::quittingCallsTheWorkOff()
{
    ScriptedDesktop desktop;
    // Fires once events are handled during the work. Nobody presses Cancel here, yet the reason
    // must be the same as if someone had.
    QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
    const Outcome<> outcome = desktop.runLongWork(
        [](Desktop&, const WorkProgress& progress) { return workUntilCalledOff(progress); });
    QCOMPARE(outcome.reason(), kCopyCancelled);
}

QTEST_MAIN(TestLongWork)
#include "tst_long_work.moc"
