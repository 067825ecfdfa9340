#include "launch/posix/tool_watch.h"

#include "base/kept_names.h"
#include "file_ops/file_ops.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <atomic>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace launch {

namespace {

// A terminal window opens in a second or two; one that has not run the console by then
// never will.
constexpr std::chrono::milliseconds kConsoleStart{30'000};
// How often the lock is looked at: an end is told within this of the run's last process.
constexpr std::chrono::milliseconds kLockLook{200};

QString uniqueSocketPath()
{
    static std::atomic<int> counter{0};
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !fileops::MakeUserFolders(folder))
        return {};
    return folder
        + QStringLiteral("/quorlin-%1-tool-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// A socket listening at path; -1 when it cannot be made.
int listenAt(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(name.size()) >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()) + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return -1;
    ::unlink(name.constData());
    // The folder it is made in is the user's alone, so nobody else can connect.
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(socket, 1) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// How many of the last lines a failed terminal wrote to its errors the reason gives, and from how
// far back they are read: enough for its complaint, and no pages of it.
constexpr int kLastLines = 3;
constexpr off_t kLastWordsBytes = 4096;

// The last lines written to the file `errors`, one after another on one line, without control
// characters; empty when there are none.
QString lastWordsIn(int errors)
{
    struct stat status {};
    if (errors < 0 || ::fstat(errors, &status) != 0)
        return {};
    const off_t from = std::max<off_t>(0, status.st_size - kLastWordsBytes);
    QByteArray tail(qsizetype(status.st_size - from), '\0');
    const ssize_t got = ::pread(errors, tail.data(), std::size_t(tail.size()), from);
    tail.truncate(std::max<qsizetype>(0, got));
    QStringList lines;
    for (const QByteArray& line : tail.split('\n')) {
        QString text = QString::fromLocal8Bit(line);
        text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        if (!text.trimmed().isEmpty())
            lines << text.trimmed();
    }
    return lines.mid(std::max<qsizetype>(0, lines.size() - kLastLines)).join(QStringLiteral(" / "));
}

// Why the run did not start when what was started ended at once with this wait status.
QString failedStart(const QString& what, int status, const QString& lastWords)
{
    const QString how = WIFSIGNALED(status) ? QStringLiteral("signal %1").arg(WTERMSIG(status))
                                            : QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
    QString why = QStringLiteral("%1 failed: %2").arg(what, how);
    if (!lastWords.isEmpty())
        why += QStringLiteral(": ") + KeptAsWritten(lastWords);
    return why;
}

// How a run ended, from the words of its console; a report still saying "running" once the
// lock is gone means its console was ended before it, and nobody saw how it ended. A reason is
// in the window's own lower case but for the host's names the console marks (a device's path),
// which are kept as written.
ProgramEnd endFrom(const QString& name, const QString& how)
{
    const QString word = how.section(u' ', 0, 0);
    const QString rest = how.section(u' ', 1);
    if (word == u"exited")
        return {name, ProgramEnd::How::Exited, rest.toInt(), QString()};
    if (word == u"signalled")
        return {name, ProgramEnd::How::Signalled, rest.toInt(), QString()};
    if (word == u"closed")
        return {name, ProgramEnd::How::ConsoleClosed, 0, QString()};
    if (word == u"failed")
        return {name, ProgramEnd::How::NotStarted, 0,
                OutsideKeptNames(rest, [](const QString& part) { return part.toLower(); })};
    return {name, ProgramEnd::How::Untold, 0, QString()};
}

} // namespace

std::chrono::milliseconds ToolWatch::consoleTimeout()
{
    bool given = false;
    const int named = qEnvironmentVariableIntValue("QUORLIN_CONSOLE_TIMEOUT_MS", &given);
    return given && named > 0 ? std::chrono::milliseconds(named) : kConsoleStart;
}

ToolWatch::ToolWatch(const QString& name, const QString& run, std::function<void(const ProgramEnd&)> ended,
                     QObject* parent)
    : QObject(parent), m_name(name), m_run(run), m_ended(std::move(ended))
{
    connect(&m_lockLook, &QTimer::timeout, this, &ToolWatch::lookAtLock);
    m_lockLook.start(kLockLook);
    m_consoleTimeout.setSingleShot(true);
    connect(&m_consoleTimeout, &QTimer::timeout, this,
            [this] { giveUp(QStringLiteral("its console did not open")); });
    m_consoleTimeout.start(consoleTimeout());
    const QString path = uniqueSocketPath();
    m_listening = listenAt(path);
    if (m_listening < 0)
        return;
    m_address = path;
    m_listenNotifier = new QSocketNotifier(m_listening, QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &ToolWatch::takeConnection);
}

ToolWatch::ToolWatch(const RunReport& running, std::function<void(const ProgramEnd&)> ended, QObject* parent)
    : QObject(parent), m_name(running.program), m_run(running.run), m_ended(std::move(ended))
{
    connect(&m_lockLook, &QTimer::timeout, this, &ToolWatch::lookAtLock);
    m_lockLook.start(kLockLook);
}

ToolWatch::~ToolWatch()
{
    closeSockets();
    closeStart();
}

void ToolWatch::follow(const StartedProgram& started)
{
    closeStart();
    m_started = started;
    if (m_started.ended < 0)
        return;
    m_startNotifier = new QSocketNotifier(m_started.ended, QSocketNotifier::Read, this);
    connect(m_startNotifier, &QSocketNotifier::activated, this, &ToolWatch::readStartEnd);
}

void ToolWatch::closeStart()
{
    delete m_startNotifier;
    m_startNotifier = nullptr;
    for (int* handle : {&m_started.ended, &m_started.errors}) {
        if (*handle >= 0)
            ::close(*handle);
        *handle = -1;
    }
}

void ToolWatch::closeListening()
{
    delete m_listenNotifier;
    m_listenNotifier = nullptr;
    if (m_listening >= 0) {
        ::close(m_listening);
        ::unlink(QFile::encodeName(m_address).constData());
        m_listening = -1;
    }
}

void ToolWatch::closeSockets()
{
    closeListening();
    delete m_consoleNotifier;
    m_consoleNotifier = nullptr;
    if (m_console >= 0) {
        ::close(m_console);
        m_console = -1;
    }
}

void ToolWatch::takeConnection()
{
    const int console = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (console < 0)
        return;
    m_consoleTimeout.stop();
    m_givingUp.clear();
    // Nobody else is to report for this tool.
    closeListening();
    m_console = console;
    m_consoleNotifier = new QSocketNotifier(m_console, QSocketNotifier::Read, this);
    connect(m_consoleNotifier, &QSocketNotifier::activated, this, &ToolWatch::readReport);
}

void ToolWatch::readStartEnd()
{
    int status = 0;
    const ssize_t got = ::read(m_started.ended, &status, sizeof status);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    const QString lastWords = lastWordsIn(m_started.errors);
    closeStart();
    // Status 0: a launcher that handed the window to a server of its own.
    if (got != sizeof status || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        return;
    // A console that connected before its terminal ended tells the end itself; so does one that
    // has been seen in the lock.
    if (m_listening >= 0)
        takeConnection();
    if (m_console >= 0 || !m_consoleTimeout.isActive())
        return;
    giveUp(failedStart(m_started.what, status, lastWords));
}

void ToolWatch::giveUp(const QString& why)
{
    // One that has reached drive C already came just in time, and is watched on.
    const DriveCLockState lock = LookAtDriveCLock();
    if (lock.report.run == m_run) {
        m_givingUp.clear();
        return;
    }
    // Told so in the lock, the console does not start the tool when it opens at last. While
    // another holds drive C (a window changing the workspace, this one laying it out among them)
    // that cannot be told: the run is given up once drive C is free, as the lock's looks find.
    m_givingUp = why;
    // The first cause is the one told: a terminal that failed is not later a console that did
    // not open.
    m_consoleTimeout.stop();
    if (lock.held)
        return;
    DriveCHold hold;
    if (!hold.take() && LookAtDriveCLock().report.run == m_run)
        return;
    hold.report({m_run, m_name.section(u'\\', -1), QStringLiteral("abandoned")});
    if (!m_started.entryFile.isEmpty())
        QFile::remove(m_started.entryFile);
    finish({m_name, ProgramEnd::How::NotStarted, 0, why});
}

void ToolWatch::readReport()
{
    char buffer[512];
    const ssize_t got = ::read(m_console, buffer, sizeof buffer);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got > 0) {
        m_received.append(buffer, got);
        const qsizetype end = m_received.indexOf('\n');
        if (end >= 0)
            finish(endFrom(m_name, QString::fromUtf8(m_received.left(end)).trimmed()));
        return;
    }
    // The console went without a word. While the run still holds the lock the tool runs on,
    // and its end comes when the lock goes; otherwise the tool went with the console.
    if (goesOn(LookAtDriveCLock())) {
        closeSockets();
        return;
    }
    finish({m_name, ProgramEnd::How::ConsoleClosed, 0, QString()});
}

void ToolWatch::lookAtLock()
{
    const DriveCLockState lock = LookAtDriveCLock();
    const bool ours = lock.report.run == m_run;
    if (ours)
        m_consoleTimeout.stop();
    if (!m_givingUp.isEmpty())
        return giveUp(m_givingUp);
    // The socket tells the end of a console that is connected; the lock, the rest.
    if (m_console >= 0 || (!ours && m_consoleTimeout.isActive()))
        return;
    if (goesOn(lock))
        return;
    if (!ours)
        return finish({m_name, ProgramEnd::How::Untold, 0, QString()});
    finish(endFrom(m_name, lock.report.running() ? QString() : lock.report.state));
}

bool ToolWatch::goesOn(const DriveCLockState& lock) const
{
    if (lock.report.run == m_run)
        return lock.toolRuns;
    // The report was lost (its file deleted while the tool ran): the lock still says a run goes on.
    return lock.report.run.isEmpty() && lock.held;
}

void ToolWatch::finish(const ProgramEnd& end)
{
    if (m_finished)
        return;
    m_finished = true;
    m_consoleTimeout.stop();
    m_lockLook.stop();
    closeSockets();
    closeStart();
    // No longer among the desktop's running programs, even before it is gone.
    setParent(nullptr);
    if (m_ended)
        m_ended(end);
    deleteLater();
}

} // namespace launch
