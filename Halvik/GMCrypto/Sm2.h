#pragma once

// SM2 of the key-management client on its own number layer: key pairs, signatures, encryption,
// the identity digest Z, the DER encodings, and the two-party operations in which the device
// holds one private component (d1) and the key-sync server the other (d2). Exported with C
// linkage; 0 on success unless a function says otherwise.

#include "BaseApp/HalvikExport.h"

#ifdef __cplusplus
extern "C" {
#endif

// Coordinates and keys: a 64-byte field of 32 zero bytes and then the 32-byte value, big-endian.
typedef struct
{
    unsigned int BitLen;
    unsigned char XCoordinate[64];
    unsigned char YCoordinate[64];
} EccPublicKeyBlob;

typedef struct
{
    unsigned int BitLen;
    unsigned char PrivateKey[64];
} EccPrivateKeyBlob;

typedef struct
{
    unsigned char r[64];
    unsigned char s[64];
} EccSignatureBlob;

#define SM2_MAX_CIPHER_LEN 136

typedef struct
{
    unsigned char XCoordinate[64];
    unsigned char YCoordinate[64];
    unsigned char HASH[32];
    unsigned int CipherLen;
    unsigned char Cipher[SM2_MAX_CIPHER_LEN];
} EccCipherBlob;

enum Sm2Result
{
    SM2_ERR_MODE = 4097,
    SM2_ERR_DIGEST_LEN = 4098,
    SM2_ERR_VERIFY = 4099,
    SM2_ERR_NOT_ON_CURVE = 4100,
    SM2_ERR_DECRYPT = 4101,
    SM2_ERR_LENGTH = 4102,
    SM2_ERR_ENCODING = 4103,
};

HALVIK_EXPORT int SM2_Init_ECCParameter(void);
HALVIK_EXPORT int SM2_Init_ECCParameter_ex(const unsigned char *p, const unsigned char *a, const unsigned char *b,
    const unsigned char *gx, const unsigned char *gy, const unsigned char *n);

HALVIK_EXPORT int EncodePublicKey(const EccPublicKeyBlob *key, unsigned char *out, int *outLen);
HALVIK_EXPORT int DecodePublicKey(EccPublicKeyBlob *key, const unsigned char *in, int inLen);
HALVIK_EXPORT int EncodeECCSignature(const EccSignatureBlob *sig, unsigned char *out, int *outLen);
HALVIK_EXPORT int DecodeECCSignature(EccSignatureBlob *sig, const unsigned char *in, int inLen);
// out must hold the DER text: up to 2 * 35 + 2 * 2 + 32 + 4 + CipherLen bytes (256 suffice).
HALVIK_EXPORT int EncodeECCCipher(const EccCipherBlob *cipher, unsigned char *out, int *outLen);
HALVIK_EXPORT int DecodeECCCipher(EccCipherBlob *cipher, const unsigned char *in, int inLen);

HALVIK_EXPORT int SM2_Sm3Hash(const unsigned char *msg, int msgLen, const unsigned char *id, int idLen,
    const EccPublicKeyBlob *key, unsigned char out[32]);
HALVIK_EXPORT int SM2_Sm3HashGall(
    const unsigned char *id, int idLen, const EccPublicKeyBlob *key, unsigned char out[32]);

HALVIK_EXPORT int SM2_GenerateKeyPair(EccPublicKeyBlob *pub, EccPrivateKeyBlob *priv);
HALVIK_EXPORT int SM2_Sign(
    int mode, const EccPrivateKeyBlob *priv, const unsigned char *in, int inLen, EccSignatureBlob *sig);
HALVIK_EXPORT int SM2_Verify(
    int mode, const EccPublicKeyBlob *pub, const unsigned char *in, int inLen, const EccSignatureBlob *sig);
HALVIK_EXPORT int SM2_Encrypt(const EccPublicKeyBlob *pub, const unsigned char *msg, int msgLen, EccCipherBlob *out);
HALVIK_EXPORT int SM2_Decrypt(const EccPrivateKeyBlob *priv, const EccCipherBlob *in, unsigned char *msg, int *msgLen);
HALVIK_EXPORT int SM2_Test(void);

HALVIK_EXPORT int SM2_GenKeyComponent1(EccPrivateKeyBlob *d1, EccPublicKeyBlob *p1);
HALVIK_EXPORT int SM2_GenKeyComponent2(const EccPublicKeyBlob *p1, EccPrivateKeyBlob *d2, EccPublicKeyBlob *p);
HALVIK_EXPORT int SM2_KeyComponent1Sign(int mode, const unsigned char *msg, int msgLen, const unsigned char *id,
    int idLen, const EccPublicKeyBlob *key, unsigned char e[32], unsigned char k1[32], unsigned char record[128]);
HALVIK_EXPORT int SM2_KeyComponent2Sign(
    const EccPrivateKeyBlob *d2, const unsigned char e[32], const unsigned char record[128], unsigned char out[96]);
HALVIK_EXPORT int SM2_KeyComponent3Sign(
    const EccPrivateKeyBlob *d1, const unsigned char k1[32], const unsigned char server[96], EccSignatureBlob *sig);
HALVIK_EXPORT int SM2_KeyComponent1Dec(const EccPrivateKeyBlob *d1, const EccCipherBlob *cipher, EccPublicKeyBlob *t1);
HALVIK_EXPORT int SM2_KeyComponent2Dec(const EccPrivateKeyBlob *d2, const EccPublicKeyBlob *t1, EccPublicKeyBlob *t2);
HALVIK_EXPORT int SM2_KeyComponent3Dec(
    const EccCipherBlob *cipher, const EccPublicKeyBlob *t2, unsigned char *msg, int *msgLen);

#ifdef __cplusplus
}

namespace Tarvex {
namespace Halvik {

// Whether the key has the form of its fields (32 zero bytes, then the coordinate) and names a point
// of the curve, with both coordinates below the field's prime.
bool sm2PublicKeyOnCurve(const EccPublicKeyBlob &key);

} // namespace Halvik
} // namespace Tarvex
#endif
