#pragma once

// Inside file_ops: other modules use its public headers.
#ifndef QUORLIN_INSIDE_FILE_OPS
#error "file_ops/sha256_rounds.h is inside file_ops"
#endif

#include <cstddef>
#include <cstdint>

namespace fileops {

// SHA-256's compression of `count` whole 64-byte blocks into `state` (its eight words, A first).
using Sha256Blocks = void (*)(std::uint32_t* state, const unsigned char* blocks, std::size_t count);

// The SHA-256 round constants K0..K63.
extern const std::uint32_t kSha256RoundConstants[64];

// The compression with the x86-64 SHA extensions, or null where this build or this processor
// has none.
Sha256Blocks ShaExtensionBlocks();

} // namespace fileops
