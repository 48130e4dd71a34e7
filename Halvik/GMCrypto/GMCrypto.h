#pragma once

// Key-sync client: this device's half of a two-party SM2 key, kept in an encrypted key store,
// and the exchanges with the key-sync server over TCP. Exported with C linkage.

#include "BaseApp/HalvikExport.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct
{
    int32_t connectType; // 0: a connection per exchange sequence; 1: one shared connection
    char device_sn[128];
    char serverAddr[64]; // dotted IPv4
    int32_t port;
    char configPath[256]; // folder of the key store
    char logPath[256]; // folder of the log files
    unsigned char reserved[128];
} gm_config;

typedef struct
{
    const unsigned char *data;
    uint32_t len;
} GMPiece;

typedef struct
{
    unsigned char pubKey[64]; // X then Y
    const unsigned char *userId;
    uint32_t userIdLen;
} GMSigner;

typedef struct
{
    unsigned char digest[32];
    int32_t valid;
} GMDigest;

typedef struct
{
    unsigned char *data;
    uint32_t len; // capacity on entry, bytes written on return
} GMBlob;

typedef struct
{
    const char *text;
    uint32_t len;
} GMText;

typedef struct GMAsymmetricCrypto GMAsymmetricCrypto;
struct GMAsymmetricCrypto
{
    void *reserved0;
    int (*getSyncKeyPairs)(GMAsymmetricCrypto *thiz, unsigned char out[64]);
    void *reserved2;
    void *reserved3;
    int (*sm3Hash2Sign)(
        GMAsymmetricCrypto *thiz, const GMPiece *pieces, int count, const GMSigner *signer, GMDigest *out);
    int (*sm2Sign)(GMAsymmetricCrypto *thiz, const unsigned char digest[32], GMBlob *out);
    void *reserved[24];
};

HALVIK_EXPORT int initGMCryptoModule(const gm_config *config);
HALVIK_EXPORT int uninitGMCryptoModule(void);
HALVIK_EXPORT int getGMAsymmetricCrypto(GMAsymmetricCrypto **out);
HALVIK_EXPORT int getCryptoInfo(GMText *name, GMText *version);
HALVIK_EXPORT int delSyncKeyPairs(void *unused, const char *deviceSn, const char *token);

#ifdef __cplusplus
}
#endif
