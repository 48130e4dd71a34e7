#pragma once

// Streaming AES over the record's stream context, AES key wrap (RFC 3394) and the RC4 entries
// that are not built in.

#include "Cipher/CipherImpl.h"

#ifdef __cplusplus
extern "C" {
#endif

// encrypt: 1 encrypt, 0 decrypt. The record's padding must be 2 or 3.
int Halvik_AesCipherInitImp_Inner(Halvik_CipherInfo *info, int encrypt, const unsigned char *key, int keyLen);
// outLen must be at least inLen + 16.
int Halvik_AesCipherUpdateImp_Inner(
    Halvik_CipherInfo *info, const unsigned char *in, unsigned int inLen, unsigned char *out, unsigned int outLen);
// outLen must be at least 16.
int Halvik_AesCipherFinalImp_Inner(Halvik_CipherInfo *info, unsigned char *out, unsigned int outLen);

// isWrap: 1 wrap (output inLen + 8 bytes), 0 unwrap (inLen - 8, after the integrity check).
int Halvik_WrapKeyImp_Inner(int isWrap, const unsigned char *key, int keyLen, const unsigned char *inData,
    int inDataLen, unsigned char *outDataBuf, int outDataBufLen);

int Halvik_Rc4CipherInitImp_Inner(void);
int Halvik_Rc4CipherCryptImp_Inner(void);

#ifdef __cplusplus
}
#endif
