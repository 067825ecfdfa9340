/*
 * Recognises paths on drive C, reports why that drive cannot be had, and matches names against
 * wildcard patterns ignoring case. WildcardMask sorts its pattern into a form once and folds the
 * literal part, so matches() folds only the name; a General pattern goes to WildcardMatch, which
 * folds both sides as it walks. Both routes compare through foldedUnit, so they agree on what
 * matches.
 */
#include "drive_paths.h"

#include <QString>

namespace fileops {

namespace {

// Letters compare ignoring case, as their case-folded units; plain ASCII, as nearly every
// file name is, without the Unicode case tables.
char16_t foldedUnit(QChar unit)
{
    const char16_t code = unit.unicode();
    if (code < 0x80)
        return code >= u'A' && code <= u'Z' ? char16_t(code + 32) : code;
    return unit.toCaseFolded().unicode();
}

bool sameIgnoringCase(QChar a, QChar b)
{
    return foldedUnit(a) == foldedUnit(b);
}

// Whether name's units from `at` on begin with the case-folded units of `folded`.
bool foldedAt(const QString& name, qsizetype at, const QString& folded)
{
    // The caller makes sure name holds at least at + folded.size() units, as matches() does by
    // comparing lengths first.
    for (qsizetype i = 0; i < folded.size(); ++i) {
        if (foldedUnit(name[at + i]) != folded[i].unicode())
            return false;
    }
    return true;
}

bool hasWildcard(QStringView text)
{
    return text.contains(u'*') || text.contains(u'?');
}

} // namespace

QString DriveCMark(const QString& name)
{
    return DriveCMarksFolder() + u'/' + name;
}

bool IsDriveCPath(const QString& path)
{
    // "c:" and "C:/x" pass, "c:x" does not; the size tests come before the indexing they guard.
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
        // Tested before equality, so a '*' in the pattern stays a wildcard even where the name
        // holds one too.
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameIgnoringCase(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            // The last '*' takes one more unit and the rest is tried again: for "*.fls" on
            // "a.b.fls", resumeAt goes 1, 2, 3 until ".fls" fits.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // The name is used up, and only stars can still match nothing.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

WildcardMask::WildcardMask(const QString& pattern) : m_pattern(pattern)
{
    const QStringView view(pattern);
    if (view == u"*") {
        m_form = Form::Everything;
    } else if (!hasWildcard(view)) {
        m_form = Form::Exact;
        m_folded = pattern;
    } else if (view.startsWith(u'*') && !hasWildcard(view.mid(1))) {
        // A second wildcard, as in "*a*" or "**", leaves the form General and m_folded empty.
        m_form = Form::Suffix;
        m_folded = pattern.mid(1);
    } else if (view.endsWith(u'*') && !hasWildcard(view.chopped(1))) {
        m_form = Form::Prefix;
        m_folded = pattern.chopped(1);
    }
    for (QChar& unit : m_folded)
        unit = QChar(foldedUnit(unit));
}

bool WildcardMask::matches(const QString& name) const
{
    const qsizetype literal = m_folded.size();
    switch (m_form) {
    case Form::Everything:
        return true;
    case Form::Exact:
        return name.size() == literal && foldedAt(name, 0, m_folded);
    case Form::Suffix:
        // For ".fls" and "x.fls" the comparison starts at 5 - 4 = 1.
        return name.size() >= literal && foldedAt(name, name.size() - literal, m_folded);
    case Form::Prefix:
        return name.size() >= literal && foldedAt(name, 0, m_folded);
    case Form::General:
        break;
    }
    return WildcardMatch(m_pattern, name);
}

} // namespace fileops
