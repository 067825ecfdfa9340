#include "platform/window_record.h"

#include <QCoreApplication>
#include <QDir>

#include <atomic>
#include <optional>

#include <qt_windows.h>

// The records on Windows: a file per window in the user's temporary folder, opened to be
// deleted on close, so that it goes with the window's process however that ends; others open
// it only to read it.
namespace platform {

namespace {

QString folderPath()
{
    return QDir::tempPath() + QStringLiteral("/quorlin-windows");
}

const wchar_t* wide(const QString& path)
{
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

std::optional<QPoint> readRecord(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    const HANDLE record =
        CreateFileW(wide(native), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (record == INVALID_HANDLE_VALUE)
        return std::nullopt;
    char line[32];
    DWORD size = 0;
    const bool read = ReadFile(record, line, sizeof line, &size, nullptr);
    CloseHandle(record);
    if (!read)
        return std::nullopt;
    return PlaceInRecord(QByteArray(line, int(size)));
}

bool writeRecord(HANDLE record, QPoint place)
{
    const QByteArray line = RecordLine(place);
    OVERLAPPED from{};
    DWORD written = 0;
    return WriteFile(record, line.constData(), DWORD(line.size()), &written, &from)
        && written == DWORD(line.size());
}

} // namespace

QList<QPoint> WindowRecord::OpenWindows()
{
    QList<QPoint> places;
    const QDir folder(folderPath());
    for (const QString& name : folder.entryList(QDir::Files | QDir::NoDotAndDotDot))
        if (const std::optional<QPoint> place = readRecord(folder.filePath(name)))
            places << *place;
    return places;
}

void WindowRecord::standsAt(QPoint place)
{
    if (m_handle != -1) {
        writeRecord(reinterpret_cast<HANDLE>(m_handle), place);
        return;
    }
    if (!QDir().mkpath(folderPath()))
        return;
    static std::atomic<int> windows{0};
    m_name = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(++windows);
    const QString native = QDir::toNativeSeparators(folderPath() + u'/' + m_name);
    const HANDLE record =
        CreateFileW(wide(native), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (record == INVALID_HANDLE_VALUE)
        return;
    if (!writeRecord(record, place)) {
        CloseHandle(record);
        return;
    }
    m_handle = reinterpret_cast<qintptr>(record);
}

WindowRecord::~WindowRecord()
{
    // Deleted as it closes.
    if (m_handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

} // namespace platform
