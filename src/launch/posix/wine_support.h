#pragma once

#include <QString>

// What a Wine host can run, read from wine and from the Wine prefix themselves.
namespace launch::wine {

// Whether the wine command can run 32-bit programs: one of the loaders it runs is a program
// for i386. The loaders are wine itself when it is a program (a 32-bit loader, with wine64
// beside it), or the programs its start script names (Debian's /usr/lib/wine/wine and wine64).
bool Runs32Bit(const QString& wine);

// What the Wine prefix ($WINEPREFIX, or ~/.wine) can run, from its registry's architecture
// and its 32-bit system folder; a prefix not made yet is made by the start to suit.
enum class PrefixKind {
    NotMade,
    Only32Bit, // a win32 prefix: no 64-bit program runs in it
    Only64Bit, // a win64 prefix without its 32-bit system (made before wine32 was installed)
    Both,
};
PrefixKind PrefixAbilities();

} // namespace launch::wine
