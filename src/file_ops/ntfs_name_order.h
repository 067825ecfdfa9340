#pragma once

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace fileops {

// A name's place in the order in which NTFS keeps and lists the names of a folder: UTF-16
// code unit by code unit after upper-casing each unit on its own, a shorter name before a
// longer one that begins with it ("3210-531" < "3210-536" < "3210-600"; "AB" < "a_b", since
// "_" comes after the letters once they are upper case). Names equal but for letter case,
// which NTFS keeps apart only in its case-sensitive namespace, fall back to the plain code
// units, so the order is total.
//
// The key is worked out once per name: its first twelve upper-cased units are packed into
// three words, first unit highest, so that most comparisons are a few integer compares. It
// refers to its name, which must outlive it.
class NtfsSortKey {
public:
    explicit NtfsSortKey(const QString& name);

    friend bool operator<(const NtfsSortKey& a, const NtfsSortKey& b)
    {
        for (std::size_t word = 0; word < a.m_head.size(); ++word) {
            if (a.m_head[word] != b.m_head[word])
                return a.m_head[word] < b.m_head[word];
        }
        return tailLess(*a.m_name, *b.m_name);
    }

private:
    static constexpr qsizetype kPackedUnits = 12;

    // The order of two names whose first twelve units are the same once upper-cased.
    static bool tailLess(const QString& a, const QString& b);

    std::array<std::uint64_t, 3> m_head{};
    const QString* m_name;
};

// Puts items into NTFS's order of their names; nameOf(item) gives a reference to its name.
template <typename Item, typename NameOf>
void SortInNtfsOrder(std::vector<Item>& items, NameOf nameOf)
{
    std::vector<std::pair<NtfsSortKey, std::size_t>> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keyed.emplace_back(NtfsSortKey(nameOf(items[i])), i);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The items are moved into place where they are, one cycle of the order at a time, so that
    // a long listing is not copied once more; a place done points at itself.
    for (std::size_t start = 0; start < keyed.size(); ++start) {
        if (keyed[start].second == start)
            continue;
        Item held = std::move(items[start]);
        for (std::size_t at = start;;) {
            const std::size_t from = std::exchange(keyed[at].second, at);
            if (from == start) {
                items[at] = std::move(held);
                break;
            }
            items[at] = std::move(items[from]);
            at = from;
        }
    }
}

} // namespace fileops
