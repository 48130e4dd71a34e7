/*
 * Drives OpenSSL's EVP layer for two jobs: AES streaming on a context kept in the caller's record,
 * and one-shot AES key wrap on a context of its own. A stream runs init, then updates, then final;
 * init picks the cipher from the record's bits and mode, and the later calls find the stream's
 * state in that context. Update and final return the number of bytes written, by which the caller
 * advances its output. Failures are logged and give -1.
 */
#include "Cipher/CipherImplInternal.h"
#include "BaseApp/Crypto.h"
#include "BaseApp/HalvikLog.h"

#include <cstring>

using namespace Tarvex::Halvik;

namespace {

// The mode picks the family and the bits the member. An unlisted pair gives null, for example
// "CBC" with 512 bits, or a mode text in other letter case, which falls through to the end.
const EVP_CIPHER *streamCipher(int bits, const char *mode)
{
    if (std::strcmp(mode, "OFB") == 0)
        return bits == 128 ? EVP_aes_128_ofb()
            : bits == 192  ? EVP_aes_192_ofb()
            : bits == 256  ? EVP_aes_256_ofb()
                           : nullptr;
    if (std::strcmp(mode, "CBC") == 0)
        return bits == 128 ? EVP_aes_128_cbc()
            : bits == 192  ? EVP_aes_192_cbc()
            : bits == 256  ? EVP_aes_256_cbc()
                           : nullptr;
    if (std::strcmp(mode, "ECB") == 0)
        return bits == 128 ? EVP_aes_128_ecb()
            : bits == 192  ? EVP_aes_192_ecb()
            : bits == 256  ? EVP_aes_256_ecb()
                           : nullptr;
    return nullptr;
}

const EVP_CIPHER *wrapCipher(int keyLen)
{
    // Any length other than 16 or 24 ends up as AES-256, so the caller must have checked the
    // length already.
    return keyLen == 16 ? EVP_aes_128_wrap() : keyLen == 24 ? EVP_aes_192_wrap() : EVP_aes_256_wrap();
}

} // namespace

extern "C" {

int Halvik_AesCipherInitImp_Inner(Halvik_CipherInfo *info, int encrypt, const unsigned char *key, int keyLen)
{
    // Only the three AES key sizes pass here. Whether the length also fits the record's bits is
    // settled by the set_key_length call below.
    if (!info || !key || (keyLen != 16 && keyLen != 24 && keyLen != 32)) {
        HALVIK_LOG(kLogError, "param invalid. cipherInfo:%p, key:%p, keyLen:%d\n", static_cast<void *>(info),
            static_cast<const void *>(key), keyLen);
        return -1;
    }
    if (!info->streamCtx) {
        info->streamCtx = EVP_CIPHER_CTX_new();
        if (!info->streamCtx) {
            HALVIK_LOG(kLogError, "EVP CIPHER CTX new failed, errMsg:%s\n", openSslError().c_str());
            return -1;
        }
    } else {
        // A reused context still holds the key and chaining state of the previous stream; the
        // reset drops both before the new setup.
        EVP_CIPHER_CTX_reset(info->streamCtx);
    }
    if (info->padding != HALVIK_AES_PADDING_PKCS7 && info->padding != HALVIK_AES_PADDING_NONE) {
        HALVIK_LOG(kLogError, "not support padding, padding:%d\n", info->padding);
        return -1;
    }
    info->streamEncrypt = encrypt ? 1 : 0;
    const EVP_CIPHER *cipher = streamCipher(info->bits, info->mode);
    if (!cipher) {
        HALVIK_LOG(kLogError, "type invalid, bit:%d, mode:%s\n", info->bits, info->mode);
        return -1;
    }
    EVP_CIPHER_CTX *ctx = info->streamCtx;
    // Binds only cipher and direction. The key is held back until its length has been checked
    // against this cipher.
    if (EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, info->streamEncrypt) != 1) {
        HALVIK_LOG(kLogError, "EVP CipherInit evp cipher failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    // These ciphers have a fixed key length, so this fails on a mismatch: a 16-byte key with 256
    // bits in the record is refused instead of being read past its end.
    if (EVP_CIPHER_CTX_set_key_length(ctx, keyLen) != 1) {
        HALVIK_LOG(kLogError, "EVP CipherInit key len failed, errMsg:%s\n", openSslError().c_str());
        EVP_CIPHER_CTX_reset(ctx);
        return -1;
    }
    // The null cipher keeps the one bound above. EVP works on its own copy of the IV, so info->iv
    // stays as it was and the next stream starts from it again.
    if (EVP_CipherInit_ex(ctx, nullptr, nullptr, key, info->iv, info->streamEncrypt) != 1) {
        HALVIK_LOG(kLogError, "EVP CipherInit key and iv failed, errMsg:%s\n", openSslError().c_str());
        EVP_CIPHER_CTX_reset(ctx);
        return -1;
    }
    // Without padding, ECB and CBC need a total input that is a multiple of 16, or final fails.
    // OFB works bytewise and is not affected.
    if (EVP_CIPHER_CTX_set_padding(ctx, info->padding == HALVIK_AES_PADDING_PKCS7 ? 1 : 0) != 1) {
        HALVIK_LOG(kLogError, "EVP CipherInit set padding failed, errMsg:%s\n", openSslError().c_str());
        EVP_CIPHER_CTX_reset(ctx);
        return -1;
    }
    return 0;
}

int Halvik_AesCipherUpdateImp_Inner(
    Halvik_CipherInfo *info, const unsigned char *in, unsigned int inLen, unsigned char *out, unsigned int outLen)
{
    // The context may hold back bytes of an earlier call, so output can exceed this input by up to
    // a block. The inLen limit keeps inLen + 16 within int: 0x7FFFFFEF + 16 is 0x7FFFFFFF.
    if (!info || !info->streamCtx || !in || inLen == 0 || !out || inLen > 0x7FFFFFEFu || outLen < inLen + 16) {
        HALVIK_LOG(kLogError, "param invalid. cipherInfo:%p, ctx:%p, in:%p, inLen:%u, out:%p, outLen:%u\n",
            static_cast<void *>(info), info ? static_cast<void *>(info->streamCtx) : nullptr,
            static_cast<const void *>(in), inLen, static_cast<void *>(out), outLen);
        return -1;
    }
    int written = 0;
    // Zero bytes written is a success: 5 bytes into a fresh CBC encryption are only buffered and
    // come out later.
    if (EVP_CipherUpdate(info->streamCtx, out, &written, in, static_cast<int>(inLen)) != 1) {
        HALVIK_LOG(kLogError, "EVP CipherUpdate failed, errMsg:%s\n", openSslError().c_str());
        HALVIK_LOG(kLogError, "cipher fail, mode:%s, padding:%d\n", info->mode, info->padding);
        return -1;
    }
    return written;
}

int Halvik_AesCipherFinalImp_Inner(Halvik_CipherInfo *info, unsigned char *out, unsigned int outLen)
{
    if (!info || !info->streamCtx || !out || outLen < 16) {
        HALVIK_LOG(kLogError, "param invalid. cipherInfo:%p, ctx:%p, out:%p, outLen:%u\n", static_cast<void *>(info),
            info ? static_cast<void *>(info->streamCtx) : nullptr, static_cast<void *>(out), outLen);
        return -1;
    }
    int written = 0;
    // Encryption emits the padded last block here, a full extra one if the input was a multiple of
    // 16. Decryption checks the padding here, so text from earlier updates is not confirmed until
    // this succeeds.
    if (EVP_CipherFinal_ex(info->streamCtx, out, &written) != 1) {
        HALVIK_LOG(kLogError, "EVP CipherFinal failed, errMsg:%s\n", openSslError().c_str());
        HALVIK_LOG(kLogError, "cipher fail, mode:%s, padding:%d\n", info->mode, info->padding);
        return -1;
    }
    return written;
}

int Halvik_WrapKeyImp_Inner(int isWrap, const unsigned char *key, int keyLen, const unsigned char *inData,
    int inDataLen, unsigned char *outDataBuf, int outDataBufLen)
{
    // Wrapping adds an 8-byte integrity block and unwrapping removes it: 32 bytes become 40 and
    // back. The upper limit keeps inDataLen + 8 from overflowing int.
    const bool ok = inData && outDataBuf && key && inDataLen >= 16 && inDataLen % 8 == 0 && inDataLen <= 0x7FFFFF00
        && outDataBufLen >= (isWrap ? inDataLen + 8 : inDataLen - 8) && (keyLen == 16 || keyLen == 24 || keyLen == 32);
    if (!ok) {
        HALVIK_LOG(kLogError,
            "wrap param invalid, inData:%p, outDataBuf:%p, key:%p, inDataLen:%d, isWrap:%d, outDataBufLen:%d, "
            "keyLen:%d\n",
            static_cast<const void *>(inData), static_cast<void *>(outDataBuf), static_cast<const void *>(key),
            inDataLen, isWrap, outDataBufLen, keyLen);
        return -1;
    }
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // EVP refuses wrap-mode ciphers unless this flag is set before the cipher is initialised.
    if (ctx)
        EVP_CIPHER_CTX_set_flags(ctx, EVP_CIPHER_CTX_FLAG_WRAP_ALLOW);
    // The null IV selects the default integrity value of RFC 3394, so both sides must leave it
    // null.
    if (!ctx || EVP_CipherInit_ex(ctx, wrapCipher(keyLen), nullptr, key, nullptr, isWrap ? 1 : 0) != 1) {
        if (isWrap)
            HALVIK_LOG(kLogError, "set aes enc key failed, errMsg:%s\n", openSslError().c_str());
        else
            HALVIK_LOG(kLogError, "set aes dec key failed, errMsg:%s\n", openSslError().c_str());
        EVP_CIPHER_CTX_free(ctx);
        return -1;
    }
    const int expected = isWrap ? inDataLen + 8 : inDataLen - 8;
    int written = 0;
    int tail = 0;
    // The tail is written behind the first part, and the sum must match exactly, so a short result
    // counts as failure.
    const bool done = EVP_CipherUpdate(ctx, outDataBuf, &written, inData, inDataLen) == 1
        && EVP_CipherFinal_ex(ctx, outDataBuf + written, &tail) == 1 && written + tail == expected;
    EVP_CIPHER_CTX_free(ctx);
    if (!done) {
        if (isWrap)
            HALVIK_LOG(kLogError, "wrap key failed, errMsg:%s\n", openSslError().c_str());
        else
            HALVIK_LOG(kLogError, "unwrap key failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    return expected;
}

int Halvik_Rc4CipherInitImp_Inner(void)
{
    HALVIK_LOG(kLogError, "rc4 is cut out, compile with SUPPORT_RC4=1 if wanted\n");
    return -1;
}

int Halvik_Rc4CipherCryptImp_Inner(void)
{
    HALVIK_LOG(kLogError, "rc4 is cut out, compile with SUPPORT_RC4=1 if wanted\n");
    return -1;
}

} // extern "C"
