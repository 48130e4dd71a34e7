#pragma once

// Encrypted key files: a versioned header, then AES-256-CBC (zero IV, PKCS#7) of the zlib stream
// of the data. Out-pointer results are C allocator blocks ending with a zero byte that the length
// does not count; the caller frees them. -1 is failure unless stated.

#ifdef __cplusplus
extern "C" {
#endif

// Header of the files: high magic, low magic (version 1 or 2), format byte, 3 reserved bytes;
// version-2 files add a 16-byte key-factor check.
enum
{
    HALVIK_FILE_HIGH_MAGIC = 0x22222222,
    HALVIK_FILE_V1_LOW_MAGIC = 0x11111111,
    HALVIK_FILE_V2_LOW_MAGIC = 0x22222222,
    HALVIK_FILE_FORMAT = 1,
    HALVIK_FILE_V1_HEADER = 12,
    HALVIK_FILE_V2_HEADER = 28,
    HALVIK_FILE_KEY_LEN = 32,
};

// Inflated key file data larger than this is refused, so a crafted file cannot exhaust memory.
enum
{
    HALVIK_FILE_MAX_PLAIN = 64 * 1024 * 1024
};

int Halvik_ReadFileImpl(const char *path, const unsigned char *key, int keyLen, int version, const char *keyFactor,
    unsigned char **outData);
// Writes beside the target and renames over it: a failed write leaves the old file as it was.
int Halvik_WriteFileImpl(const char *path, const unsigned char *key, int keyLen, const unsigned char *data, int dataLen,
    int version, const char *keyFactor);
// 0 with *version 1, 2 or -1 (no recognised header: plain data); -1 for an unreadable file.
int getFileVerImpl(const char *path, int *version);
// The 32-character file key of a key fixed part (versions 0 and 1).
int getEncryptKeyImpl(const char *keyFixPart, int version, unsigned char **outData);
int Halvik_GetV1KeyImpl(const char *keyFixPart, unsigned char **outData);
// 0 to 95.
int Halvik_ScorePasswordImpl(const char *password);
// File length; 0 with a null *outData for an empty file.
int Halvik_ReadSrcFile(const char *path, unsigned char **outData);
int Halvik_UncompressImpl(const unsigned char *data, int dataLen, unsigned char **outData);
// 15 upper-case hexadecimal characters of a one-way digest of the key factor and a zero byte.
int makeKeyfactStr(const char *keyFactor, char *out, int outLen);
int configImpl(const char *const *keyFixParts, int num);

// Growth of the inflate buffer: doubling below 8 MiB, then one MiB at a time.
int Halvik_NextInflateSize(int size);

#ifdef __cplusplus
}
#endif
