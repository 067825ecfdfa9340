#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/program_kind.h is inside launch"
#endif

#include <QString>

// What kind of program a file is, which decides how a Wine host starts it (see PlanProgramStart).
namespace launch {

enum class ProgramKind {
    Missing,
    Native,
    Windows64, // a 64-bit Windows program
    Windows32, // a 32-bit Windows program, or a 16-bit one
    Dos,       // a DOS program: "MZ" without a Windows header, or a headerless .com
    WindowsOther,
    Other,
};

// The kind of the program at hostPath, from its first bytes and its run bit; `name`, the
// program in the Windows notation, tells a headerless DOS program (.exe, .com) from other files.
ProgramKind KindOf(const QString& hostPath, const QString& name);

} // namespace launch
