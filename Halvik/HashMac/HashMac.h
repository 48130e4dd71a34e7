#pragma once

// Keyed digests (HMAC, RFC 2104). Method codes: 0 MD5, 1 SHA-1, 2 SHA-256, 3 SHA-512.

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    HALVIK_HMAC_MD5 = 0,
    HALVIK_HMAC_SHA1 = 1,
    HALVIK_HMAC_SHA256 = 2,
    HALVIK_HMAC_SHA512 = 3,
};

typedef struct HalvikHMAC HalvikHMAC;

// A key of length 0 (with a non-null pointer) is the empty key.
HalvikHMAC *Halvik_HMACCreate(int method, const unsigned char *key, unsigned int keyLen);
int Halvik_HMACUpdate(HalvikHMAC *pHalvikHMAC, const unsigned char *data, unsigned int len);
// *outData receives a new block with the MAC; its length is returned.
int Halvik_HMACFinal(HalvikHMAC *pHalvikHMAC, unsigned char **outData);
int Halvik_HMAC(int method, const unsigned char *data, unsigned int len, const unsigned char *key, unsigned int keyLen,
    unsigned char **outData);
void Halvik_HMACDestroy(HalvikHMAC *pHalvikHMAC);

#ifdef __cplusplus
}
#endif
