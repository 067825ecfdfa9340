#pragma once

namespace fileops {

// Whether Wine has set the prefix up ($WINEPREFIX, or ~/.wine); its first start there takes
// a few seconds.
bool WinePrefixMade();

} // namespace fileops
