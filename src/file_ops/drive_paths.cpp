#include "drive_paths.h"

#include "host_roots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace fileops {

namespace {

bool isDriveCPath(const QString& path)
{
    return path.size() >= 2 && path[0].toLower() == u'c' && path[1] == u':'
        && (path.size() == 2 || path[2] == u'\\' || path[2] == u'/');
}

#ifndef Q_OS_WIN
QString matchingEntry(const QString& folder, const QString& name)
{
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

QString resolveLetterCase(const QString& path)
{
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return path;
    const bool absolute = path.startsWith(u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString resolved = absolute ? QStringLiteral("/") : QString();
    bool parentExists = true;
    for (const QString& part : parts) {
        const QString asWritten = resolved.isEmpty() || resolved.endsWith(u'/')
            ? resolved + part : resolved + u'/' + part;
        if (parentExists && part != u"." && part != u".." && !QFileInfo::exists(asWritten)) {
            const QString folder = resolved.isEmpty() ? QStringLiteral(".") : resolved;
            const QString entry = matchingEntry(folder, part);
            resolved = asWritten.left(asWritten.size() - part.size()) + entry;
        } else {
            resolved = asWritten;
        }
        parentExists = parentExists && QFileInfo(resolved).isDir();
    }
    return resolved;
}
#endif

} // namespace

#ifndef Q_OS_WIN
namespace {

// The Wine prefix as the system names it: $WINEPREFIX, or ~/.wine; the bytes as they stand.
QByteArray nativeWinePrefix()
{
    const QByteArray prefix = qgetenv("WINEPREFIX");
    return prefix.isEmpty() ? QFile::encodeName(QDir::homePath()) + "/.wine" : prefix;
}

} // namespace

bool WinePrefixMade()
{
    // Wine writes its registry when it first sets the prefix up.
    return ::access((nativeWinePrefix() + "/system.reg").constData(), F_OK) == 0;
}
#endif

QString DriveCRoot()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\");
#else
    const QByteArray root = nativeWinePrefix() + "/drive_c";
    std::error_code error;
    const std::filesystem::path rootPath(root.toStdString());
    if (!std::filesystem::is_directory(rootPath, error))
        std::filesystem::create_directories(rootPath, error);
    return HostRoot(root);
#endif
}

QString HostPath(const QString& path)
{
#ifdef Q_OS_WIN
    return path;
#else
    QString host = path;
    if (isDriveCPath(host))
        host = DriveCRoot() + u'/' + host.mid(3);
    host.replace(u'\\', u'/');
    return resolveLetterCase(host);
#endif
}

namespace {

// Letters compare ignoring case; plain ASCII, as nearly every file name is, without the
// Unicode case tables.
bool sameIgnoringCase(QChar a, QChar b)
{
    if (a.unicode() < 0x80 && b.unicode() < 0x80) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        return lower(a.unicode()) == lower(b.unicode());
    }
    return a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

bool WildcardMatch(const QString& pattern, const QString& name)
{
    // Greedy match with one backtrack point for the last '*'.
    qsizetype p = 0, n = 0, starAt = -1, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size()
                   && (pattern[p] == u'?' || sameIgnoringCase(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace fileops
