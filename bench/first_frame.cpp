#include "first_frame.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <unistd.h>

namespace {

// Sees the first paint of any widget of the window, and the window's activation, before
// they do; the check runs once the event at hand is done, so the whole frame is painted and
// flushed and the activation handler has run. (A window covered by opaque children gets no
// paint event of its own.)
class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(const QWidget& window) : m_window(&window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool paint = event->type() == QEvent::Paint;
        if (paint || (event->type() == QEvent::WindowActivate && watched == m_window)) {
            const auto* widget = qobject_cast<const QWidget*>(watched);
            if (widget && widget->window() == m_window) {
                (paint ? m_painted : m_activated) = true;
                QTimer::singleShot(0, this, [this] { reportWhenDone(); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void reportWhenDone()
    {
        if (!m_painted || !m_activated)
            return;
        const char line[] = "frame\n";
        if (write(STDOUT_FILENO, line, sizeof line - 1) != ssize_t(sizeof line - 1))
            std::_Exit(1);
        std::_Exit(0);
    }

    const QWidget* m_window;
    bool m_painted = false;
    bool m_activated = false;
};

} // namespace

void showAndReportFirstFrame(QWidget& window)
{
    FirstFrameWatch watch(window);
    QApplication::instance()->installEventFilter(&watch);
    window.show();
    QApplication::exec();
    std::_Exit(1); // the loop ended without a frame
}
