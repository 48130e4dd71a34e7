#pragma once

// AES and RSA primitives with the library's own padding rules. Stateless; every failure is
// logged and gives a negative result. out** results are C allocator blocks the caller frees.

#include <openssl/evp.h>

#ifdef __cplusplus
extern "C" {
#endif

// AES padding codes.
enum
{
    HALVIK_AES_PADDING_ZERO = 1,
    HALVIK_AES_PADDING_PKCS7 = 2,
    HALVIK_AES_PADDING_NONE = 3,
};

// RSA padding codes (OAEP: SHA-1, MGF1, empty label).
enum
{
    HALVIK_RSA_PADDING_PKCS1 = 1,
    HALVIK_RSA_PADDING_OAEP = 2,
};

// Signature hash codes: 0 none (raw private-key operation on the data), 1 MD5, 2 SHA-1,
// 3 SHA-256, 4 SHA-512.
enum
{
    HALVIK_SIGN_HASH_NONE = 0,
    HALVIK_SIGN_HASH_MD5 = 1,
    HALVIK_SIGN_HASH_SHA1 = 2,
    HALVIK_SIGN_HASH_SHA256 = 3,
    HALVIK_SIGN_HASH_SHA512 = 4,
};

// Key types of the key readers: 0 certificate (its public key), 1 private key, other public key.
enum
{
    HALVIK_KEY_CERTIFICATE = 0,
    HALVIK_KEY_PRIVATE = 1,
    HALVIK_KEY_PUBLIC = 2,
};

// The padded encoders add 1 to 16 bytes (a whole block at multiples of 16) for padding 1 and 2.
// CBC and OFB leave the last chaining value in iv: pass a copy to keep the IV.
int Halvik_AesECBEncode(const unsigned char *key, int bits, const unsigned char *in, unsigned int inLen, int padding,
    unsigned char *out, unsigned int outLen);
int Halvik_AesECBDecode(const unsigned char *key, int bits, const unsigned char *in, unsigned int inLen, int padding,
    unsigned char *out, unsigned int outLen);
int Halvik_AesCBCEncode(const unsigned char *key, int bits, const unsigned char *in, unsigned int inLen,
    unsigned char *iv, int ivLen, int padding, unsigned char *out, unsigned int outLen);
int Halvik_AesCBCDecode(const unsigned char *key, int bits, const unsigned char *in, unsigned int inLen,
    unsigned char *iv, int ivLen, int padding, unsigned char *out, unsigned int outLen);
int Halvik_AesOFBEncode(const unsigned char *key, int bits, const unsigned char *in, unsigned int inLen,
    unsigned char *iv, int ivLen, int padding, unsigned char *out, unsigned int outLen);
int Halvik_AesOFBDecode(const unsigned char *key, int bits, const unsigned char *in, unsigned int inLen,
    unsigned char *iv, int ivLen, int padding, unsigned char *out, unsigned int outLen);

// RSA keys must have a modulus of at least 1024 bits. rsa is the caller's key; it stays the caller's.
int Halvik_RsaEncode(EVP_PKEY *rsa, const unsigned char *from, unsigned int flen, int padding, unsigned char **outData);
int Halvik_RsaDecodeInner(
    unsigned char **outData, const unsigned char *from, EVP_PKEY *rsa, unsigned int flen, int padding, int isPrivate);
int Halvik_RsaPrivateDecode(
    EVP_PKEY *rsa, const unsigned char *from, unsigned int flen, int padding, unsigned char **outData);
int Halvik_RsaPublicDecode(
    EVP_PKEY *rsa, const unsigned char *from, unsigned int flen, int padding, unsigned char **outData);
int Halvik_Rsa_Sign(
    EVP_PKEY *rsa, const unsigned char *data, unsigned int len, int padding, int hash, unsigned char **outData);
// 0 for a valid signature, -1 otherwise.
int Halvik_Rsa_Verify(EVP_PKEY *rsa, const unsigned char *data, unsigned int len, const unsigned char *sig,
    unsigned int sigLen, int padding, int hash);

// *rsa receives a new key the caller frees with EVP_PKEY_free. A password longer than 64 bytes
// counts as none.
int Halvik_RsaKeyRead(const char *path, EVP_PKEY **rsa, int keyType, const char *passwd, int passwdLen);
int Halvik_RsaKeyReadBuf(const char *buf, int bufLen, EVP_PKEY **rsa, int keyType, const char *passwd, int passwdLen);
// Public key from "N:<base string>,E:<base string>"; replaces *rsa (freeing a key already there).
int Halvik_GetPublicKeyByNE(const char *strPublicKey, EVP_PKEY **rsa);
// Big-endian number without leading zeros into a block of the RSA size; its length.
int Halvik_RsaGetN(EVP_PKEY *rsa, unsigned char **outData);
int Halvik_RsaGetE(EVP_PKEY *rsa, unsigned char **outData);
int Halvik_RsaGetD(EVP_PKEY *rsa, unsigned char **outData);

// PEM password callback; u is a Halvik_PasswdRecord.
int Halvik_CipherPasswdCallBack(char *buf, int size, int rwflag, void *u);

// Digest of a signature hash code; code 0 gives NID 0, length 0 and no digest.
int getHashInfo(int hash, int *nid, int *mdLen, const EVP_MD **md);

#ifdef __cplusplus
}
#endif

// Password handed to the PEM callback: filled only for passwords of at most 64 bytes.
struct Halvik_PasswdRecord
{
    char passwd[64];
    int len;
};
