#include "tool_watch.h"

#include "file_ops.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <atomic>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace launch {

namespace {

// A terminal window opens in a second or two; one that has not run the console by then
// never will.
constexpr int kConsoleStartMs = 30'000;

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

} // namespace

ToolWatch::ToolWatch(const QString& name, std::function<void(const ProgramEnd&)> ended, QObject* parent)
    : QObject(parent), m_name(name), m_ended(std::move(ended))
{
    const QString path = uniqueSocketPath();
    m_listening = listenAt(path);
    if (m_listening < 0)
        return;
    m_address = path;
    m_listenNotifier = new QSocketNotifier(m_listening, QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &ToolWatch::takeConnection);
    m_connectTimeout.setSingleShot(true);
    connect(&m_connectTimeout, &QTimer::timeout, this, [this] {
        finish({m_name, ProgramEnd::How::NotStarted, 0, QStringLiteral("its console did not open")});
    });
    m_connectTimeout.start(kConsoleStartMs);
}

ToolWatch::~ToolWatch()
{
    closeSockets();
}

void ToolWatch::closeSockets()
{
    delete m_listenNotifier;
    m_listenNotifier = nullptr;
    delete m_consoleNotifier;
    m_consoleNotifier = nullptr;
    if (m_listening >= 0) {
        ::close(m_listening);
        ::unlink(QFile::encodeName(m_address).constData());
        m_listening = -1;
    }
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
    m_connectTimeout.stop();
    // Nobody else is to report for this tool.
    delete m_listenNotifier;
    m_listenNotifier = nullptr;
    ::close(m_listening);
    ::unlink(QFile::encodeName(m_address).constData());
    m_listening = -1;
    m_console = console;
    m_consoleNotifier = new QSocketNotifier(m_console, QSocketNotifier::Read, this);
    connect(m_consoleNotifier, &QSocketNotifier::activated, this, &ToolWatch::readReport);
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
        if (end < 0)
            return;
        const QString line = QString::fromUtf8(m_received.left(end)).trimmed();
        const QString word = line.section(u' ', 0, 0);
        const QString rest = line.section(u' ', 1);
        if (word == u"exited")
            finish({m_name, ProgramEnd::How::Exited, rest.toInt(), QString()});
        else if (word == u"signalled")
            finish({m_name, ProgramEnd::How::Signalled, rest.toInt(), QString()});
        else if (word == u"closed")
            finish({m_name, ProgramEnd::How::ConsoleClosed, 0, QString()});
        else
            finish({m_name, ProgramEnd::How::NotStarted, 0, rest.toLower()});
        return;
    }
    // The console went without a word: the tool went with it.
    finish({m_name, ProgramEnd::How::ConsoleClosed, 0, QString()});
}

void ToolWatch::finish(const ProgramEnd& end)
{
    if (m_finished)
        return;
    m_finished = true;
    m_connectTimeout.stop();
    closeSockets();
    // No longer among the desktop's running programs, even before it is gone.
    setParent(nullptr);
    if (m_ended)
        m_ended(end);
    deleteLater();
}

} // namespace launch
