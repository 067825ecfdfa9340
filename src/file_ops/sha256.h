#pragma once

#include <QByteArray>

#include <memory>

namespace fileops {

// The SHA-256 of bytes fed in pieces, computed by nettle, which hashes with the processor's
// SHA instructions where it has them: a firmware image is hashed as fast as it is copied.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(const char* data, qint64 size);
    // The digest of everything added, as 64 lower-case hexadecimal digits; the hash is done.
    QByteArray hexDigest();

private:
    // nettle's state, kept out of this header so that only file_ops builds against nettle.
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace fileops
