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

// The value of the first hard line of the table's text whose key equals `key` ignoring letter
// case, nothing trimmed: everything after that line's first "=", trailing blanks kept. Empty
// when no line matches. A line ends at '\n', or at the paragraph or line separator that a text
// document keeps a break as, so the memo's own text serves as it stands: no line is made.
QString LookupAddress(QStringView tableText, QStringView key);

} // namespace addresstable
