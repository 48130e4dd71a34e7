#pragma once

#include "BaseApp/HalvikExport.h"

#ifdef __cplusplus
extern "C" {
#endif

// One secret factor of a derivation (length at least 1).
typedef struct Halvik_Factor
{
    const unsigned char *data;
    unsigned int len;
} Halvik_Factor;

// Size of one salt block of the derivations.
enum
{
    HALVIK_SALT_BLOCK = 64
};

// PBKDF2 (PKCS #5 v2) with HMAC-SHA-1 (digest 0) or HMAC-SHA-256 (digest 1). 0 or -1.
HALVIK_EXPORT int Halvik_PKCS5_PBKDF2(const unsigned char *pass, int passLen, const unsigned char *salt, int saltLen,
    int iter, int digest, int keyLen, unsigned char *keyBuf);

// Derive a key of keyLen bits (256, 512, 1024 or 2048) from 2 to 6 factors and saltCount blocks of
// HALVIK_SALT_BLOCK bytes; hash version must be 1. 0 on success; -1 to -5 for a bad argument
// (factor count, factor, salt, hash version, key), -6 when the extraction fails, -1 later.
int Halvik_getDerivationKeyByECCE(int hashVersion, const Halvik_Factor *factors, int factorCount,
    const unsigned char *salt, int saltCount, int keyLen, unsigned char *keyBuf);
// Only 256-bit keys.
int Halvik_getDerivationKeyByECE1(int hashVersion, const Halvik_Factor *factors, int factorCount,
    const unsigned char *salt, int saltCount, int keyLen, unsigned char *keyBuf);
int Halvik_getDerivationKeyByECE2(int hashVersion, const Halvik_Factor *factors, int factorCount,
    const unsigned char *salt, int saltCount, int keyLen, unsigned char *keyBuf);

#ifdef __cplusplus
}
#endif
