#include "platform/long_work.h"

#include "platform/progress_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace platform {

namespace {

// Where the work's thread and the window's meet: what the work asks of the window, and its
// outcome once it has ended. All of it is shared under the lock; the window hears of news by
// an event that carries nothing, so that nothing crosses between the threads but under the lock.
class WindowCalls : public QObject {
public:
    explicit WindowCalls(std::function<void()> finished) : m_finished(std::move(finished)) {}

    // On the work's thread: has call run on the window's thread, and waits for it.
    void run(const std::function<void()>& call)
    {
        std::unique_lock lock(m_lock);
        m_pending = &call;
        tellWindow();
        m_answered.wait(lock, [this] { return m_pending == nullptr; });
    }

    // On the work's thread, as its last step.
    void finish(Outcome<> outcome)
    {
        const std::lock_guard lock(m_lock);
        m_outcome = std::move(outcome);
        tellWindow();
    }

    // On the window's thread, without its events: serves the work until it has finished.
    void serveUntilFinished()
    {
        while (!serve()) {
            std::unique_lock lock(m_lock);
            m_news.wait(lock, [this] { return m_pending || m_outcome; });
        }
    }

    bool finished()
    {
        const std::lock_guard lock(m_lock);
        return m_outcome.has_value();
    }

    Outcome<> outcome()
    {
        const std::lock_guard lock(m_lock);
        return *m_outcome;
    }

protected:
    // The one kind of event it is sent, looked at not at all: made on the other thread, the
    // event is Qt's to pass over.
    void customEvent(QEvent*) override
    {
        if (serve())
            m_finished();
    }

private:
    void tellWindow()
    {
        m_news.notify_all();
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

    // Does what the work asks, if anything; true once it has finished.
    bool serve()
    {
        std::unique_lock lock(m_lock);
        if (const std::function<void()>* call = m_pending) {
            lock.unlock();
            (*call)();
            lock.lock();
            m_pending = nullptr;
            m_answered.notify_all();
        }
        return m_outcome.has_value();
    }

    std::function<void()> m_finished;
    std::mutex m_lock;
    std::condition_variable m_news;
    std::condition_variable m_answered;
    const std::function<void()>* m_pending = nullptr;
    std::optional<Outcome<>> m_outcome;
};

// The desktop as the work sees it: each call is made by the window's desktop on its thread.
class WorkDesktop : public base::Desktop {
public:
    WorkDesktop(base::Desktop& windowDesktop, WindowCalls& calls) : m_window(windowDesktop), m_calls(calls) {}

    Outcome<> moveToTrash(const QString& hostPath) override
    {
        return onWindow([&] { return m_window.moveToTrash(hostPath); });
    }
    bool confirm(const QString& question) override
    {
        return onWindow([&] { return m_window.confirm(question); });
    }
    Outcome<> runLongWork(const base::LongWork& work) override
    {
        return onWindow([&] { return m_window.runLongWork(work); });
    }
    void setBusyCursor(bool busy) override
    {
        onWindow([&] { m_window.setBusyCursor(busy); });
    }
    bool openWebAddress(const QString& address) override
    {
        return onWindow([&] { return m_window.openWebAddress(address); });
    }
    void onWebAddressFailed(std::function<void()> handler) override
    {
        onWindow([&] { m_window.onWebAddressFailed(std::move(handler)); });
    }
    void notify(const QString& text) override
    {
        onWindow([&] { m_window.notify(text); });
    }
    void showError(const QString& text) override
    {
        onWindow([&] { m_window.showError(text); });
    }
    std::optional<QString> chooseFolder(const QString& title) override
    {
        return onWindow([&] { return m_window.chooseFolder(title); });
    }
    void setDialogOwner(QObject* window) override
    {
        onWindow([&] { m_window.setDialogOwner(window); });
    }

private:
    template <typename Call>
    auto onWindow(const Call& call) -> decltype(call())
    {
        using Result = decltype(call());
        if constexpr (std::is_void_v<Result>) {
            m_calls.run(call);
        } else {
            std::optional<Result> result;
            m_calls.run([&] { result.emplace(call()); });
            return std::move(*result);
        }
    }

    base::Desktop& m_window;
    WindowCalls& m_calls;
};

// How far the work has come, and whether it has been called off: written by one thread, read
// by the other.
struct SharedProgress {
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> calledOff{false};
};

} // namespace

Outcome<> RunLongWork(base::Desktop& windowDesktop, const base::LongWork& work, QWidget* owner,
                      int showAfterMs)
{
    QEventLoop loop;
    WindowCalls calls([&loop] { loop.quit(); });
    WorkDesktop workDesktop(windowDesktop, calls);
    SharedProgress shared;
    const base::WorkProgress progress = [&shared](std::uint64_t done, std::uint64_t total) {
        shared.done = done;
        shared.total = total;
        return !shared.calledOff;
    };

    std::unique_ptr<QProgressDialog> window;
    QTimer showWindow;
    showWindow.setSingleShot(true);
    QTimer updateWindow;
    updateWindow.setInterval(50);
    const auto showProgress = [&] { ShowCopyProgress(*window, shared.done, shared.total); };
    QObject::connect(&showWindow, &QTimer::timeout, [&] {
        window = MakeCopyProgressWindow(owner);
        QObject::connect(window.get(), &QProgressDialog::canceled, [&shared] { shared.calledOff = true; });
        showProgress();
        window->show();
        updateWindow.start();
    });
    QObject::connect(&updateWindow, &QTimer::timeout, showProgress);
    showWindow.start(showAfterMs);

    std::thread worker([&] { calls.finish(work(workDesktop, progress)); });
    loop.exec();
    // Ended before the work, the loop was ended from outside (the application quits): the work is
    // called off, and what it still asks is done here until it ends.
    if (!calls.finished())
        shared.calledOff = true;
    calls.serveUntilFinished();
    worker.join();
    return calls.outcome();
}

} // namespace platform
