#pragma once

// Key files without the component: the key is the caller's.

#ifdef __cplusplus
extern "C" {
#endif

// The 32-character file key of a key fixed part; version -1 gives 0 and a null *outData.
int Halvik_GetEncryptKey(const char *keyFixPart, int version, unsigned char **outData);
// Plain files come back as they are.
int Halvik_ReadCipherFile(const char *path, const unsigned char *key, int keyLen, unsigned char **outData);
int Halvik_GetCipherFileVersion(const char *path, int *version);
// A version-1 file.
int Halvik_WriteCipherFile(
    const char *path, const unsigned char *key, int keyLen, const unsigned char *data, int dataLen);

#ifdef __cplusplus
}
#endif
