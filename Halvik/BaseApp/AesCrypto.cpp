/*
 * Encrypts and decrypts whole buffers with AES in ECB, CBC and OFB mode through OpenSSL, behind
 * functions with C linkage. The ECB and CBC entries go to encode and decode, which check arguments
 * and handle padding, the OFB entries to ofb, which has no padding; all of them end in runAes. A
 * result is the number of bytes produced, or -1 with the reason logged under the exported
 * function's name. In CBC and OFB the caller's iv buffer is overwritten with the chaining value,
 * so a further call with it carries on the chain.
 */
#include "BaseApp/CSecretBytes.h"
#include "BaseApp/Crypto.h"
#include "BaseApp/HalvikLog.h"

#include <cstring>

using namespace Tarvex::Halvik;

namespace {

// The AES block size in bytes, which is also the length of the IV that runAes copies back.
const unsigned int kBlock = 16;

enum class Mode
{
    Ecb,
    Cbc,
    Ofb
};

// Any size other than 128 or 192 ends up as 256, so validBits has to run first.
const EVP_CIPHER *aesCipher(Mode mode, int bits)
{
    switch (mode) {
    case Mode::Ecb:
        return bits == 128 ? EVP_aes_128_ecb() : bits == 192 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
    case Mode::Cbc:
        return bits == 128 ? EVP_aes_128_cbc() : bits == 192 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
    case Mode::Ofb:
        return bits == 128 ? EVP_aes_128_ofb() : bits == 192 ? EVP_aes_192_ofb() : EVP_aes_256_ofb();
    }
    return nullptr;
}

bool validBits(int bits) { return bits == 128 || bits == 192 || bits == 256; }

bool validPadding(int padding)
{
    return padding == HALVIK_AES_PADDING_ZERO || padding == HALVIK_AES_PADDING_PKCS7
        || padding == HALVIK_AES_PADDING_NONE;
}

// The argument line every AES primitive logs when it refuses a call; -1.
int refuseArguments(const char *function, const unsigned char *key, int bits, const unsigned char *in,
    unsigned int inLen, const unsigned char *iv, int ivLen, int padding, const unsigned char *out, unsigned int outLen)
{
    // Buffers are printed as addresses, which keeps key and data bytes out of the log.
    HALVIK_LOG_AS(function, kLogError,
        "the argument invalid. key:%p, bits:%d, in:%p, inLen:%u, iv:%p, ivLen:%d, padding:%d, out:%p, outLen:%u\n",
        static_cast<const void *>(key), bits, static_cast<const void *>(in), inLen, static_cast<const void *>(iv),
        ivLen, padding, static_cast<const void *>(out), outLen);
    return -1;
}

// One AES pass without OpenSSL's padding. OFB runs the encryption schedule in both directions.
// iv (may be null for ECB) receives the last chaining value.
int runAes(const char *function, Mode mode, bool encrypt, const unsigned char *key, int bits, unsigned char *iv,
    const unsigned char *in, unsigned int len, unsigned char *out)
{
    // OFB XORs the data with a keystream made by encrypting the IV, so the same operation also
    // undoes it.
    const bool forward = encrypt || mode == Mode::Ofb;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // Padding is switched off because encode and decode do their own; otherwise OpenSSL would
    // append a block when encrypting and strip one when decrypting.
    if (!ctx || EVP_CipherInit_ex(ctx, aesCipher(mode, bits), nullptr, key, iv, forward ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
        if (forward)
            HALVIK_LOG_AS(function, kLogError, "AES set encrypt key failed, errMsg:%s\n", openSslError().c_str());
        else
            HALVIK_LOG_AS(function, kLogError, "AES set decrypt key failed, errMsg:%s\n", openSslError().c_str());
        // Freeing a null context does nothing, so this also covers a failed allocation.
        EVP_CIPHER_CTX_free(ctx);
        return -1;
    }
    int written = 0;
    int tail = 0;
    // With padding off the final step adds no bytes, but in ECB and CBC it fails on an incomplete
    // block. The iv is written back only after both steps succeed. In OFB the position inside a
    // block is not kept: after 20 bytes the next call starts at the third keystream block, so
    // pieces join into one stream only if each but the last is a multiple of 16.
    const bool ok = EVP_CipherUpdate(ctx, out, &written, in, static_cast<int>(len)) == 1
        && EVP_CipherFinal_ex(ctx, out + written, &tail) == 1
        && (!iv || EVP_CIPHER_CTX_get_updated_iv(ctx, iv, kBlock) == 1);
    if (!ok)
        HALVIK_LOG_AS(
            function, kLogError, "AES %s failed, errMsg:%s\n", encrypt ? "encrypt" : "decrypt", openSslError().c_str());
    EVP_CIPHER_CTX_free(ctx);
    return ok ? static_cast<int>(len) : -1;
}

int encode(const char *function, Mode mode, const unsigned char *key, int bits, const unsigned char *in,
    unsigned int inLen, unsigned char *iv, int ivLen, int padding, unsigned char *out, unsigned int outLen)
{
    const bool needsIv = mode != Mode::Ecb;
    if (!key || !in || !out || inLen == 0 || !validBits(bits) || !validPadding(padding)
        || (padding == HALVIK_AES_PADDING_NONE && inLen % kBlock != 0) || (needsIv && (!iv || ivLen != 16))
        || inLen > 0x7FFFFFF0u) {
        return refuseArguments(function, key, bits, in, inLen, iv, ivLen, padding, out, outLen);
    }
    // Padding adds 1 to 16 bytes, a full block when the input already fits: 20 bytes become 32,
    // and 16 become 32 as well. The caller's buffer must hold this padded length.
    const unsigned int encLen = padding == HALVIK_AES_PADDING_NONE ? inLen : (inLen / kBlock + 1) * kBlock;
    if (outLen < encLen) {
        if (mode == Mode::Ecb)
            HALVIK_LOG_AS(
                function, kLogError, "the input buf is too short, the outDataLen:%u, encLen:%u.\n", outLen, encLen);
        else
            HALVIK_LOG_AS(
                function, kLogError, "the encode out buf is too short, the outDataLen:%u, encLen:%u\n", outLen, encLen);
        return -1;
    }
    if (padding == HALVIK_AES_PADDING_NONE)
        return runAes(function, mode, true, key, bits, iv, in, inLen, out);

    // The input is const and has no room for padding, so it is extended in a copy. Only PKCS#7
    // writes its tail below; zero padding depends on CSecretBytes starting out as zeros.
    CSecretBytes padded(encLen);
    std::memcpy(padded.data(), in, inLen);
    // Each added byte holds the number of added bytes: for 20 bytes of input, twelve bytes of
    // value 12.
    if (padding == HALVIK_AES_PADDING_PKCS7)
        std::memset(padded.data() + inLen, static_cast<int>(encLen - inLen), encLen - inLen);
    return runAes(function, mode, true, key, bits, iv, padded.data(), encLen, out);
}

// Padding bytes to drop, read as the library always has: zero padding counts trailing zeros
// (never the first byte), PKCS#7 trusts the last byte alone.
unsigned int paddingCount(const unsigned char *plain, unsigned int len, int padding)
{
    if (padding == HALVIK_AES_PADDING_ZERO) {
        unsigned int count = 0;
        // Stopping before index 0 keeps the count below len: 16 zero bytes give 15. Zeros that
        // belong to the text are counted like padding. len must not be 0, or len - 1 would wrap;
        // decode refuses that earlier.
        for (unsigned int i = len - 1; i > 0 && plain[i] == 0; --i)
            ++count;
        return count;
    }
    if (padding == HALVIK_AES_PADDING_PKCS7)
        return plain[len - 1];
    return 0;
}

int decode(const char *function, Mode mode, const unsigned char *key, int bits, const unsigned char *in,
    unsigned int inLen, unsigned char *iv, int ivLen, int padding, unsigned char *out, unsigned int outLen)
{
    const bool needsIv = mode != Mode::Ecb;
    // The output must hold all of inLen, not just the text, because the padding is decrypted into
    // it too. The upper limit keeps inLen within the int that OpenSSL takes and that is returned.
    if (!key || !in || !out || inLen == 0 || inLen % kBlock != 0 || outLen < inLen || !validBits(bits)
        || !validPadding(padding) || (needsIv && (!iv || ivLen != 16)) || inLen > 0x7FFFFFF0u) {
        return refuseArguments(function, key, bits, in, inLen, iv, ivLen, padding, out, outLen);
    }
    // From here on out and iv have been written, so a -1 from the padding check below still leaves
    // both changed.
    const int result = runAes(function, mode, false, key, bits, iv, in, inLen, out);
    if (result < 0)
        return result;
    const unsigned int count = paddingCount(out, inLen, padding);
    // A count that would leave no text is an error. One PKCS#7 block ending in 16 fails here,
    // which encode cannot produce since it refuses empty input.
    if (count >= inLen) {
        if (mode == Mode::Ecb)
            HALVIK_LOG_AS(function, kLogError, "decode failed, the dataLen:%u, input:%u\n", count, inLen);
        else
            HALVIK_LOG_AS(function, kLogError, "decode failed, the calculate padding:%u, input:%u.\n", count, inLen);
        return -1;
    }
    // A count above one block is not taken as padding and nothing is dropped: 64 bytes whose last
    // byte is 40 under PKCS#7 return 64.
    if (count > kBlock)
        return static_cast<int>(inLen);
    // For example, 32 decrypted bytes with a count of 12 return 20; the padding bytes stay in out
    // after the text.
    return static_cast<int>(inLen - count);
}

// A stream mode needs no whole blocks, so any length from 1 byte is accepted and the output is as
// long as the input. The 0 given to refuseArguments only fills the padding field of the log line.
int ofb(const char *function, const unsigned char *key, int bits, const unsigned char *in, unsigned int inLen,
    unsigned char *iv, int ivLen, unsigned char *out, unsigned int outLen)
{
    if (!key || !in || !out || inLen == 0 || outLen < inLen || !validBits(bits) || !iv || ivLen != 16
        || inLen > 0x7FFFFFF0u) {
        return refuseArguments(function, key, bits, in, inLen, iv, ivLen, 0, out, outLen);
    }
    return runAes(function, Mode::Ofb, true, key, bits, iv, in, inLen, out);
}

} // namespace

extern "C" {

int Halvik_AesECBEncode(const unsigned char *key, int bits, const unsigned char *in, unsigned int inLen, int padding,
    unsigned char *out, unsigned int outLen)
{
    // __func__ is taken here so that the log names the exported function. ECB has no chaining,
    // hence the null iv, which runAes then does not write back.
    return encode(__func__, Mode::Ecb, key, bits, in, inLen, nullptr, 0, padding, out, outLen);
}

int Halvik_AesECBDecode(const unsigned char *key, int bits, const unsigned char *in, unsigned int inLen, int padding,
    unsigned char *out, unsigned int outLen)
{
    return decode(__func__, Mode::Ecb, key, bits, in, inLen, nullptr, 0, padding, out, outLen);
}

int Halvik_AesCBCEncode(const unsigned char *key, int bits, const unsigned char *in, unsigned int inLen,
    unsigned char *iv, int ivLen, int padding, unsigned char *out, unsigned int outLen)
{
    return encode(__func__, Mode::Cbc, key, bits, in, inLen, iv, ivLen, padding, out, outLen);
}

// Needs the IV that encoding started with; the buffer passed to Halvik_AesCBCEncode no longer
// holds it afterwards.
int Halvik_AesCBCDecode(const unsigned char *key, int bits, const unsigned char *in, unsigned int inLen,
    unsigned char *iv, int ivLen, int padding, unsigned char *out, unsigned int outLen)
{
    return decode(__func__, Mode::Cbc, key, bits, in, inLen, iv, ivLen, padding, out, outLen);
}

// The unnamed int sits where the CBC functions take their padding and is ignored.
int Halvik_AesOFBEncode(const unsigned char *key, int bits, const unsigned char *in, unsigned int inLen,
    unsigned char *iv, int ivLen, int, unsigned char *out, unsigned int outLen)
{
    return ofb(__func__, key, bits, in, inLen, iv, ivLen, out, outLen);
}

// Does the same work as Halvik_AesOFBEncode; the data comes back only if key and starting IV are
// the same as they were there.
int Halvik_AesOFBDecode(const unsigned char *key, int bits, const unsigned char *in, unsigned int inLen,
    unsigned char *iv, int ivLen, int, unsigned char *out, unsigned int outLen)
{
    return ofb(__func__, key, bits, in, inLen, iv, ivLen, out, outLen);
}

} // extern "C"
