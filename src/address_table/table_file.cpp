#include "table_file.h"

#include "drive_paths.h"
#include "file_ops.h"
#include "host_roots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>

namespace addresstable {

namespace {

// Windows-1252 bytes 0x80-0x9F. The five bytes the code page leaves unassigned map to the
// C1 controls of the same value, so that they survive a load and a save.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar decodeByte(uchar byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHighControls[byte - 0x80]);
    return QChar(byte); // the rest of the code page is Latin-1
}

char encodeCharacter(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return char(unit);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit)
            return char(0x80 + i);
    }
    return '?';
}

QString displayPath(const QString& hostPath)
{
    return QDir::toNativeSeparators(fileops::DisplayPath(hostPath));
}

QString cannotOpen(const QString& hostPath)
{
    return QStringLiteral("Cannot open file %1.").arg(displayPath(hostPath));
}

QString cannotCreate(const QString& hostPath)
{
    return QStringLiteral("Cannot create file %1.").arg(displayPath(hostPath));
}

// The read-only attribute of a Windows file system is, here, a file without any write
// permission bit. Root passes the kernel's own write check on such a file, and QSaveFile
// would then replace it, so the bits are looked at as well.
bool isReadOnly(const QFileInfo& existing)
{
    // WriteUser is the kernel's answer for this process again, so it is not among them.
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !existing.isWritable() || !(existing.permissions() & anyWrite);
}

} // namespace

QString DecodeTableFile(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar byte = uchar(bytes[i]);
        if (byte == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            text += u'\n';
        } else {
            text += decodeByte(byte);
        }
    }
    return text;
}

QByteArray EncodeTableFile(const QString& memoText)
{
    QByteArray bytes;
    bytes.reserve(memoText.size() + memoText.count(u'\n'));
    for (qsizetype i = 0; i < memoText.size(); ++i) {
        const QChar character = memoText[i];
        if (character == u'\n') {
            bytes += "\r\n";
        } else if (character.isHighSurrogate() && i + 1 < memoText.size()
                   && memoText[i + 1].isLowSurrogate()) {
            bytes += '?'; // one character outside the code page, one question mark
            ++i;
        } else {
            bytes += encodeCharacter(character.unicode());
        }
    }
    return bytes;
}

Outcome<QString> LoadTableFile(const QString& path)
{
    const QString hostPath = fileops::HostPath(path);
    // A pipe would wait for a writer for ever, and a device such as /dev/zero never ends.
    if (!QFileInfo::exists(hostPath))
        return Failure{cannotOpen(hostPath)};
    if (!fileops::IsPlainFile(hostPath))
        return Failure{
            QStringLiteral("Cannot open file %1: it is not a plain file.").arg(displayPath(hostPath))};
    const QString tooLarge =
        QStringLiteral("Cannot open file %1: it is larger than the %2 MB an address table may have.")
            .arg(displayPath(hostPath))
            .arg(kTableFileLimit / (1024 * 1024));
    if (QFileInfo(hostPath).size() > kTableFileLimit)
        return Failure{tooLarge};
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{cannotOpen(hostPath)};
    // A file of the kernel's reports no size, so the limit holds for what is read too.
    const QByteArray bytes = file.read(kTableFileLimit + 1);
    if (file.error() != QFileDevice::NoError)
        return Failure{cannotOpen(hostPath)};
    if (bytes.size() > kTableFileLimit)
        return Failure{tooLarge};
    return DecodeTableFile(bytes);
}

QString ReplaceUnreadTableQuestion(const QString& path)
{
    return QStringLiteral("The file %1 could not be read when Quorlin started, so the table shown is not "
                          "the one it holds.\nReplace the file with the table shown?")
        .arg(displayPath(fileops::HostPath(path)));
}

Outcome<> SaveTableFile(const QString& path, const QString& memoText)
{
    const QString hostPath = fileops::HostPath(path);
    const QFileInfo existing(hostPath);
    // The save replaces what a link leads to: never a pipe or a device in place of a table.
    if (existing.exists() && (!fileops::IsPlainFile(hostPath) || isReadOnly(existing)))
        return Failure{cannotCreate(hostPath)};

    // The text goes to a temporary file beside the table and replaces it only when written
    // whole; never fall back to writing the table in place.
    QSaveFile file(hostPath);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return Failure{cannotCreate(hostPath)};
    const QByteArray bytes = EncodeTableFile(memoText);
    // commit() does not check its own final flush (QTBUG-75077) and would rename a short
    // temporary file over the table, so flush first. An uncommitted QSaveFile discards its
    // temporary file.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return Failure{QStringLiteral("Stream write error")};
    return {};
}

} // namespace addresstable
