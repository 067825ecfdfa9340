#pragma once

// Inside file_ops: other modules use its public headers.
#ifndef QUORLIN_INSIDE_FILE_OPS
#error "file_ops/sha256_rounds.h is inside file_ops"
#endif

#include "file_ops/sha256.h"

#include <cstdint>

namespace fileops {

// The SHA-256 round constants K0..K63.
extern const std::uint32_t kSha256RoundConstants[64];

// The compression with the x86-64 SHA extensions, or null where this build or this processor
// has none.
Sha256Blocks ShaExtensionBlocks();

} // namespace fileops
