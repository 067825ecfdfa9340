#pragma once

#include <QString>

namespace fileops {

// Whether Wine has set the prefix up ($WINEPREFIX, or ~/.wine); its first start there takes
// a few seconds.
bool WinePrefixMade();

// The Wine prefix as a host path.
QString WinePrefix();

} // namespace fileops
