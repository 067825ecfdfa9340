#pragma once

// Plain POSIX, no Qt: the tool's console opens its files in shared places with it too.

#include <string>

#include <sys/types.h>

namespace fileops {

// Why a file in a place others reach was not opened.
enum class OwnFileFault {
    None,
    System,         // the open failed: `error` says why (ENOENT for a file that is not there)
    Link,           // the name is a link
    NotPlain,       // a folder, FIFO, socket or device
    OtherUsers,     // it belongs to another user
    OthersMayWrite, // group or others may write to it
};

struct OwnFile {
    int descriptor = -1;
    OwnFileFault fault = OwnFileFault::None;
    int error = 0;

    explicit operator bool() const { return descriptor >= 0; }
};

// Opens `name` under the folder handle `folder` (AT_FDCWD: a path) as a file that others could
// have put or replaced there must be opened: never through a final link, never waiting (a FIFO,
// socket or device is refused at once, before it is opened where it can be told), and kept only
// when it is a plain file of the user's that nobody else may write. `flags` as open(2) takes
// them; O_CREAT makes a missing file with `mode`, and O_TRUNC empties the file only once it has
// passed. The descriptor blocks as usual and is closed on exec unless `inheritable`.
OwnFile OpenOwnFile(int folder, const char* name, int flags, mode_t mode = 0600, bool inheritable = false);

// Why it failed, in a reason's words: "it is a link", "it is no plain file", "it belongs to
// another user", "others can write to it", or the system's message in lower case.
std::string OwnFileWhy(const OwnFile& file);

} // namespace fileops
