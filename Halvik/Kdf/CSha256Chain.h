#pragma once

#include <cstddef>
#include <cstdint>

namespace Tarvex {
namespace Halvik {

// SHA-256 whose computation goes on after a digest was taken: finishing leaves the digest as
// the chaining value, empties the block buffer and keeps counting the message length (padding
// not counted). One key derivation depends on this; OpenSSL's digests cannot continue so.
class CSha256Chain
{
public:
    static const size_t kDigestSize = 32;

    CSha256Chain();
    ~CSha256Chain();
    CSha256Chain(const CSha256Chain &) = delete;
    CSha256Chain &operator=(const CSha256Chain &) = delete;

    void update(const unsigned char *data, size_t len);
    void finish(unsigned char digest[kDigestSize]);

private:
    void processBlock(const unsigned char *block);

    uint32_t m_state[8];
    unsigned char m_buffer[64];
    size_t m_buffered;
    uint64_t m_length;
};

} // namespace Halvik
} // namespace Tarvex
