/*
 * Computes message digests through OpenSSL, either in one call or through a handle that is
 * created, updated, finished and destroyed in that order. Both ways choose the algorithm with
 * digestOf and check the output size with fitsDigest before a digest is written. The final step
 * and the one-call form return the digest length, or -1 on failure. A handle belongs to its caller
 * until Halvik_HASHDestroy.
 */
#include "Hash/Hash.h"
#include "BaseApp/HalvikLog.h"

#include <openssl/evp.h>

#include <cstdlib>

using namespace Tarvex::Halvik;

// Opaque to callers, as the header only names it. The size is kept from creation so that the final
// step can check the buffer before touching the context.
struct HalvikHASH
{
    EVP_MD_CTX *ctx;
    int size;
    // OpenSSL refuses a context after its final step; the library's callers expect silence.
    bool finished;
};

namespace {

// The returned objects are OpenSSL's own constants and are not freed; null marks an unknown code.
const EVP_MD *digestOf(int method)
{
    switch (method) {
    case HALVIK_HASH_MD5:
        return EVP_md5();
    case HALVIK_HASH_SHA1:
        return EVP_sha1();
    case HALVIK_HASH_SHA256:
        return EVP_sha256();
    case HALVIK_HASH_SHA512:
        return EVP_sha512();
    default:
        return nullptr;
    }
}

// Whether a digest of size bytes is sane and fits the caller's outLen bytes.
bool fitsDigest(const char *function, int size, int outLen)
{
    // The function argument carries the entry point's name, so that the log can show it instead of
    // this helper's.
    if (size <= 0) {
        HALVIK_LOG_AS(function, kLogError, "inner error.\n");
        return false;
    }
    if (outLen < size) {
        HALVIK_LOG_AS(function, kLogError, "out buf len invalid, need:%d, cur:%d\n", size, outLen);
        return false;
    }
    return true;
}

} // namespace

extern "C" {

HalvikHASH *Halvik_HASHCreate(int method)
{
    const EVP_MD *md = digestOf(method);
    if (!md) {
        HALVIK_LOG(kLogError, "undefined hash method:%d.\n", method);
        return nullptr;
    }
    HalvikHASH *handle = static_cast<HalvikHASH *>(std::calloc(1, sizeof(HalvikHASH)));
    if (handle)
        handle->ctx = EVP_MD_CTX_new();
    // One branch covers both allocations: if only the context failed, the handle is freed; if the
    // handle failed, free gets null and does nothing.
    if (!handle || !handle->ctx) {
        std::free(handle);
        HALVIK_LOG(kLogSevere, "malloc failed. size:%d\n", static_cast<int>(sizeof(HalvikHASH)));
        return nullptr;
    }
    if (EVP_DigestInit_ex(handle->ctx, md, nullptr) != 1) {
        HALVIK_LOG(kLogError, "digest init failed, errMsg:%s\n", openSslError().c_str());
        EVP_MD_CTX_free(handle->ctx);
        std::free(handle);
        return nullptr;
    }
    handle->size = EVP_MD_get_size(md);
    handle->finished = false;
    return handle;
}

int Halvik_HASHUpdate(HalvikHASH *pHalvikHASH, const unsigned char *data, unsigned int len)
{
    if (!pHalvikHASH || !data) {
        HALVIK_LOG(kLogError, "param invalid, pHalvikHASH:%p, data:%p\n", static_cast<void *>(pHalvikHASH),
            static_cast<const void *>(data));
        return -1;
    }
    if (pHalvikHASH->finished)
        return 0;
    if (EVP_DigestUpdate(pHalvikHASH->ctx, data, len) != 1) {
        HALVIK_LOG(kLogError, "hash update failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    return 0;
}

int Halvik_HASHFinal(HalvikHASH *pHalvikHASH, int outLen, unsigned char *outData)
{
    if (!pHalvikHASH || !outData) {
        HALVIK_LOG(kLogError, "param invalid, pHalvikHASH:%p, outData:%p\n", static_cast<void *>(pHalvikHASH),
            static_cast<void *>(outData));
        return -1;
    }
    const int size = pHalvikHASH->size;
    // The check must come first because EVP_DigestFinal_ex takes no buffer size. SHA-256 with
    // outLen 16 fails here, since it needs 32, and the handle stays open for another try.
    if (!fitsDigest(__func__, size, outLen))
        return -1;
    if (pHalvikHASH->finished)
        return size;
    unsigned int written = 0;
    const int ok = EVP_DigestFinal_ex(pHalvikHASH->ctx, outData, &written);
    // Set whatever the outcome, so the context does not get a second final step.
    pHalvikHASH->finished = true;
    if (ok != 1 || static_cast<int>(written) != size) {
        HALVIK_LOG(kLogError, "digest final failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    return size;
}

int Halvik_HASH(int method, const unsigned char *data, unsigned int len, int outLen, unsigned char *outData)
{
    if (!data || !outData) {
        HALVIK_LOG(kLogError, "param invalid, data:%p, outData:%p\n", static_cast<const void *>(data),
            static_cast<void *>(outData));
        return -1;
    }
    const EVP_MD *md = digestOf(method);
    if (!md) {
        HALVIK_LOG(kLogError, "undefined hash method:%d.\n", method);
        return -1;
    }
    const int size = EVP_MD_get_size(md);
    if (!fitsDigest(__func__, size, outLen))
        return -1;
    // OpenSSL manages the context inside this call, so there is nothing to free on either path.
    // The written length is not asked for, as size already holds it.
    if (EVP_Digest(data, len, outData, nullptr, md, nullptr) != 1) {
        HALVIK_LOG(kLogError, "evp digest failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    return size;
}

int Halvik_HASHDestroy(HalvikHASH *pHalvikHASH)
{
    // Null is accepted. The context goes first, because its pointer lives in the handle.
    if (pHalvikHASH) {
        EVP_MD_CTX_free(pHalvikHASH->ctx);
        std::free(pHalvikHASH);
    }
    return 0;
}

} // extern "C"
