#include "ntfs_name_order.h"

namespace fileops {

namespace {

// NTFS upper-cases with a table of one upper-case unit per UTF-16 code unit, made from the
// Unicode simple mappings of its day; QChar's simple mapping of a single unit is that table
// for every letter a program folder's names hold. Surrogates map to themselves in both.
char16_t upperCaseUnit(char16_t code)
{
    if (code < 0x80)
        return char16_t(code - u'a') < 26 ? char16_t(code - 0x20) : code;
    return QChar(code).toUpper().unicode();
}

} // namespace

NtfsSortKey::NtfsSortKey(const QString& name) : m_name(&name)
{
    // Units past a short name's end pack as 0, below every unit a name can hold (no name holds
    // NUL), so a name comes before its longer forms.
    const char16_t* units = reinterpret_cast<const char16_t*>(name.constData());
    const qsizetype size = name.size();
    for (std::size_t word = 0; word < m_head.size(); ++word) {
        std::uint64_t packed = 0;
        for (qsizetype i = qsizetype(word) * 4; i < qsizetype(word) * 4 + 4; ++i)
            packed = packed << 16 | (i < size ? upperCaseUnit(units[i]) : 0);
        m_head[word] = packed;
    }
}

bool NtfsSortKey::tailLess(const QString& nameA, const QString& nameB)
{
    const qsizetype common = std::min(nameA.size(), nameB.size());
    for (qsizetype i = kPackedUnits; i < common; ++i) {
        const char16_t upperA = upperCaseUnit(nameA[i].unicode());
        const char16_t upperB = upperCaseUnit(nameB[i].unicode());
        if (upperA != upperB)
            return upperA < upperB;
    }
    if (nameA.size() != nameB.size())
        return nameA.size() < nameB.size();
    return nameA < nameB;
}

} // namespace fileops
