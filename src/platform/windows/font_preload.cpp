#include "platform/font_preload.h"

namespace platform {

// Windows keeps its font list itself: there is nothing to read ahead.
FontPreload::FontPreload() = default;

FontPreload::~FontPreload() = default;

void FontPreload::wait() {}

} // namespace platform
