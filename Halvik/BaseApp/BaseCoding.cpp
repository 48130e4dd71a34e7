/*
 * Converts binary data to and from text in Base64 and hexadecimal. For Base64 the caller owns the
 * buffer: it asks a size function first, allocates, then calls the matching encode or decode. The
 * base string pair instead checks its input, sizes the result through growOutBuffer and stores it
 * behind the caller's pointer. Decoding is lenient: Base64 stops at the first character outside
 * the alphabet and hexadecimal reads a bad digit as 0, so a caller that needs strict input has to
 * check it beforehand.
 */
#include "BaseApp/BaseCoding.h"
#include "BaseApp/HalvikLog.h"
#include "BaseApp/OutBuffer.h"

#include <cstdlib>
#include <cstring>

using namespace Tarvex::Halvik;

namespace {

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of a Base64 character, -1 for anything outside the alphabet ("=" and the zero included).
int base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The scan needs no length because the terminating zero gives -1. A line break ends it too, so
// text behind one is not decoded.
int leadingBase64Characters(const char *text)
{
    int count = 0;
    while (base64Value(static_cast<unsigned char>(text[count])) >= 0)
        ++count;
    return count;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

} // namespace

extern "C" {

// Rounds up to whole groups of three: 4 bytes give 6 / 3 * 4 + 1 = 9, eight characters and the
// zero.
int Halvik_Base64EncodeSize(int len) { return (len + 2) / 3 * 4 + 1; }

int Halvik_Base64Encode(char *out, const unsigned char *data, int len)
{
    if (!out || (!data && len > 0) || len < 0)
        return -1;
    char *p = out;
    int i = 0;
    for (; i + 2 < len; i += 3) {
        *p++ = kBase64Alphabet[data[i] >> 2];
        *p++ = kBase64Alphabet[((data[i] & 0x03) << 4) | (data[i + 1] >> 4)];
        *p++ = kBase64Alphabet[((data[i + 1] & 0x0F) << 2) | (data[i + 2] >> 6)];
        *p++ = kBase64Alphabet[data[i + 2] & 0x3F];
    }
    // One or two bytes are left, and "=" fills the group up to four characters. The single byte
    // 0x4D gives "TQ==", and the function returns 5.
    if (i < len) {
        *p++ = kBase64Alphabet[data[i] >> 2];
        if (i == len - 1) {
            *p++ = kBase64Alphabet[(data[i] & 0x03) << 4];
            *p++ = '=';
        } else {
            *p++ = kBase64Alphabet[((data[i] & 0x03) << 4) | (data[i + 1] >> 4)];
            *p++ = kBase64Alphabet[(data[i + 1] & 0x0F) << 2];
        }
        *p++ = '=';
    }
    *p++ = '\0';
    return static_cast<int>(p - out);
}

int Halvik_Base64DecodeSize(const char *text)
{
    const int count = text ? leadingBase64Characters(text) : 0;
    return (count + 3) / 4 * 3 + 1;
}

int Halvik_Base64Decode(unsigned char *out, const char *text)
{
    if (!out || !text)
        return -1;
    const int count = leadingBase64Characters(text);
    const unsigned char *in = reinterpret_cast<const unsigned char *>(text);
    unsigned char *p = out;
    int left = count;
    // Stopping at 4 and not at 0 leaves 1 to 4 characters for the tail, unless the text had none;
    // the tail and the return value both depend on left.
    for (; left > 4; left -= 4, in += 4) {
        *p++ = static_cast<unsigned char>(base64Value(in[0]) << 2 | base64Value(in[1]) >> 4);
        *p++ = static_cast<unsigned char>(base64Value(in[1]) << 4 | base64Value(in[2]) >> 2);
        *p++ = static_cast<unsigned char>(base64Value(in[2]) << 6 | base64Value(in[3]));
    }
    // The last group: 2, 3 or 4 characters give 1, 2 or 3 bytes; a single character gives none.
    if (left > 1)
        *p++ = static_cast<unsigned char>(base64Value(in[0]) << 2 | base64Value(in[1]) >> 4);
    if (left > 2)
        *p++ = static_cast<unsigned char>(base64Value(in[1]) << 4 | base64Value(in[2]) >> 2);
    if (left > 3)
        *p++ = static_cast<unsigned char>(base64Value(in[2]) << 6 | base64Value(in[3]));
    *p = '\0';
    // Takes the characters missing from the last group off the rounded-up size. "TQ==" has count 2
    // and left 2, so 3 - 2 = 1 byte. With no characters left is 0, and the mask turns 4 into 0.
    return (count + 3) / 4 * 3 - ((4 - left) & 3);
}

int Halvik_BytesToHex(const unsigned char *data, int len, int upper, char *out)
{
    if (!data || !out || len < 0)
        return -1;
    const char *digits = upper == 1 ? "0123456789ABCDEF" : "0123456789abcdef";
    for (int i = 0; i < len; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 0x0F];
    }
    return 2 * len;
}

int Halvik_BaseStringEncode(const unsigned char *from, unsigned int len, char **outData)
{
    // The upper limit keeps 2 * len + 1 within a positive int, which the return value needs.
    if (!from || len == 0 || !outData || len > 0x3FFFFFFF) {
        HALVIK_LOG(kLogError, "param invalid, from:%p, outData:%p, len:%d\n", static_cast<const void *>(from),
            static_cast<void *>(outData), static_cast<int>(len));
        return -1;
    }
    const size_t size = 2 * static_cast<size_t>(len) + 1;
    if (!growOutBuffer(outData, size)) {
        HALVIK_LOG(kLogSevere, "malloc failed. size:%u\n", static_cast<unsigned int>(size));
        return -1;
    }
    Halvik_BytesToHex(from, static_cast<int>(len), 1, *outData);
    (*outData)[2 * len] = '\0';
    return static_cast<int>(2 * len);
}

int Halvik_BaseStringDecode(const char *from, unsigned char **outData)
{
    if (!from || !from[0] || !outData) {
        HALVIK_LOG(kLogError, "param invalid, from:%p, from[0]:%02X, outData:%p\n", static_cast<const void *>(from),
            from ? static_cast<unsigned char>(from[0]) : 0u, static_cast<void *>(outData));
        return -1;
    }
    const size_t length = std::strlen(from);
    const size_t bytes = length / 2;
    // A single character passes the first check but holds no whole byte, so it is turned down
    // before anything is allocated.
    if (bytes == 0) {
        HALVIK_LOG(kLogError, "to bin failed.\n");
        return -1;
    }
    if (!growOutBuffer(outData, (length + 1) / 2)) {
        HALVIK_LOG(kLogSevere, "malloc failed. size:%u\n", static_cast<unsigned int>((length + 1) / 2));
        return -1;
    }
    for (size_t i = 0; i < bytes; ++i)
        (*outData)[i] = static_cast<unsigned char>(hexValue(from[2 * i]) << 4 | hexValue(from[2 * i + 1]));
    return static_cast<int>(bytes);
}

} // extern "C"
