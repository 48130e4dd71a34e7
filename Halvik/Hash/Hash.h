#pragma once

// Message digests. Method codes: 1 MD5, 2 SHA-1, 3 SHA-256, 4 SHA-512.

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    HALVIK_HASH_MD5 = 1,
    HALVIK_HASH_SHA1 = 2,
    HALVIK_HASH_SHA256 = 3,
    HALVIK_HASH_SHA512 = 4,
};

typedef struct HalvikHASH HalvikHASH;

// A digest handle for the method, or null. Freed with Halvik_HASHDestroy.
HalvikHASH *Halvik_HASHCreate(int method);
int Halvik_HASHUpdate(HalvikHASH *pHalvikHASH, const unsigned char *data, unsigned int len);
// Writes the digest and returns its length. A handle is finished by its first final: later
// updates are ignored and later finals report the length without writing anything.
int Halvik_HASHFinal(HalvikHASH *pHalvikHASH, int outLen, unsigned char *outData);
int Halvik_HASH(int method, const unsigned char *data, unsigned int len, int outLen, unsigned char *outData);
int Halvik_HASHDestroy(HalvikHASH *pHalvikHASH);

#ifdef __cplusplus
}
#endif
