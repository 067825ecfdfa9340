#pragma once

#include <QByteArray>

// The SHA-256 of bytes fed in pieces, with the processor's own instructions where it has them
// (through libcrypto): a firmware image is hashed as fast as it is copied.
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
    struct Context;
    Context* m_context;
};
