#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

// Windows-1252, the code page of Windows' 8-bit names and texts. Every byte has a
// character: 0x80-0x9F as the code page has them (its five unassigned bytes as the C1
// controls of the same value), the rest as in Latin-1, so bytes read this way come back whole.
namespace fileops {

QChar Windows1252Char(uchar byte);

// The byte of a character; '?' for one the code page cannot hold.
char Windows1252Byte(char16_t unit);

QString FromWindows1252(QByteArrayView bytes);

} // namespace fileops
