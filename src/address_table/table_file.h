#pragma once

#include "base/outcome.h"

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

// A table file larger than this is refused: real tables are a few kilobytes, and the memo
// would take minutes over the million lines of a file that is not one.
inline constexpr qint64 kTableFileLimit = 16 * 1024 * 1024;

// The table file of a program folder is StartDir + "\cfg\efladr.txt": the program folder is the
// folder that holds its cfg folder. A link there is followed while it stays in the program folder;
// one that leads out of it (as cfg or as the file itself) is neither read nor written.

// Reads the table file at `path` (the Windows notation, e.g. StartDir + "\cfg\efladr.txt"):
// the memo text, or the error box's text ("Cannot open file <path>.", with the cause where the
// file is no plain file, leads out of the program folder, is not the user's or writable by
// others, or is larger than kTableFileLimit). Called when the file is present; never waits on
// a pipe or reads on without end.
Outcome<QString> LoadTableFile(const QString& path);

// Asked before "SAVE!" replaces a table file that could not be read at start-up.
QString ReplaceUnreadTableQuestion(const QString& path);

// Replaces the table file at `path` (what a link there leads to) with the memo text,
// atomically: a failed save leaves the previous file whole and gives the error box's text
// ("Cannot create file <path>.", with the cause where it leads out of the program folder). The
// new file keeps the old one's permissions but for group's and others' write.
Outcome<> SaveTableFile(const QString& path, const QString& memoText);

} // namespace addresstable
