#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/console/kept_names.h is inside launch"
#endif

#include <string>

// A host's own name (a device's path) in a reason the console tells the window, marked as the
// window marks one (base/kept_names.h: the isolate marks U+2068 and U+2069, here in UTF-8), so
// that the status line keeps it as written. What the console prints or journals goes unmarked.
namespace console {

inline constexpr const char* kKeptOpen = "\xE2\x81\xA8";
inline constexpr const char* kKeptClose = "\xE2\x81\xA9";

inline std::string KeptAsWritten(const std::string& name)
{
    return kKeptOpen + name + kKeptClose;
}

// The text without the marks of KeptAsWritten.
inline std::string WithoutMarks(std::string text)
{
    for (const std::string mark : {kKeptOpen, kKeptClose}) {
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
            text.erase(at, mark.size());
    }
    return text;
}

} // namespace console
