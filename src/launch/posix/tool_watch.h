#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/tool_watch.h is inside launch"
#endif

#include "launch/drive_c_lock.h"
#include "launch/host_command.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

class QSocketNotifier;

namespace launch {

// What a watch follows of the start it was made for.
struct StartedProgram {
    // The handle that tells the end of what was started, the terminal or, without one, the
    // console itself (see StartDetached); -1: none.
    int ended = -1;
    // A file holding what it wrote to its standard errors; -1: they were kept nowhere.
    int errors = -1;
    // Its name in a reason: "its terminal xterm", "its console".
    QString what{};
    // The flash journal's entry of the run, handed to the console in this file, which the console
    // removes once it has read it; empty: none.
    QString entryFile{};
};

// Learns how one tool's run ends. Whether it still runs comes from drive C's lock, which the
// run holds for exactly its lifetime; how it ended, from its console: the console of a tool
// this window starts connects to a local socket of the watch's and sends one line when the
// tool has ended ("exited 3", "signalled 9", "closed" for its own window closed under it,
// "failed <why>"), and leaves the same in the lock's report, which serves where there is no
// socket, or where the console went without a word while the tool ran on. A console that
// neither connects nor takes the lock within the console timeout did not start the tool (and
// will not: the window leaves word in the lock that it gave the run up). Nor did one whose terminal
// failed (ended with a status other than 0, or by a signal) before the console was heard of: that
// is told at once, with the terminal's last words. A terminal that ends with status 0 before its
// console is heard of has handed the window to a server of its own, and the console is waited
// for as ever. The end is told once, and the watch then goes.
class ToolWatch : public QObject {
    Q_OBJECT

public:
    // The time a terminal window has to run the console: QUORLIN_CONSOLE_TIMEOUT_MS, for the
    // tests' sake, or 30 s.
    static std::chrono::milliseconds consoleTimeout();

    // A watch of a tool about to start as the run `run`.
    ToolWatch(const QString& name, const QString& run, std::function<void(const ProgramEnd&)> ended,
              QObject* parent);
    // A watch of a run that already holds the lock, started by another window or an earlier run.
    ToolWatch(const RunReport& running, std::function<void(const ProgramEnd&)> ended, QObject* parent);
    ~ToolWatch() override;
    ToolWatch(const ToolWatch&) = delete;
    ToolWatch& operator=(const ToolWatch&) = delete;

    // Follows the start the watch was made for; the watch owns its handles from now on.
    void follow(const StartedProgram& started);

    // Where the console reports, or empty when no socket could be opened.
    QString reportAddress() const { return m_address; }
    const QString& run() const { return m_run; }

private:
    void takeConnection();
    void readReport();
    void lookAtLock();
    void readStartEnd();
    // Gives the run up as not started, so that a console that opens late does not start the
    // tool; unless the console has reached drive C meanwhile, which is watched on. While another
    // holds drive C, the run is given up once it is free.
    void giveUp(const QString& why);
    // Whether the run watched may still go on, as the lock says.
    bool goesOn(const DriveCLockState& lock) const;
    void finish(const ProgramEnd& end);
    void closeSockets();
    void closeListening();
    void closeStart();

    QString m_name;
    QString m_run;
    std::function<void(const ProgramEnd&)> m_ended;
    QString m_address;
    int m_listening = -1;
    int m_console = -1;
    QSocketNotifier* m_listenNotifier = nullptr;
    QSocketNotifier* m_consoleNotifier = nullptr;
    StartedProgram m_started;
    QSocketNotifier* m_startNotifier = nullptr;
    QByteArray m_received;
    QTimer m_consoleTimeout;
    // Why the run is being given up, until drive C is free to say so; empty: it is not.
    QString m_givingUp;
    QTimer m_lockLook;
    bool m_finished = false;
};

} // namespace launch
