#pragma once

#include <QByteArray>
#include <QString>

// The table file: 8-bit Windows-1252 text with CR LF between lines. Every byte loads and
// saves back as it was.
namespace addresstable {

// File bytes to memo text: CR LF, a lone CR and a lone LF each become one '\n'; bytes are
// decoded as Windows-1252, its five unassigned bytes kept as the matching C1 controls.
QString DecodeTableFile(const QByteArray& bytes);

// Memo text to file bytes: '\n' becomes CR LF, nothing is added after the last line, and
// a character that Windows-1252 cannot hold becomes '?'.
QByteArray EncodeTableFile(const QString& memoText);

struct TableLoad {
    bool ok = false;
    QString text;  // the memo text, when ok
    QString error; // "Cannot open file <path>.", when not ok
};

// Reads the table file at `path` (the system's notation, e.g. StartDir + "\cfg\efladr.txt").
// Called when the file is present; a file that cannot be opened or read gives the error.
TableLoad LoadTableFile(const QString& path);

// Replaces the table file at `path` with the memo text, atomically: a failed save leaves
// the previous file whole. Returns the error text, empty on success.
QString SaveTableFile(const QString& path, const QString& memoText);

} // namespace addresstable
