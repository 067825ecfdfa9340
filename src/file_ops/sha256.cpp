#include "file_ops/sha256.h"

#include "file_ops/sha256_rounds.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace fileops {

const std::uint32_t kSha256RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

namespace {

constexpr std::uint32_t kInitialState[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

std::uint32_t bigEndianWord(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8
        | std::uint32_t(bytes[3]);
}

// FIPS 180-4, 6.2.2, one block at a time.
void portableBlocks(std::uint32_t* state, const unsigned char* blocks, std::size_t count)
{
    for (; count > 0; --count, blocks += 64) {
        std::uint32_t w[64];
        for (int t = 0; t < 16; ++t)
            w[t] = bigEndianWord(blocks + 4 * t);
        for (int t = 16; t < 64; ++t) {
            const std::uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
            const std::uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
            w[t] = w[t - 16] + s0 + w[t - 7] + s1;
        }
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int t = 0; t < 64; ++t) {
            const std::uint32_t sum1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
            const std::uint32_t choice = (e & f) ^ (~e & g);
            const std::uint32_t t1 = h + sum1 + choice + kSha256RoundConstants[t] + w[t];
            const std::uint32_t sum0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
            const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
            const std::uint32_t t2 = sum0 + majority;
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

} // namespace

bool Sha256::Available(Rounds rounds)
{
    return rounds == Rounds::Portable || ShaExtensionBlocks() != nullptr;
}

Sha256::Rounds Sha256::Fastest()
{
    return Available(Rounds::ShaExtensions) ? Rounds::ShaExtensions : Rounds::Portable;
}

Sha256::Sha256() : Sha256(Fastest()) {}

Sha256::Sha256(Rounds rounds)
    : m_compress(rounds == Rounds::ShaExtensions && ShaExtensionBlocks() ? ShaExtensionBlocks()
                                                                         : portableBlocks)
{
    std::copy(std::begin(kInitialState), std::end(kInitialState), m_state);
}

void Sha256::add(const char* data, qint64 size)
{
    auto bytes = reinterpret_cast<const unsigned char*>(data);
    auto left = std::size_t(size);
    m_length += left;
    if (m_partialSize > 0) {
        const std::size_t taken = std::min(left, kBlock - m_partialSize);
        std::memcpy(m_partial + m_partialSize, bytes, taken);
        m_partialSize += taken;
        bytes += taken;
        left -= taken;
        if (m_partialSize < kBlock)
            return;
        m_compress(m_state, m_partial, 1);
        m_partialSize = 0;
    }
    if (const std::size_t whole = left / kBlock; whole > 0) {
        m_compress(m_state, bytes, whole);
        bytes += whole * kBlock;
        left -= whole * kBlock;
    }
    std::memcpy(m_partial, bytes, left);
    m_partialSize = left;
}

QByteArray Sha256::hexDigest()
{
    // FIPS 180-4, 5.1.1: a one bit, zeros up to 56 bytes into a block, the length in bits.
    const std::uint64_t bits = m_length * 8;
    unsigned char tail[2 * kBlock] = {0x80};
    const std::size_t tailSize =
        m_partialSize < kBlock - 8 ? kBlock - m_partialSize : 2 * kBlock - m_partialSize;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    add(reinterpret_cast<const char*>(tail), qint64(tailSize));

    unsigned char digest[32];
    for (int i = 0; i < 8; ++i) {
        for (int byte = 0; byte < 4; ++byte)
            digest[4 * i + byte] = static_cast<unsigned char>(m_state[i] >> (24 - 8 * byte));
    }
    return QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex();
}

} // namespace fileops
