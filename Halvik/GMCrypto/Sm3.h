#pragma once

// SM3 digest, HMAC-SM3 and the SM3 key derivation function of the key-management client.
// Exported with C linkage.

#include "BaseApp/HalvikExport.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct
{
    uint32_t digest[8];
    uint64_t nblocks; // compressed 64-byte blocks
    unsigned char block[64];
    int num; // bytes waiting in block
} sm3_context;

typedef struct
{
    sm3_context sm3;
    unsigned char ipad[64];
    unsigned char opad[64];
} sm3_hmac_context;

HALVIK_EXPORT void sm3(const unsigned char *input, int ilen, unsigned char output[32]);
HALVIK_EXPORT void sm3_starts(sm3_context *ctx);
HALVIK_EXPORT void sm3_update(sm3_context *ctx, const unsigned char *input, int ilen);
HALVIK_EXPORT void sm3_finish(sm3_context *ctx, unsigned char output[32]);
HALVIK_EXPORT void wc_sm3_compress_ex(sm3_context *ctx, const unsigned char block[64]);
HALVIK_EXPORT void sm3_hmac_starts(sm3_hmac_context *ctx, const unsigned char *key, int keylen);
HALVIK_EXPORT void sm3_hmac_update(sm3_hmac_context *ctx, const unsigned char *input, int ilen);
HALVIK_EXPORT void sm3_hmac_finish(sm3_hmac_context *ctx, unsigned char output[32]);
HALVIK_EXPORT void sm3_hmac(
    const unsigned char *key, int keylen, const unsigned char *input, int ilen, unsigned char output[32]);
// Z ‖ 1, Z ‖ 2, ... digested and joined, cut to outLen bytes.
HALVIK_EXPORT int sm3kdf(unsigned char *out, int outLen, const unsigned char *z, int zLen);
// Kept for the interface; digests nothing.
HALVIK_EXPORT int sm3_file(const char *path, unsigned char output[32]);

// Fills the buffer from the system's cryptographic random source: 0, or -1 when the source failed.
HALVIK_EXPORT int genrandom(unsigned char *buf, int len);

#ifdef __cplusplus
}
#endif
