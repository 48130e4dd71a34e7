/*
 * Declares C functions that work on an opaque handle or, for the text-key RSA calls and key
 * wrapping, on their arguments alone. A handle is created, set up with options or keys, used for
 * the work itself and then destroyed once. The setup is kept in the handle, so it affects later
 * calls and not earlier ones. Blocks returned through outData come from the C allocator and belong
 * to the caller, who releases them with free.
 */
#pragma once

// C interface over the cipher-info layer: handles holding one record each. Results as in the
// layer; out** RSA results are set only on success.

#include "Cipher/CipherImpl.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Halvik_CipherHandle Halvik_CipherHandle;

// AES modes of Halvik_SetAesOption.
enum
{
    // The values index a name table in the implementation, so they must stay consecutive from 0.
    HALVIK_AES_MODE_ECB = 0,
    HALVIK_AES_MODE_CBC = 1,
    HALVIK_AES_MODE_OFB = 2,
};

Halvik_CipherHandle *Halvik_CreateAesCipher(void);
void Halvik_DestroyAesCipher(Halvik_CipherHandle *handle);
// The handle, or a new one when handle is null; null on failure (a handle made here is freed).
Halvik_CipherHandle *Halvik_SetAesOption(
    Halvik_CipherHandle *handle, int mode, int bits, const unsigned char *iv, int ivLen, int padding);
// A positive result is the length of the data in the new block; -1 means failure. keyLen is in
// bytes and must equal the bits option divided by 8, so 32 for the default of 256.
int Halvik_AesEncrypt(Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned int keyLen, unsigned char **outData);
int Halvik_AesDecrypt(Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned int keyLen, unsigned char **outData);
// The caller supplies the buffer. In CBC mode with PKCS7 padding, 16 input bytes give 32, so out
// needs room for a further block when inLen is a multiple of 16.
int Halvik_AesEncrypt1(Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned int keyLen, unsigned char *out, unsigned int outLen);
int Halvik_AesDecrypt1(Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned int keyLen, unsigned char *out, unsigned int outLen);
int Halvik_AesCipherInit(Halvik_CipherHandle *handle, int encrypt, const unsigned char *key, int keyLen);
int Halvik_AesCipherUpdate(
    Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen, unsigned char *out, unsigned int outLen);
int Halvik_AesCipherFinal(Halvik_CipherHandle *handle, unsigned char *out, unsigned int outLen);

Halvik_CipherHandle *Halvik_CreateRsaCipher(void);
void Halvik_DestroyRsaCipher(Halvik_CipherHandle *handle);
int Halvik_RsaSetPadding(Halvik_CipherHandle *handle, int padding);
int Halvik_SetCertPath(Halvik_CipherHandle *handle, const char *path);
int Halvik_SetKeyPath(Halvik_CipherHandle *handle, int isPrivate, const char *path, const char *passwd, int passwdLen);
int Halvik_SetCertData(Halvik_CipherHandle *handle, const char *buf, int bufLen);
int Halvik_SetKeyData(
    Halvik_CipherHandle *handle, int isPrivate, const char *buf, int bufLen, const char *passwd, int passwdLen);
// outData receives text of the form N:...,E:... and a closing zero, which outLen must count.
int Halvik_GetPublicKeyInfo(Halvik_CipherHandle *handle, int outLen, char *outData);
int Halvik_RsaPriDecrypt(
    Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen, unsigned char **outData);
int Halvik_RsaPubEncrypt(
    const char *strPublicKey, const unsigned char *in, unsigned int inLen, unsigned char **outData);
int Halvik_RsaPubDecrypt(
    const char *strPublicKey, const unsigned char *in, unsigned int inLen, unsigned char **outData);
int Halvik_RsaPubEncryptEx(
    Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen, unsigned char **outData);
int Halvik_RsaPubDecryptEx(
    Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen, unsigned char **outData);
int Halvik_RsaSignMessage(
    Halvik_CipherHandle *handle, const unsigned char *data, unsigned int len, int hash, unsigned char **outData);
// Returns 0 when the signature matches and a nonzero value otherwise.
int Halvik_RsaPubVerify(const char *strPublicKey, const unsigned char *data, unsigned int len, const unsigned char *sig,
    unsigned int sigLen, int hash);
int Halvik_WrapKey(int isWrap, const unsigned char *key, int keyLen, const unsigned char *inData, int inDataLen,
    unsigned char *outDataBuf, int outDataBufLen);

// RC4 is not built in.
Halvik_CipherHandle *Halvik_CreateRc4Cipher(void);
void Halvik_DestroyRc4Cipher(Halvik_CipherHandle *handle);
int Halvik_Rc4CipherInit(Halvik_CipherHandle *handle);
int Halvik_Rc4CipherCrypt(Halvik_CipherHandle *handle);

#ifdef __cplusplus
}
#endif
