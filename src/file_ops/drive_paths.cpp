#include "file_ops/drive_paths.h"

#include <QString>

namespace fileops {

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

QString DriveCMark(const QString& name)
{
    return DriveCMarksFolder() + u'/' + name;
}

bool IsDriveCPath(const QString& path)
{
    return path.size() >= 2 && path[0].toLower() == u'c' && path[1] == u':'
        && (path.size() == 2 || path[2] == u'\\' || path[2] == u'/');
}

Outcome<> DriveCReachableFor(const QString& path)
{
    if (!IsDriveCPath(path))
        return {};
    if (Outcome<QString> driveC = FindDriveC(); !driveC)
        return driveC.failure();
    return {};
}

bool WildcardMatch(const QString& pattern, const QString& name)
{
    // Greedy match with one backtrack point for the last '*'.
    qsizetype p = 0, n = 0, starAt = -1, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameIgnoringCase(pattern[p], name[n]))) {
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
