/*
 * Computes HMACs through OpenSSL's EVP_MAC interface, either in one call or through a handle. Both
 * ways map the method code to a digest name and let newHmac build a keyed context; data goes in
 * next, and the final step writes into a newly allocated buffer that passes to the caller. A
 * handle is created, updated as often as needed, finished and destroyed, and that buffer outlives
 * it.
 */
#include "HashMac/HashMac.h"
#include "BaseApp/HalvikLog.h"
#include "BaseApp/OutBuffer.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstdlib>

using namespace Tarvex::Halvik;

// The key has no field here: it goes into ctx at creation. The size is the length of the finished
// HMAC in bytes, 32 for SHA-256.
struct HalvikHMAC
{
    EVP_MAC_CTX *ctx;
    int size;
};

namespace {

// EVP_MAC takes its digest as a text parameter, not as an EVP_MD object, hence names here. Null
// marks an unknown code.
const char *digestName(int method)
{
    switch (method) {
    case HALVIK_HMAC_MD5:
        return "MD5";
    case HALVIK_HMAC_SHA1:
        return "SHA1";
    case HALVIK_HMAC_SHA256:
        return "SHA256";
    case HALVIK_HMAC_SHA512:
        return "SHA512";
    default:
        return nullptr;
    }
}

// An HMAC context keyed and ready for data, or null.
EVP_MAC_CTX *newHmac(const char *digest, const unsigned char *key, unsigned int keyLen)
{
    // HMAC pads short keys with zero bytes to the block size, so the empty key is the same key
    // as one zero byte; OpenSSL refuses a key of length 0.
    static const unsigned char zeroByte = 0;
    if (keyLen == 0) {
        key = &zeroByte;
        keyLen = 1;
    }
    EVP_MAC *mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX *ctx = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    // The context holds its own reference to the algorithm, so this one can go at once; a null mac
    // is accepted too.
    EVP_MAC_free(mac);
    // Length 0 makes OpenSSL measure the digest name itself, and the end entry closes the array,
    // which has no count.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char *>(digest), 0),
        OSSL_PARAM_construct_end(),
    };
    // The context may be null here or exist without a usable key; EVP_MAC_CTX_free takes both, so
    // one branch is enough.
    if (!ctx || EVP_MAC_init(ctx, key, keyLen, params) != 1) {
        EVP_MAC_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

} // namespace

extern "C" {

HalvikHMAC *Halvik_HMACCreate(int method, const unsigned char *key, unsigned int keyLen)
{
    if (!key) {
        HALVIK_LOG(kLogError, "the argument is null.\n");
        return nullptr;
    }
    const char *digest = digestName(method);
    if (!digest) {
        HALVIK_LOG(kLogError, "undefined hash method:%d.\n", method);
        return nullptr;
    }
    HalvikHMAC *handle = static_cast<HalvikHMAC *>(std::calloc(1, sizeof(HalvikHMAC)));
    if (!handle) {
        HALVIK_LOG(kLogSevere, "malloc failed. size:%d\n", static_cast<int>(sizeof(HalvikHMAC)));
        return nullptr;
    }
    handle->ctx = newHmac(digest, key, keyLen);
    if (!handle->ctx) {
        HALVIK_LOG(kLogError, "HMAC Init failed, errMsg:%s\n", openSslError().c_str());
        std::free(handle);
        return nullptr;
    }
    // The size can be asked for only now, because it depends on the digest set during init: 16
    // bytes for MD5, 20 for SHA-1, 32 for SHA-256 and 64 for SHA-512.
    handle->size = static_cast<int>(EVP_MAC_CTX_get_mac_size(handle->ctx));
    return handle;
}

int Halvik_HMACUpdate(HalvikHMAC *pHalvikHMAC, const unsigned char *data, unsigned int len)
{
    if (!pHalvikHMAC || !data) {
        HALVIK_LOG(kLogError, "param invalid. pHalvikHMAC:%p, data:%p\n", static_cast<void *>(pHalvikHMAC),
            static_cast<const void *>(data));
        return -1;
    }
    if (EVP_MAC_update(pHalvikHMAC->ctx, data, len) != 1) {
        HALVIK_LOG(kLogError, "HMAC update failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    return 0;
}

int Halvik_HMACFinal(HalvikHMAC *pHalvikHMAC, unsigned char **outData)
{
    if (!pHalvikHMAC || !outData) {
        HALVIK_LOG(kLogError, "param invalid. pHalvikHMAC:%p, outData:%p\n", static_cast<void *>(pHalvikHMAC),
            static_cast<void *>(outData));
        return -1;
    }
    const int size = pHalvikHMAC->size;
    if (size <= 0) {
        HALVIK_LOG(kLogError, "inner error.\n");
        return -1;
    }
    // The result goes into a fresh buffer first, and outData is set only on success, so a failed
    // call leaves the caller's pointer as it was.
    unsigned char *mac = static_cast<unsigned char *>(std::calloc(1, static_cast<size_t>(size)));
    if (!mac) {
        HALVIK_LOG(kLogSevere, "malloc failed. size:%d\n", size);
        return -1;
    }
    size_t written = 0;
    // A length other than the expected one counts as a failure too, so the returned size matches
    // the bytes written.
    if (EVP_MAC_final(pHalvikHMAC->ctx, mac, &written, static_cast<size_t>(size)) != 1
        || written != static_cast<size_t>(size)) {
        HALVIK_LOG(kLogError, "HMAC final failed, errMsg:%s\n", openSslError().c_str());
        std::free(mac);
        return -1;
    }
    *outData = mac;
    return size;
}

int Halvik_HMAC(int method, const unsigned char *data, unsigned int len, const unsigned char *key, unsigned int keyLen,
    unsigned char **outData)
{
    if (!data || !key || !outData) {
        HALVIK_LOG(kLogError, "param invalid. data:%p, key:%p, outData:%p\n", static_cast<const void *>(data),
            static_cast<const void *>(key), static_cast<void *>(outData));
        return -1;
    }
    const char *digest = digestName(method);
    if (!digest) {
        HALVIK_LOG(kLogError, "undefined hash method:%d.\n", method);
        return -1;
    }
    EVP_MAC_CTX *ctx = newHmac(digest, key, keyLen);
    // A failed newHmac becomes size 0, so the next branch handles it together with an unusable
    // size.
    const int size = ctx ? static_cast<int>(EVP_MAC_CTX_get_mac_size(ctx)) : 0;
    if (size <= 0) {
        EVP_MAC_CTX_free(ctx);
        HALVIK_LOG(kLogError, "inner error.\n");
        return -1;
    }
    unsigned char *mac = static_cast<unsigned char *>(std::calloc(1, static_cast<size_t>(size)));
    if (!mac) {
        EVP_MAC_CTX_free(ctx);
        HALVIK_LOG(kLogSevere, "malloc failed. size:%d\n", size);
        return -1;
    }
    size_t written = 0;
    // The chain stops at the first failing step. Its outcome is kept in ok so that the context is
    // freed in one place, before success and failure part.
    const bool ok = EVP_MAC_update(ctx, data, len) == 1
        && EVP_MAC_final(ctx, mac, &written, static_cast<size_t>(size)) == 1 && written == static_cast<size_t>(size);
    EVP_MAC_CTX_free(ctx);
    if (!ok) {
        HALVIK_LOG(kLogError, "hmac failed, errMsg:%s\n", openSslError().c_str());
        std::free(mac);
        return -1;
    }
    *outData = mac;
    return size;
}

void Halvik_HMACDestroy(HalvikHMAC *pHalvikHMAC)
{
    // Null is accepted. Buffers handed out by Halvik_HMACFinal are separate allocations and stay
    // with their caller.
    if (pHalvikHMAC) {
        EVP_MAC_CTX_free(pHalvikHMAC->ctx);
        std::free(pHalvikHMAC);
    }
}

} // extern "C"
