#include "platform/font_preload.h"

#include <fontconfig/fontconfig.h>

namespace platform {

// Qt's font database begins with FcInit(), which then finds the configuration read here.
FontPreload::FontPreload() : m_reader([] { FcInit(); }) {}

FontPreload::~FontPreload()
{
    wait();
}

void FontPreload::wait()
{
    if (m_reader.joinable())
        m_reader.join();
}

} // namespace platform
