#include "address_table/table_file.h"

#include "file_ops/drive_paths.h"
#include "file_ops/file_ops.h"
#include "file_ops/host_roots.h"
#include "file_ops/windows_1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace addresstable {

namespace {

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
            text += fileops::Windows1252Char(byte);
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
            bytes += fileops::Windows1252Byte(character.unicode());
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
