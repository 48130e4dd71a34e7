/*
 * Keeps bytes in a vector and overwrites them with OPENSSL_cleanse, which the optimiser does not
 * drop, before they are released or replaced.
 */
#include "BaseApp/CSecretBytes.h"

#include <openssl/crypto.h>

namespace Tarvex {
namespace Halvik {

CSecretBytes::CSecretBytes(size_t size)
    : m_bytes(size, 0)
{
}

CSecretBytes::CSecretBytes(const unsigned char *data, size_t size)
    : m_bytes(data, data + size)
{
}

CSecretBytes::~CSecretBytes()
{
    if (!m_bytes.empty())
        OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
}

void CSecretBytes::assign(const unsigned char *data, size_t size)
{
    // Clearing comes before the copy, so data must not point into this buffer.
    if (!m_bytes.empty())
        OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
    m_bytes.assign(data, data + size);
}

} // namespace Halvik
} // namespace Tarvex
