#pragma once

// Key-management client module: SM4 data keys from the key service, cached by key id, and SM4
// output feedback under them. Exported with C linkage: 0 or a key id on success, negative codes
// on failure.

#include "BaseApp/HalvikExport.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct
{
    char deviceIdentity[128];
    char serverAddr[64]; // shorter than 2 characters: the build's default, written back here
    char configPath[256];
    char logPath[256];
    unsigned char reserved[128];
} OstrelKMSInitInfo;

typedef struct
{
    unsigned char *data;
    uint32_t len; // capacity on entry for outputs, bytes written on return
} DataBlob;

typedef struct OstrelSymmetricCrypto OstrelSymmetricCrypto;
struct OstrelSymmetricCrypto
{
    void *reserved0;
    // keyVersion: a buffer of at least 16 bytes; empty asks for the current key.
    int (*getKey)(OstrelSymmetricCrypto *thiz, char *keyVersion, const char *deriveKeyId);
    int (*releaseKey)(OstrelSymmetricCrypto *thiz, int keyid);
    int (*encrypt)(
        OstrelSymmetricCrypto *thiz, int keyid, const unsigned char iv[16], const DataBlob *in, DataBlob *out);
    int (*decrypt)(
        OstrelSymmetricCrypto *thiz, int keyid, const unsigned char iv[16], const DataBlob *in, DataBlob *out);
    void *reserved[23];
};

HALVIK_EXPORT int initOstrelKMSModule(OstrelKMSInitInfo *info);
HALVIK_EXPORT int uninitOstrelKMSModule(void);
HALVIK_EXPORT int resetOstrelKMSModule(const char *deviceIdentity, const char *token);
HALVIK_EXPORT int getOstrelSymmetricCrypto(OstrelSymmetricCrypto **out);

#ifdef __cplusplus
}
#endif
