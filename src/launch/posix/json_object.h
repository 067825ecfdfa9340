#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/json_object.h is inside launch"
#endif

#include <map>
#include <optional>
#include <string>
#include <string_view>

// JSON (RFC 8259) read in plain C++, without Qt: the console reads the workspace's manifest with
// it, and a window the workspace's token, so that both read the manifest alike.
namespace launch::json {

// The members of a JSON text that is one object whose values are strings, by name, both with
// their escapes undone (UTF-8); of a name given twice, the last. Members of other kinds, and what
// nested objects and arrays hold, are read past. None when the text is no JSON object, however
// it is spaced and in whatever order its members come.
std::optional<std::map<std::string, std::string>> ObjectStrings(std::string_view text);

} // namespace launch::json
