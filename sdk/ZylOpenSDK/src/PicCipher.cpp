#include "PicCipher.h"

#include "ZylOpenSDK/ZylOpenSdk_Utils.h"

#include <cstring>

namespace ZylOpenSDK {
namespace cipher {

namespace {

const unsigned char kMagic[4] = { 'Z', 'Y', 'P', 'K' };

std::uint64_t Fnv64(const std::string &text)
{
    std::uint64_t hash = 1469598103934665603ULL;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::uint32_t Check(const std::string &key, const unsigned char *picture, std::size_t length)
{
    std::uint32_t hash = 2166136261U;
    const auto mix = [&hash](unsigned char c) {
        hash ^= c;
        hash *= 16777619U;
    };
    for (const unsigned char c : key)
        mix(c);
    mix(0);
    for (std::size_t i = 0; i < length; ++i)
        mix(picture[i]);
    return hash;
}

// xorshift64* seeded by the key: one byte of stream per picture byte.
class KeyStream
{
public:
    explicit KeyStream(const std::string &key)
        : m_state(Fnv64(key) | 1ULL)
    {
    }
    unsigned char Next()
    {
        if (m_left == 0) {
            m_state ^= m_state >> 12;
            m_state ^= m_state << 25;
            m_state ^= m_state >> 27;
            m_word = m_state * 2685821657736338717ULL;
            m_left = 8;
        }
        const unsigned char byte = static_cast<unsigned char>(m_word);
        m_word >>= 8;
        --m_left;
        return byte;
    }

private:
    std::uint64_t m_state;
    std::uint64_t m_word = 0;
    int m_left = 0;
};

void PutBigEndian(std::string &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

std::uint32_t GetBigEndian(const unsigned char *in)
{
    return (std::uint32_t(in[0]) << 24) | (std::uint32_t(in[1]) << 16) | (std::uint32_t(in[2]) << 8) | in[3];
}

} // namespace

std::string Encrypt(const unsigned char *picture, std::size_t length, const std::string &key)
{
    std::string out(reinterpret_cast<const char *>(kMagic), sizeof kMagic);
    PutBigEndian(out, static_cast<std::uint32_t>(length));
    PutBigEndian(out, Check(key, picture, length));
    KeyStream stream(key);
    for (std::size_t i = 0; i < length; ++i)
        out.push_back(static_cast<char>(picture[i] ^ stream.Next()));
    return out;
}

int Decrypt(const unsigned char *data, std::size_t length, const std::string &key, unsigned char *output,
    std::size_t capacity, std::size_t &pictureLength)
{
    pictureLength = 0;
    if (length < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0
        || GetBigEndian(data + 4) != length - kHeaderSize)
        return ZYL_ERR_FORMAT;
    pictureLength = length - kHeaderSize;
    if (pictureLength > capacity)
        return ZYL_ERR_BUFFER;
    KeyStream stream(key);
    for (std::size_t i = 0; i < pictureLength; ++i)
        output[i] = data[kHeaderSize + i] ^ stream.Next();
    return Check(key, output, pictureLength) == GetBigEndian(data + 8) ? ZYL_OK : ZYL_ERR_KEY;
}

} // namespace cipher
} // namespace ZylOpenSDK
