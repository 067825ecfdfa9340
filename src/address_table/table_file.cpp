#include "address_table/table_file.h"

#include "file_ops/drive_paths.h"
#include "file_ops/file_ops.h"
#include "file_ops/host_roots.h"
#include "file_ops/user_file.h"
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

// "<what> <path>.", or with the cause where one is told: "<what> <path>: <why>."
QString fileError(const QString& what, const QString& hostPath, const QString& why)
{
    return what + u' ' + displayPath(hostPath) + (why.isEmpty() ? QString() : QStringLiteral(": ") + why)
        + u'.';
}

QString cannotOpen(const QString& hostPath, const QString& why = {})
{
    return fileError(QStringLiteral("Cannot open file"), hostPath, why);
}

QString cannotCreate(const QString& hostPath, const QString& why = {})
{
    return fileError(QStringLiteral("Cannot create file"), hostPath, why);
}

// Links followed at most, as the kernel follows them.
constexpr int kLinksFollowed = 40;

// The file a table path leads to, links followed as QSaveFile follows them: what a load reads and
// a save replaces. Empty when the links go round.
QString linkedFile(const QString& hostPath)
{
    QFileInfo at(hostPath);
    for (int followed = 0; at.isSymLink(); ++followed) {
        if (followed == kLinksFollowed)
            return {};
        at.setFile(at.symLinkTarget());
    }
    return at.filePath();
}

// Where the file a table path leads to lies, seen from the program folder: the folder that holds
// the table's cfg folder, both with every link on their way followed.
enum class Place { InTheProgramFolder, OutOfIt, NoFolder };

Place placeOf(const QString& tableHostPath, const QString& linked)
{
    const QFileInfo holder(QFileInfo(linked).absolutePath());
    if (!holder.isDir())
        return Place::NoFolder;
    const QString folder =
        QFileInfo(QFileInfo(QFileInfo(tableHostPath).absolutePath()).absolutePath()).canonicalFilePath();
    const QString within = holder.canonicalFilePath();
    if (folder.isEmpty() || within.isEmpty())
        return Place::NoFolder;
    const QString under = folder.endsWith(u'/') ? folder : folder + u'/';
    return within == folder || within.startsWith(under) ? Place::InTheProgramFolder : Place::OutOfIt;
}

const QString kLeadsOut = QStringLiteral("it leads out of the program folder");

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
    const QString linked = linkedFile(hostPath);
    if (linked.isEmpty())
        return Failure{cannotOpen(hostPath)};
    // A pipe would wait for a writer for ever, and a device such as /dev/zero never ends.
    const bool there = QFileInfo::exists(linked);
    if (there && !fileops::IsPlainFile(linked))
        return Failure{cannotOpen(hostPath, QStringLiteral("it is not a plain file"))};
    switch (placeOf(hostPath, linked)) {
    case Place::InTheProgramFolder:
        break;
    case Place::OutOfIt:
        return Failure{cannotOpen(hostPath, kLeadsOut)};
    case Place::NoFolder:
        return Failure{cannotOpen(hostPath)};
    }
    if (!there)
        return Failure{cannotOpen(hostPath)};
    const QString tooLarge =
        cannotOpen(hostPath,
                   QStringLiteral("it is larger than the %1 MB an address table may have")
                       .arg(kTableFileLimit / (1024 * 1024)));
    if (QFileInfo(linked).size() > kTableFileLimit)
        return Failure{tooLarge};
    // Opened without waiting and checked through its handle: a pipe put in its place meanwhile
    // is refused, not waited on.
    const fileops::UserFileRead read = fileops::ReadUserFile(linked, kTableFileLimit + 1);
    if (!read.bytes)
        return Failure{cannotOpen(hostPath, read.refusal)};
    // A file of the kernel's reports no size, so the limit holds for what is read too.
    if (read.bytes->size() > kTableFileLimit)
        return Failure{tooLarge};
    return DecodeTableFile(*read.bytes);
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
    const QString linked = linkedFile(hostPath);
    if (linked.isEmpty())
        return Failure{cannotCreate(hostPath)};
    const QFileInfo existing(linked);
    // The save replaces what a link leads to: never a pipe or a device in place of a table.
    if (existing.exists() && (!fileops::IsPlainFile(linked) || isReadOnly(existing)))
        return Failure{cannotCreate(hostPath)};
    switch (placeOf(hostPath, linked)) {
    case Place::InTheProgramFolder:
        break;
    case Place::OutOfIt:
        return Failure{cannotCreate(hostPath, kLeadsOut)};
    case Place::NoFolder:
        return Failure{cannotCreate(hostPath)};
    }

    // The text goes to a temporary file beside the table and replaces it only when written
    // whole; never fall back to writing the table in place.
    QSaveFile file(linked);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return Failure{cannotCreate(hostPath)};
    // It keeps the old file's permissions, but for a write bit of group or others: the table
    // is the user's alone, or the next start would refuse to read it.
    file.setPermissions(file.permissions() & ~(QFileDevice::WriteGroup | QFileDevice::WriteOther));
    const QByteArray bytes = EncodeTableFile(memoText);
    // commit() does not check its own final flush (QTBUG-75077) and would rename a short
    // temporary file over the table, so flush first. An uncommitted QSaveFile discards its
    // temporary file.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return Failure{QStringLiteral("Stream write error")};
    return {};
}

} // namespace addresstable
