#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

// Table files that a presence test finds but that give no table (to root too, but for the
// missing read permission), and the one that loads but cannot be saved over.
enum class BadTableFile {
    DanglingLink,     // a link to a file that is not there: it cannot be opened
    ProcSelfMem,      // a link out of the program folder to /proc/self/mem, which opens and fails to read
    Fifo,             // a pipe, which would block a read for ever
    LinkToDevZero,    // a link to /dev/zero, which never ends
    OverTheLimit,     // a table one byte larger than kTableFileLimit
    NoReadPermission, // kBadTableContent without any read permission (root still reads it)
    ReadOnly,         // kBadTableContent without any write permission: loads, refuses a save
    OtherUsers,       // kBadTableContent in a file of the user nobody's (only root can give it away)
    OthersMayWrite,   // kBadTableContent in a file everyone may write to
};
Q_DECLARE_METATYPE(BadTableFile)

// What the files that hold a table hold, to be found unchanged after a refused save.
inline const QByteArray kBadTableContent = QByteArrayLiteral("32105.31=00260000\r\n");

// Makes hostTable such a file, with its folders; false when it could not.
bool MakeBadTableFile(const QString& hostTable, BadTableFile kind);
