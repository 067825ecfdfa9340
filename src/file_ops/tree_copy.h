#pragma once

#include "base/outcome.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace fileops {

// How far a tree copy has come.
struct TreeCopyProgress {
    std::uintmax_t bytesDone = 0;
    std::uintmax_t bytesTotal = 0;
    int entriesDone = 0;
    int entriesTotal = 0;
};

// Copies the host folder tree Source onto Destination: made when missing, merged into when
// present, links copied as links, each file replaced only once its copy is whole. Files and
// folders get their source's permissions as `cp` gives them (masked by the umask), never
// writable by group or others, the folders' applied last (so a read-only folder can still be
// filled). Before anything is replaced, confirmReplace(count) is asked once, and a
// "no" copies nothing. progress is told after each entry, and a false from it cancels the copy.
Outcome<> CopyTreeOnto(const QString& hostSource, const QString& hostDestination,
                       const std::function<bool(int count)>& confirmReplace,
                       const std::function<bool(const TreeCopyProgress&)>& progress);

} // namespace fileops
