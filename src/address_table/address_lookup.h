#pragma once

#include <QString>
#include <QStringList>

// The table is KEY=VALUE lines; the first "=" of a line ends its key. Lines without "="
// (blank separators, the closing blank) are not entries.
namespace addresstable {

// The memo's hard lines: split on '\n', one empty last line not counted. Word wrap is
// display only and never splits a line here.
QStringList TableLines(const QString& memoText);

// The text before the first "=", or empty when the line has none.
QString KeyOfLine(const QString& line);

// The value of the first line whose key equals `key` ignoring letter case, nothing trimmed:
// everything after that line's first "=", trailing blanks kept. Empty when no line matches.
QString LookupAddress(const QStringList& lines, const QString& key);

} // namespace addresstable
