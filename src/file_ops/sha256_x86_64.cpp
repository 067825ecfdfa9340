#include "file_ops/sha256_rounds.h"

// The SHA extensions' intrinsics are compiled for the functions that use them alone, so the rest
// of the build runs on any x86-64; the processor is asked at run time. Other compilers and
// processors hash in plain C++.
#if defined(__x86_64__) && defined(__GNUC__)

#include <cpuid.h>
#include <immintrin.h>

namespace fileops {

namespace {

bool processorHasShaExtensions()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    const bool ssse3 = ecx & bit_SSSE3;
    const bool sse41 = ecx & bit_SSE4_1;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return false;
    return ssse3 && sse41 && (ebx & bit_SHA);
}

// Four rounds at a time: the two state halves as the instructions hold them (ABEF and CDGH),
// and the message schedule in four registers, each word computed four rounds before its use.
__attribute__((target("sha,sse4.1,ssse3"))) void
shaExtensionBlocks(std::uint32_t* state, const unsigned char* blocks, std::size_t count)
{
    // Bytes of each big-endian word reversed.
    const __m128i byteOrder = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xb1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1b);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xf0);

    for (; count > 0; --count, blocks += 64) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        __m128i message[4];
#pragma GCC unroll 16
        for (int group = 0; group < 16; ++group) {
            __m128i& words = message[group % 4];
            if (group < 4)
                words = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * group)), byteOrder);
            __m128i input = _mm_add_epi32(
                words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSha256RoundConstants + 4 * group)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, input);
            // The words of the next group: W[t] from W[t-16] + s0(W[t-15]) + W[t-7] + s1(W[t-2]).
            if (group >= 3 && group <= 14) {
                __m128i& next = message[(group + 1) % 4];
                next = _mm_add_epi32(next, _mm_alignr_epi8(words, message[(group + 3) % 4], 4));
                next = _mm_sha256msg2_epu32(next, words);
            }
            input = _mm_shuffle_epi32(input, 0x0e);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, input);
            // s0 of the words three groups on.
            if (group >= 1 && group <= 12) {
                __m128i& later = message[(group + 3) % 4];
                later = _mm_sha256msg1_epu32(later, words);
            }
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }

    const __m128i feba = _mm_shuffle_epi32(abef, 0x1b);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xb1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xf0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

} // namespace

Sha256Blocks ShaExtensionBlocks()
{
    static const Sha256Blocks blocks = processorHasShaExtensions() ? shaExtensionBlocks : nullptr;
    return blocks;
}

} // namespace fileops

#else

namespace fileops {

Sha256Blocks ShaExtensionBlocks()
{
    return nullptr;
}

} // namespace fileops

#endif
