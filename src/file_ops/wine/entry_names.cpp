/*
 * Turns the raw bytes of a name into text by a round trip: bytes that are not valid UTF-8 do not
 * come back the same, and are then read as Windows-1252. A lone byte 0xE9 takes that way.
 */
#include "entry_names.h"

#include "windows_1252.h"

#include <algorithm>

namespace fileops::host {

namespace {

bool isAscii(QByteArrayView raw)
{
    // Where char is signed, 0xE9 would be negative and pass as below 0x80 without the cast.
    return std::all_of(raw.begin(), raw.end(), [](char byte) { return uchar(byte) < 0x80; });
}

} // namespace

bool NamedAsItStands(QByteArrayView raw)
{
    return isAscii(raw) || QString::fromUtf8(raw).toUtf8() == raw;
}

QString NameAsSeen(QByteArrayView raw)
{
    // Nearly every name is ASCII, widened as it stands.
    if (isAscii(raw))
        return QString::fromLatin1(raw);
    QString asUtf8 = QString::fromUtf8(raw);
    if (asUtf8.toUtf8() == raw)
        return asUtf8;
    return FromWindows1252(raw);
}

} // namespace fileops::host
