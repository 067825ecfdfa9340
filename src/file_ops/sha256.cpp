/*
 * Drives one libcrypto digest context through its fixed order: the constructor starts it, add
 * feeds it any number of times, and hexDigest finishes it, after which neither method may be
 * called again.
 */
#include "sha256.h"

#include <openssl/evp.h>

struct Sha256::Context {
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
};

Sha256::Sha256() : m_context(new Context)
{
    EVP_DigestInit_ex(m_context->digest, EVP_sha256(), nullptr);
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_context->digest);
    delete m_context;
}

void Sha256::add(const char* data, qint64 size)
{
    EVP_DigestUpdate(m_context->digest, data, std::size_t(size));
}

QByteArray Sha256::hexDigest()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context->digest, digest, &length);
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}
