#pragma once

// The cipher-info record: an RSA key pair plus the AES settings under which caller keys are
// used, and the operations on it. 0 or a byte count on success, -1 on failure.

#include <openssl/evp.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Halvik_CipherInfo
{
    EVP_PKEY *publicKey;
    EVP_PKEY *privateKey;
    int bits; // AES key size: 128, 192 or 256
    char mode[16]; // "ECB", "CBC" or "OFB"
    unsigned char iv[16]; // IV of CBC, OFB and of the stream
    int ivLen; // always 16
    int padding; // AES padding code
    EVP_CIPHER_CTX *streamCtx; // made by the first streaming initialisation
    unsigned char streamEncrypt;
    int rsaPadding; // of private-key decryption and the C interface's public-key operations
} Halvik_CipherInfo;

// A record with the default AES options (256-bit CBC, PKCS#7, the built-in IV) and no keys.
Halvik_CipherInfo *Halvik_CreateCipherInfoInner(void);
// As above with RSA padding 1 and the keys of the given files (either path may be null).
Halvik_CipherInfo *Halvik_CreateCipherInfo(
    const char *certPath, const char *privKeyPath, const char *passwd, int passwdLen);
void Halvik_DestroyCipherInfo(Halvik_CipherInfo *info);

// mode and iv may be null to keep them.
int Halvik_ResetAesOption(
    Halvik_CipherInfo *info, const char *mode, int bits, const unsigned char *iv, int ivLen, int padding);
int Halvik_GetCipherBits(const Halvik_CipherInfo *info);

// AES under the record's options with a caller key of bits/8 bytes; the record's IV is never changed.
int Halvik_AesEncryptWithKey(Halvik_CipherInfo *info, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned int keyLen, unsigned char *out, unsigned int outLen);
int Halvik_AesDecryptWithKey(Halvik_CipherInfo *info, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned int keyLen, unsigned char *out, unsigned int outLen);
// The AES key travels RSA-encrypted to the record's private key, as a base string (the salt).
int Halvik_AesEncryptWithSalt(Halvik_CipherInfo *info, const unsigned char *in, unsigned int inLen, const char *salt,
    int rsaPadding, unsigned char *out, unsigned int outLen);
int Halvik_AesDecryptWithSalt(Halvik_CipherInfo *info, const unsigned char *in, unsigned int inLen, const char *salt,
    int rsaPadding, unsigned char *out, unsigned int outLen);

int Halvik_RsaDecrypt(Halvik_CipherInfo *info, const unsigned char *in, unsigned int inLen, unsigned char **outData);
int Halvik_RsaSign(Halvik_CipherInfo *info, const unsigned char *data, unsigned int len, int padding, int hash,
    unsigned char **outData);
// Operations under a public key given as "N:...,E:..." text.
int Halvik_RsaEncrypt_Inner(
    const char *strPublicKey, const unsigned char *in, unsigned int inLen, int padding, unsigned char **outData);
int Halvik_RsaPublicKeyDecrypt_Inner(
    const char *strPublicKey, const unsigned char *in, unsigned int inLen, int padding, unsigned char **outData);
int Halvik_RsaVerify_Inner(const char *strPublicKey, const unsigned char *data, unsigned int len,
    const unsigned char *sig, unsigned int sigLen, int padding, int hash);

// Key type 1 replaces the private key, any other the public key; the old key is dropped first.
int Halvik_RsaReadFile_Inner(Halvik_CipherInfo *info, const char *path, int keyType, const char *passwd, int passwdLen);
int Halvik_RsaReadBuf_Inner(
    Halvik_CipherInfo *info, const char *buf, int bufLen, int keyType, const char *passwd, int passwdLen);

// "RSA", the public key's N/E text and the cipher list "AES\tRPAC".
int Halvik_GetEncryptInfo(Halvik_CipherInfo *info, char *asymName, int asymNameLen, char *publicKey, int publicKeyLen,
    char *cipherList, int cipherListLen);

#ifdef __cplusplus
}
#endif
