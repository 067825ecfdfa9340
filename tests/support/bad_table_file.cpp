/*
 * Puts one chosen kind of troublesome table file at a given path, making its parent folders first.
 * Kinds that hold a table get their content before their size, mode or owner is changed, since the
 * change may bar writing. Each step's failure that the system reports comes back as false, so a
 * test can skip or fail.
 */
#include "bad_table_file.h"

#include "address_table/table_file.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

bool MakeBadTableFile(const QString& hostTable, BadTableFile kind)
{
    if (!QDir().mkpath(QFileInfo(hostTable).path()))
        return false;
    switch (kind) {
    case BadTableFile::DanglingLink:
        return QFile::link(hostTable + QStringLiteral(".gone"), hostTable);
    case BadTableFile::ProcSelfMem:
        return QFile::link(QStringLiteral("/proc/self/mem"), hostTable);
    case BadTableFile::Fifo:
        return ::mkfifo(QFile::encodeName(hostTable).constData(), 0600) == 0;
    case BadTableFile::LinkToDevZero:
        return QFile::link(QStringLiteral("/dev/zero"), hostTable);
    case BadTableFile::OverTheLimit:
        TestEnvironment::writeFile(hostTable, kBadTableContent);
        // One byte past the limit is the smallest size that is too large, so this tests the
        // boundary itself.
        return QFile::resize(hostTable, addresstable::kTableFileLimit + 1);
    case BadTableFile::NoReadPermission:
        TestEnvironment::writeFile(hostTable, kBadTableContent);
        return QFile::setPermissions(hostTable, QFileDevice::WriteOwner);
    case BadTableFile::ReadOnly:
        // No write bit at all: the read-only attribute, which root's write check ignores.
        TestEnvironment::writeFile(hostTable, kBadTableContent);
        return QFile::setPermissions(
            hostTable, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    case BadTableFile::OtherUsers: {
        TestEnvironment::writeFile(hostTable, kBadTableContent);
        // Null where the system has no such user; that gives false, as does a chown refused to a
        // caller without the right.
        const passwd* nobody = ::getpwnam("nobody");
        return nobody
            && ::chown(QFile::encodeName(hostTable).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
    }
    case BadTableFile::OthersMayWrite:
        TestEnvironment::writeFile(hostTable, kBadTableContent);
        // chmod sets the mode exactly, whereas a mode given at creation would lose bits to the
        // umask.
        return ::chmod(QFile::encodeName(hostTable).constData(), 0666) == 0;
    }
    // Reached only by a value that is none of the enumerators, as each case returns.
    return false;
}
