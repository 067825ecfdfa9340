#pragma once

// Inside file_ops: other modules use its public headers.
#ifndef QUORLIN_INSIDE_FILE_OPS
#error "file_ops/posix/entry_names.h is inside file_ops"
#endif

#include <QByteArrayView>
#include <QString>

namespace fileops::host {

// The name a host folder's entry is known by, in listings and when a path names it: its bytes
// read as UTF-8 where they are UTF-8, else as Windows-1252, the code page Windows' own
// names were written in (a file unpacked from an old archive keeps those bytes). Such a name
// does not lead back to its bytes by itself: a path that names it reaches it through an alias.
QString NameAsSeen(QByteArrayView raw);

// Whether the name's bytes are those of its UTF-8 form, so the name leads to them as it stands.
bool NamedAsItStands(QByteArrayView raw);

} // namespace fileops::host
