#pragma once

#include <thread>

namespace platform {

// Reads the desktop's font configuration on a thread of its own while the application object
// is made: on Linux the longest single step of a start, which the window's first font would
// otherwise wait for. Where the host's fonts need no reading ahead, it does nothing.
class FontPreload {
public:
    FontPreload();
    // Waits for the reading, so that no thread outlives the start.
    ~FontPreload();
    FontPreload(const FontPreload&) = delete;
    FontPreload& operator=(const FontPreload&) = delete;

    // Returns once the configuration is read. Read twice at the same time, it would be read
    // in full by both: wait before anything asks for a font.
    void wait();

private:
    std::thread m_reader;
};

} // namespace platform
