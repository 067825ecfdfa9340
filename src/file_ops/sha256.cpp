#include "file_ops/sha256.h"

#include <nettle/sha2.h>

#include <cstddef>
#include <cstdint>

namespace fileops {

struct Sha256::Context {
    sha256_ctx state;
};

Sha256::Sha256() : m_context(std::make_unique<Context>())
{
    sha256_init(&m_context->state);
}

Sha256::~Sha256() = default;

void Sha256::add(const char* data, qint64 size)
{
    sha256_update(&m_context->state, static_cast<std::size_t>(size),
                  reinterpret_cast<const std::uint8_t*>(data));
}

QByteArray Sha256::hexDigest()
{
    QByteArray digest(SHA256_DIGEST_SIZE, Qt::Uninitialized);
    sha256_digest(&m_context->state, SHA256_DIGEST_SIZE, reinterpret_cast<std::uint8_t*>(digest.data()));
    return digest.toHex();
}

} // namespace fileops
