#include "launch/drive_c_lock.h"

#include <qt_windows.h>

// Drive C's lock on Windows: a file locked with LockFileEx while a window changes the
// workspace. The tool runs in a console of Windows' own, which holds nothing.
namespace launch {

namespace {

HANDLE openLockFile()
{
    return CreateFileW(reinterpret_cast<const wchar_t*>(DriveCLockPath().utf16()),
                       GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool lockWhole(HANDLE file)
{
    OVERLAPPED from{};
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                      &from);
}

} // namespace

DriveCLockState LookAtDriveCLock()
{
    const HANDLE file = openLockFile();
    if (file == INVALID_HANDLE_VALUE)
        return {};
    const bool held = !lockWhole(file);
    CloseHandle(file);
    return {held, false, {}};
}

QString WorkspaceToken()
{
    return QStringLiteral("none");
}

DriveCHold::~DriveCHold()
{
    release();
}

Outcome<> DriveCHold::take()
{
    release();
    const HANDLE file = openLockFile();
    if (file == INVALID_HANDLE_VALUE)
        return StepFailed(QStringLiteral("can't use the lock of drive c"));
    if (!lockWhole(file)) {
        CloseHandle(file);
        return StepFailed(QStringLiteral("drive c is in use"));
    }
    m_handle = reinterpret_cast<qintptr>(file);
    return {};
}

// No console of ours reads a report on Windows.
void DriveCHold::report(const RunReport&) {}

void DriveCHold::release()
{
    if (m_handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = -1;
}

} // namespace launch
