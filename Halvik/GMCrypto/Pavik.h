#pragma once

// Key-management HTTP client: SM4 data keys from the key service, each request's query
// SM4-encrypted under a fresh request key that travels SM2-encrypted to the service's public key.
// Exported with C linkage, with the encoders it uses.

#include "BaseApp/HalvikExport.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One data key of the key service.
typedef struct
{
    char keyVersion[32]; // at most 15 characters
    char deriveKeyId[65]; // at most 64 characters
    unsigned char key[16];
    uint32_t valid;
    int32_t keyid;
} VkekRecord;

typedef struct PavikHandler PavikHandler;
typedef struct
{
    PavikHandler *handler;
} PavikHandle;

enum PavikResult
{
    PAVIK_ERR_RECV = 773,
    PAVIK_ERR_STATUS = 775,
    PAVIK_ERR_MEMORY = 4097,
    PAVIK_ERR_ARGUMENT = 4098,
    PAVIK_ERR_BUFFER = 4099,
    PAVIK_ERR_BLOCKS = 4353,
    PAVIK_ERR_KIND = 4357,
    PAVIK_ERR_SOCKET = 4865,
    PAVIK_ERR_CONNECT = 4867,
    PAVIK_ERR_SEND = 4868,
    PAVIK_ERR_MALFORMED = 4870,
};

HALVIK_EXPORT int Pavik_initHandler(PavikHandle **out);
HALVIK_EXPORT int Pavik_setKmsAddr(PavikHandle *handle, const char *address, int port);
HALVIK_EXPORT int Pavik_setKmsAuthInfo(PavikHandle *handle, const char *deviceIdentity, const char *organisationId);
HALVIK_EXPORT int Pavik_destroyHandler(PavikHandle *handle);
HALVIK_EXPORT int Pavik_getKeyByVerWithHttp(
    PavikHandle *handle, const char *keyVersion, const char *deriveKeyId, const char *groupId, VkekRecord *out);
HALVIK_EXPORT int Pavik_getTimeDiffForLocal(const char *dateValue);
HALVIK_EXPORT int Pavik_base64EncodeMaxLen(int n);
HALVIK_EXPORT int Pavik_base64Encode(const unsigned char *in, int n, char *out, int *capacity);
HALVIK_EXPORT int Pavik_base64DecodeMaxLen(int n);
HALVIK_EXPORT int Pavik_base64Decode(const char *in, int n, unsigned char *out, int *outLen);
HALVIK_EXPORT int Pavik_hexEncode(const unsigned char *in, int n, char *out, int *capacity);
HALVIK_EXPORT int Pavik_hexDecode(const char *in, int n, unsigned char *out, int *capacity);
HALVIK_EXPORT int Pavik_urlEncode(const unsigned char *in, int n, char *out, int *capacity);

#ifdef __cplusplus
}

#include <string>

namespace Tarvex {
namespace Halvik {

// Values of the build for the handler: the application identifier ("a") and, when the build
// pins it, the service's public key record (68 bytes; empty: accept the fetched one).
int pavikSetBuildValues(PavikHandle *handle, const std::string &applicationId, const std::string &pinnedServiceKey);
// The request signature texts that go into every key request.
int pavikSetRequestSignature(PavikHandle *handle, const std::string &plain, const std::string &sign);
// Whether a key version, derive-key id or group id may go into a query as it stands.
bool pavikQueryValueAllowed(const char *value, size_t maxLength);
// Reads a key reply: the body is Base64 of the reply JSON, SM4-ECB under the request key. Fills up to requested
// records of out (with requested 0 or less, as many as the reply holds: out must have room for them); 0, the
// service's "errorCode", or an error code.
int parserKey(const std::string &body, const unsigned char key[16], int requested, VkekRecord *out);

} // namespace Halvik
} // namespace Tarvex
#endif
