#pragma once

#include "desktop.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QSocketNotifier;

namespace launch {

using fileops::ProgramEnd;

// Learns how one started tool ends, from the console it runs in: that console connects to a
// local socket of the watch's and sends one line when the tool has ended ("exited 3",
// "signalled 9", "closed" for its own window closed under it, "failed <why>"). A console that goes away without a word took the tool along;
// one that never connects did not start it. The end is told once, and the watch then goes.
class ToolWatch : public QObject {
    Q_OBJECT

public:
    ToolWatch(const QString& name, std::function<void(const ProgramEnd&)> ended, QObject* parent);
    ~ToolWatch() override;
    ToolWatch(const ToolWatch&) = delete;
    ToolWatch& operator=(const ToolWatch&) = delete;

    // Where the console reports, or empty when no socket could be opened.
    QString reportAddress() const { return m_address; }

private:
    void takeConnection();
    void readReport();
    void finish(const ProgramEnd& end);
    void closeSockets();

    QString m_name;
    std::function<void(const ProgramEnd&)> m_ended;
    QString m_address;
    int m_listening = -1;
    int m_console = -1;
    QSocketNotifier* m_listenNotifier = nullptr;
    QSocketNotifier* m_consoleNotifier = nullptr;
    QByteArray m_received;
    QTimer m_connectTimeout;
    bool m_finished = false;
};

} // namespace launch
