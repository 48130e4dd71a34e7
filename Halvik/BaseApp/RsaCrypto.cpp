/*
 * Encrypts, decrypts, signs and verifies with the caller's RSA key through OpenSSL's EVP
 * interface, and exports the numbers of a key. Encryption and decryption work through the input
 * piece by piece and join the results in one block from growOutBuffer. Signing and verifying first
 * look up the digest: a null digest selects a raw path that pads the data itself, any other goes
 * through digestSignature. Helpers shared by several functions take the caller's name for the log.
 * A block already behind outData is resized, so it has to come from the C allocator.
 */
#include "BaseApp/Crypto.h"
#include "BaseApp/HalvikLog.h"
#include "BaseApp/OutBuffer.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/objects.h>
#include <openssl/rsa.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Tarvex::Halvik;

namespace {

// Smallest RSA size (bytes) the library works with.
const int kMinRsaSize = 128;

// RSA size in bytes, 0 for a missing or non-RSA key.
int rsaSize(EVP_PKEY *rsa)
{
    if (!rsa || !EVP_PKEY_is_a(rsa, "RSA"))
        return 0;
    return EVP_PKEY_get_size(rsa);
}

// Any code other than OAEP maps to PKCS#1 here, so validRsaPadding has to turn unknown codes down
// first.
int opensslPadding(int padding)
{
    return padding == HALVIK_RSA_PADDING_OAEP ? RSA_PKCS1_OAEP_PADDING : RSA_PKCS1_PADDING;
}

bool validRsaPadding(int padding) { return padding == HALVIK_RSA_PADDING_PKCS1 || padding == HALVIK_RSA_PADDING_OAEP; }

// Owns an OpenSSL key context so that every return path frees it. ctx is null when creation
// failed, which users test before the first call. Copying is deleted because two owners would free
// the same context twice.
struct PkeyCtx
{
    explicit PkeyCtx(EVP_PKEY *key)
        : ctx(EVP_PKEY_CTX_new(key, nullptr))
    {
    }
    ~PkeyCtx() { EVP_PKEY_CTX_free(ctx); }
    PkeyCtx(const PkeyCtx &) = delete;
    PkeyCtx &operator=(const PkeyCtx &) = delete;
    EVP_PKEY_CTX *ctx;
};

// Number of the key as big-endian bytes in a block of the RSA size.
int getNumber(const char *function, EVP_PKEY *rsa, const char *name, unsigned char **outData)
{
    const int size = rsaSize(rsa);
    if (size <= 0 || !outData) {
        HALVIK_LOG_AS(function, kLogError, "get RSA size failed. size:%d\n", size);
        return -1;
    }
    BIGNUM *number = nullptr;
    // number starts as null so that OpenSSL allocates it. A key that lacks the number, such as D
    // in a public key, fails here. The length check matters because BN_bn2bin takes no buffer size
    // and would write past the block.
    if (EVP_PKEY_get_bn_param(rsa, name, &number) != 1 || BN_num_bytes(number) > size) {
        BN_clear_free(number);
        HALVIK_LOG_AS(function, kLogError, "bn to bin buf failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    // Remembers who supplied the block: on a later failure only one allocated here is freed, while
    // the caller's own stays with the caller.
    const bool fresh = *outData == nullptr;
    if (!growOutBuffer(outData, static_cast<size_t>(size))) {
        BN_clear_free(number);
        HALVIK_LOG_AS(function, kLogSevere, "malloc failed, size:%d\n", size);
        return -1;
    }
    // Writes no leading zeros, so the length can be far below the block size: an exponent of 65537
    // gives the 3 bytes 01 00 01.
    const int length = BN_bn2bin(number, *outData);
    BN_clear_free(number);
    if (length < 0) {
        HALVIK_LOG_AS(function, kLogError, "bn to bin buf failed, errMsg:%s\n", openSslError().c_str());
        if (fresh) {
            wipeAndFree(*outData, static_cast<size_t>(size));
            *outData = nullptr;
        }
        return -1;
    }
    return length;
}

// The digest of a hash code and the RSA size for signatures; -1 when either is unusable.
int signatureSetUp(const char *function, EVP_PKEY *rsa, int hash, const EVP_MD **md)
{
    int nid = 0;
    int mdLen = 0;
    if (getHashInfo(hash, &nid, &mdLen, md) != 0) {
        HALVIK_LOG_AS(function, kLogError, "get hash info fail, hash:%d\n", hash);
        return -1;
    }
    const int size = rsaSize(rsa);
    if (size < kMinRsaSize) {
        HALVIK_LOG_AS(function, kLogError, "the public key rsaSize is not safe, rsaSize:%d\n", size);
        return -1;
    }
    return size;
}

// RSASSA-PKCS1-v1_5 over the digest of data: signs into sig (*sigLen its capacity, then its
// length) or verifies sig. 0 on success (a valid signature), -1 otherwise.
int digestSignature(const char *function, bool sign, EVP_PKEY *rsa, const EVP_MD *md, const unsigned char *data,
    unsigned int len, unsigned char *sig, size_t *sigLen)
{
    const char *step = sign ? "sign" : "verify";
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    if (!ctx) {
        HALVIK_LOG_AS(function, kLogError, "create evp md ctx failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    // Set by the init call and owned by ctx, so it is not freed separately.
    EVP_PKEY_CTX *pctx = nullptr;
    // Stays -1 unless every step of the chain gives exactly 1. The final verify step gives 0 for a
    // signature that does not match, which must count as a failure just like a negative result.
    int result = -1;
    if ((sign ? EVP_DigestSignInit(ctx, &pctx, md, nullptr, rsa) : EVP_DigestVerifyInit(ctx, &pctx, md, nullptr, rsa))
        != 1)
        HALVIK_LOG_AS(function, kLogError, "%s init failed, errMsg:%s\n", step, openSslError().c_str());
    else if (EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1)
        HALVIK_LOG_AS(function, kLogError, "%s set padding failed, errMsg:%s\n", step, openSslError().c_str());
    else if ((sign ? EVP_DigestSignUpdate(ctx, data, len) : EVP_DigestVerifyUpdate(ctx, data, len)) != 1)
        HALVIK_LOG_AS(function, kLogError, "%s update failed, errMsg:%s\n", step, openSslError().c_str());
    else if ((sign ? EVP_DigestSignFinal(ctx, sig, sigLen) : EVP_DigestVerifyFinal(ctx, sig, *sigLen)) != 1)
        HALVIK_LOG_AS(function, kLogError, "%s final failed, errMsg:%s\n", step, openSslError().c_str());
    else
        result = 0;
    EVP_MD_CTX_free(ctx);
    return result;
}

} // namespace

extern "C" {

int getHashInfo(int hash, int *nid, int *mdLen, const EVP_MD **md)
{
    if (!nid || !mdLen || !md)
        return -1;
    // The three outputs are written only for a known code. The null digest of code 0 is a success,
    // and Halvik_Rsa_Sign and Halvik_Rsa_Verify use it to choose their raw path.
    switch (hash) {
    case HALVIK_SIGN_HASH_NONE:
        *nid = NID_undef, *mdLen = 0, *md = nullptr;
        return 0;
    case HALVIK_SIGN_HASH_MD5:
        *nid = NID_md5, *mdLen = 16, *md = EVP_md5();
        return 0;
    case HALVIK_SIGN_HASH_SHA1:
        *nid = NID_sha1, *mdLen = 20, *md = EVP_sha1();
        return 0;
    case HALVIK_SIGN_HASH_SHA256:
        *nid = NID_sha256, *mdLen = 32, *md = EVP_sha256();
        return 0;
    case HALVIK_SIGN_HASH_SHA512:
        *nid = NID_sha512, *mdLen = 64, *md = EVP_sha512();
        return 0;
    default:
        HALVIK_LOG(kLogError, "hash is not support, hash:%d\n", hash);
        return -1;
    }
}

int Halvik_RsaEncode(EVP_PKEY *rsa, const unsigned char *from, unsigned int flen, int padding, unsigned char **outData)
{
    if (!rsa || !from || flen == 0 || !outData || !validRsaPadding(padding)) {
        HALVIK_LOG(kLogError, "the argument invalid. rsa:%p, from:%p, outData:%p, flen:%u, padding:%d(==%d or %d)\n",
            static_cast<void *>(rsa), static_cast<const void *>(from), static_cast<void *>(outData), flen, padding,
            HALVIK_RSA_PADDING_PKCS1, HALVIK_RSA_PADDING_OAEP);
        return -1;
    }
    const int size = rsaSize(rsa);
    if (size < kMinRsaSize) {
        HALVIK_LOG(kLogError, "get RSA size failed. size:%d\n", size);
        return -1;
    }
    // Largest input per block: OAEP with SHA-1 takes 2 * 20 + 2 = 42 bytes and PKCS#1 v1.5 at
    // least 11. A 128-byte key leaves 86 or 117.
    const unsigned int chunk = static_cast<unsigned int>(size - (padding == HALVIK_RSA_PADDING_OAEP ? 42 : 11));
    // Rounds up: 200 bytes in chunks of 117 need (200 + 116) / 117 = 2 blocks, so 256 bytes of
    // output for a 128-byte key.
    const size_t chunks = (flen + chunk - 1) / chunk;
    PkeyCtx pkey(rsa);
    if (!pkey.ctx || EVP_PKEY_encrypt_init(pkey.ctx) != 1
        || EVP_PKEY_CTX_set_rsa_padding(pkey.ctx, opensslPadding(padding)) != 1) {
        HALVIK_LOG(kLogError, "RSA public encrypt failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    if (!growOutBuffer(outData, chunks * static_cast<size_t>(size))) {
        HALVIK_LOG(kLogSevere, "realloc failed, size:%d\n", size);
        return -1;
    }
    size_t total = 0;
    for (unsigned int offset = 0; offset < flen; offset += chunk) {
        const unsigned int part = flen - offset < chunk ? flen - offset : chunk;
        // Holds the room on the way in and the bytes written on the way out, so it is set again
        // for each block.
        size_t written = static_cast<size_t>(size);
        if (EVP_PKEY_encrypt(pkey.ctx, *outData + total, &written, from + offset, part) != 1 || written < 1) {
            HALVIK_LOG(kLogError, "RSA public encrypt failed, errMsg:%s\n", openSslError().c_str());
            // This also frees a block the caller passed in; the null pointer tells the caller that
            // it is gone.
            std::free(*outData);
            *outData = nullptr;
            return -1;
        }
        total += written;
    }
    return static_cast<int>(total);
}

int Halvik_RsaDecodeInner(
    unsigned char **outData, const unsigned char *from, EVP_PKEY *rsa, unsigned int flen, int padding, int isPrivate)
{
    if (!rsa || !from || flen == 0 || !outData || !validRsaPadding(padding)) {
        HALVIK_LOG(kLogError, "the argument invalid. rsa:%p, from:%p, outData:%p, flen:%u, padding:%d(==%d or %d)\n",
            static_cast<void *>(rsa), static_cast<const void *>(from), static_cast<void *>(outData), flen, padding,
            HALVIK_RSA_PADDING_PKCS1, HALVIK_RSA_PADDING_OAEP);
        return -1;
    }
    // OAEP is an encryption padding that is undone with the private key. The public operation
    // recovers signature-style blocks, which carry PKCS#1 padding.
    if (!isPrivate && padding == HALVIK_RSA_PADDING_OAEP) {
        HALVIK_LOG(kLogError, "padding type is invalid for public decode, padding: OAEP\n");
        return -1;
    }
    const int size = rsaSize(rsa);
    // The minimum is tested first, so the remainder is not taken with a size of 0. The input has
    // to consist of whole blocks, such as 256 bytes for two blocks of a 128-byte key.
    if (size < kMinRsaSize || flen % static_cast<unsigned int>(size) != 0) {
        HALVIK_LOG(kLogError, "the rsa is invalid or flen is invalid, flen:%u, rsaSize:%d.\n", flen, size);
        return -1;
    }
    PkeyCtx pkey(rsa);
    const bool ready = pkey.ctx
        && (isPrivate ? EVP_PKEY_decrypt_init(pkey.ctx) : EVP_PKEY_verify_recover_init(pkey.ctx)) == 1
        && EVP_PKEY_CTX_set_rsa_padding(pkey.ctx, opensslPadding(padding)) == 1;
    if (!ready) {
        HALVIK_LOG(kLogError, "rsa decrypt failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    // One block for all of it: growing block by block would leave copies of plaintext behind.
    const size_t capacity = flen;
    // flen bytes are enough because a block gives back less than its own size. total therefore
    // does not pass offset, and each step still has a full RSA size of room.
    if (!growOutBuffer(outData, capacity)) {
        HALVIK_LOG(kLogSevere, "realloc failed, size:%d\n", size);
        return -1;
    }
    size_t total = 0;
    for (unsigned int offset = 0; offset < flen; offset += static_cast<unsigned int>(size)) {
        size_t written = static_cast<size_t>(size);
        const int ok = isPrivate ? EVP_PKEY_decrypt(pkey.ctx, *outData + total, &written, from + offset, size)
                                 : EVP_PKEY_verify_recover(pkey.ctx, *outData + total, &written, from + offset, size);
        // A block that decrypts to nothing counts as a failure too, and the plaintext of earlier
        // blocks is wiped with the rest.
        if (ok != 1 || written < 1) {
            HALVIK_LOG(kLogError, "rsa decrypt failed, errMsg:%s\n", openSslError().c_str());
            wipeAndFree(*outData, capacity);
            *outData = nullptr;
            return -1;
        }
        total += written;
    }
    return static_cast<int>(total);
}

int Halvik_RsaPrivateDecode(
    EVP_PKEY *rsa, const unsigned char *from, unsigned int flen, int padding, unsigned char **outData)
{
    return Halvik_RsaDecodeInner(outData, from, rsa, flen, padding, 1);
}

int Halvik_RsaPublicDecode(
    EVP_PKEY *rsa, const unsigned char *from, unsigned int flen, int padding, unsigned char **outData)
{
    return Halvik_RsaDecodeInner(outData, from, rsa, flen, padding, 0);
}

int Halvik_Rsa_Sign(
    EVP_PKEY *rsa, const unsigned char *data, unsigned int len, int padding, int hash, unsigned char **outData)
{
    if (!rsa || !data || len == 0 || !outData || padding != HALVIK_RSA_PADDING_PKCS1) {
        HALVIK_LOG(kLogError, "the argument invalid. rsa:%p, data:%p, len:%u, padding:%d(==%d), outData:%p\n",
            static_cast<void *>(rsa), static_cast<const void *>(data), len, padding, HALVIK_RSA_PADDING_PKCS1,
            static_cast<void *>(outData));
        return -1;
    }
    const EVP_MD *md = nullptr;
    const int size = signatureSetUp(__func__, rsa, hash, &md);
    if (size < 0)
        return -1;
    if (!growOutBuffer(outData, static_cast<size_t>(size))) {
        HALVIK_LOG(kLogSevere, "malloc failed, size:%d\n", size);
        return -1;
    }
    size_t sigLen = static_cast<size_t>(size);
    // Without a digest the data itself is padded and signed, with no hash identifier added. It has
    // to fit one block: at most 117 bytes for a 128-byte key.
    if (!md) {
        PkeyCtx pkey(rsa);
        if (!pkey.ctx || EVP_PKEY_sign_init(pkey.ctx) != 1
            || EVP_PKEY_CTX_set_rsa_padding(pkey.ctx, RSA_PKCS1_PADDING) != 1
            || EVP_PKEY_sign(pkey.ctx, *outData, &sigLen, data, len) != 1 || sigLen == 0) {
            HALVIK_LOG(kLogError, "RSA_sign NID_undef failed, errMsg:%s\n", openSslError().c_str());
            return -1;
        }
        return static_cast<int>(sigLen);
    }
    return digestSignature(__func__, true, rsa, md, data, len, *outData, &sigLen) == 0 ? static_cast<int>(sigLen) : -1;
}

int Halvik_Rsa_Verify(EVP_PKEY *rsa, const unsigned char *data, unsigned int len, const unsigned char *sig,
    unsigned int sigLen, int padding, int hash)
{
    if (!rsa || !data || len == 0 || !sig || sigLen == 0 || padding != HALVIK_RSA_PADDING_PKCS1) {
        HALVIK_LOG(kLogError, "the argument invalid. rsa:%p, data:%p, len:%u, sig:%p, sigLen:%u, padding:%d(==%d)\n",
            static_cast<void *>(rsa), static_cast<const void *>(data), len, static_cast<const void *>(sig), sigLen,
            padding, HALVIK_RSA_PADDING_PKCS1);
        return -1;
    }
    const EVP_MD *md = nullptr;
    const int size = signatureSetUp(__func__, rsa, hash, &md);
    if (size < 0)
        return -1;
    // Counterpart of the raw signing path: the public key recovers the padded content of the
    // signature, which must then equal data.
    if (!md) {
        std::vector<unsigned char> recovered(static_cast<size_t>(size));
        size_t outLen = recovered.size();
        PkeyCtx pkey(rsa);
        if (!pkey.ctx || EVP_PKEY_verify_recover_init(pkey.ctx) != 1
            || EVP_PKEY_CTX_set_rsa_padding(pkey.ctx, RSA_PKCS1_PADDING) != 1
            || EVP_PKEY_verify_recover(pkey.ctx, recovered.data(), &outLen, sig, sigLen) != 1) {
            HALVIK_LOG(kLogError, "RSA verify NID_undef failed, errMsg:%s\n", openSslError().c_str());
            return -1;
        }
        // The length is compared first; it keeps memcmp inside recovered, which has only the RSA
        // size, when len is larger.
        if (outLen != len || std::memcmp(recovered.data(), data, len) != 0) {
            HALVIK_LOG(kLogError, "compare failed, outDataLen:%d, dataLen:%d\n", static_cast<int>(outLen),
                static_cast<int>(len));
            return -1;
        }
        return 0;
    }
    // digestSignature takes a writable signature and length because signing fills them. When
    // verifying it only reads both, so the const_cast does not lead to a write.
    size_t length = sigLen;
    return digestSignature(__func__, false, rsa, md, data, len, const_cast<unsigned char *>(sig), &length);
}

int Halvik_RsaGetN(EVP_PKEY *rsa, unsigned char **outData)
{
    return getNumber(__func__, rsa, OSSL_PKEY_PARAM_RSA_N, outData);
}

int Halvik_RsaGetE(EVP_PKEY *rsa, unsigned char **outData)
{
    return getNumber(__func__, rsa, OSSL_PKEY_PARAM_RSA_E, outData);
}

int Halvik_RsaGetD(EVP_PKEY *rsa, unsigned char **outData)
{
    return getNumber(__func__, rsa, OSSL_PKEY_PARAM_RSA_D, outData);
}

} // extern "C"
