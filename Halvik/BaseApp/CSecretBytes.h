#pragma once

#include <cstddef>
#include <vector>

namespace Tarvex {
namespace Halvik {

// Zero-filled byte buffer for key material and plaintext; cleared before its memory is released.
class CSecretBytes
{
public:
    explicit CSecretBytes(size_t size = 0);
    CSecretBytes(const unsigned char *data, size_t size);
    CSecretBytes(const CSecretBytes &) = delete;
    CSecretBytes &operator=(const CSecretBytes &) = delete;
    ~CSecretBytes();

    // Replaces the contents (the old bytes are cleared first).
    void assign(const unsigned char *data, size_t size);

    unsigned char *data() { return m_bytes.data(); }
    const unsigned char *data() const { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }
    unsigned char &operator[](size_t i) { return m_bytes[i]; }
    unsigned char operator[](size_t i) const { return m_bytes[i]; }

private:
    std::vector<unsigned char> m_bytes;
};

} // namespace Halvik
} // namespace Tarvex
