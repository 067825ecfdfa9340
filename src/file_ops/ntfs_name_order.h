#pragma once

// Inside file_ops: other modules use its public headers.
#ifndef QUORLIN_INSIDE_FILE_OPS
#error "file_ops/ntfs_name_order.h is inside file_ops"
#endif

#include <QString>

namespace fileops {

// The order in which NTFS keeps and lists the names of a folder: UTF-16 code unit by code
// unit after upper-casing each unit on its own, a shorter name before a longer one that
// begins with it ("3210-531" < "3210-536" < "3210-600"; "AB" < "a_b", since "_" comes after
// the letters once they are upper case). Names equal but for letter case, which NTFS keeps
// apart only in its case-sensitive namespace, fall back to the plain code units, so the
// order is total.
bool NtfsNameLess(const QString& a, const QString& b);

} // namespace fileops
