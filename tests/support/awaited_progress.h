#pragma once

#include "scripted_desktop.h"

#include <QApplication>
#include <QProgressDialog>
#include <QThread>

#include <atomic>

// The progress window of long work that shows now; none when none does.
inline QProgressDialog* shownProgressWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QProgressDialog*>(window); progress && progress->isVisible())
            return progress;
    }
    return nullptr;
}

// The real desktop, whose long work goes on only once its progress window has been seen (or
// after a while, when it never shows): work too short to show it is held at its first step.
class WindowAwaitingDesktop : public ScriptedDesktop {
public:
    std::atomic<bool> windowSeen{false};

    Outcome<> runLongWork(const base::LongWork& work) override
    {
        return ScriptedDesktop::runLongWork([&](base::Desktop& desktop, const base::WorkProgress& progress) {
            return work(desktop, [&](std::uint64_t done, std::uint64_t total) {
                for (int waited = 0; !windowSeen && waited < 10000; waited += 10)
                    QThread::msleep(10);
                return progress(done, total);
            });
        });
    }
};
