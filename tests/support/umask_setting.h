#pragma once

#include <sys/stat.h>

// The process's umask for a test's lifetime, put back however the test ends.
class UmaskSetting {
public:
    explicit UmaskSetting(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskSetting() { ::umask(m_old); }
    UmaskSetting(const UmaskSetting&) = delete;
    UmaskSetting& operator=(const UmaskSetting&) = delete;

private:
    mode_t m_old;
};
