#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace fileops {

// SHA-256's compression of `count` whole 64-byte blocks into `state` (its eight words, A first).
using Sha256Blocks = void (*)(std::uint32_t* state, const unsigned char* blocks, std::size_t count);

// The SHA-256 (FIPS 180-4) of bytes fed in pieces, with the processor's own SHA instructions
// where it has them: a firmware image is hashed as fast as it is copied.
class Sha256 {
public:
    // How the blocks are hashed: in plain C++, which runs everywhere, or with the x86-64 SHA
    // extensions. Both give the same digest.
    enum class Rounds { Portable, ShaExtensions };
    // Whether this processor, and this build, can hash with `rounds`.
    static bool Available(Rounds rounds);
    // The fastest rounds available here.
    static Rounds Fastest();

    // Hashes with Fastest().
    Sha256();
    // Hashes with `rounds`, or with Portable where they are not Available.
    explicit Sha256(Rounds rounds);

    void add(const char* data, qint64 size);
    // The digest of everything added, as 64 lower-case hexadecimal digits; the hash is done.
    QByteArray hexDigest();

private:
    static constexpr std::size_t kBlock = 64;

    Sha256Blocks m_compress;
    std::uint32_t m_state[8];
    unsigned char m_partial[kBlock];
    std::size_t m_partialSize = 0;
    std::uint64_t m_length = 0;
};

} // namespace fileops
