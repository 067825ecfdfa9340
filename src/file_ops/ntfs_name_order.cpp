#include "file_ops/ntfs_name_order.h"

#include <algorithm>

namespace fileops {

namespace {

// NTFS upper-cases with a table of one upper-case unit per UTF-16 code unit, made from the
// Unicode simple mappings of its day; QChar's simple mapping of a single unit is that table
// for every letter a program folder's names hold. Surrogates map to themselves in both.
char16_t upperCaseUnit(QChar unit)
{
    const char16_t code = unit.unicode();
    if (code < 0x80)
        return code >= u'a' && code <= u'z' ? char16_t(code - 0x20) : code;
    return unit.toUpper().unicode();
}

} // namespace

bool NtfsNameLess(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t upperA = upperCaseUnit(a[i]);
        const char16_t upperB = upperCaseUnit(b[i]);
        if (upperA != upperB)
            return upperA < upperB;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

} // namespace fileops
