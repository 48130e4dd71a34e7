#pragma once

// SM4 block cipher of the key-management client (internal): key schedules, ECB, CBC and output
// feedback, and the cached variants that keep key schedules and keystream blocks per key.
// Whole 16-byte blocks only for ECB and CBC: a trailing partial block is neither read nor written.

#include <cstddef>
#include <cstdint>

namespace Tarvex {
namespace Halvik {

struct Sm4Context
{
    int mode = 1; // 1 encrypt, 0 decrypt
    uint32_t sk[32] = {};
};

void sm4SetEncryptKey(Sm4Context *ctx, const unsigned char key[16]);
void sm4SetDecryptKey(Sm4Context *ctx, const unsigned char key[16]);
// The same through the process-wide schedule cache.
void sm4SetEncryptKeyCached(Sm4Context *ctx, const unsigned char key[16]);
void sm4SetDecryptKeyCached(Sm4Context *ctx, const unsigned char key[16]);

void sm4EncryptBlock(const Sm4Context *ctx, const unsigned char in[16], unsigned char out[16]);
// mode 1 or 0; the direction comes from the context. Other modes do nothing.
void sm4CryptEcb(const Sm4Context *ctx, int mode, size_t length, const unsigned char *in, unsigned char *out);
// mode 1 encrypts, any other decrypts; iv is not changed.
void sm4CryptCbc(const Sm4Context *ctx, int mode, size_t length, const unsigned char iv[16], const unsigned char *in,
    unsigned char *out);
void sm4CbcWithKey(int mode, size_t length, const unsigned char key[16], const unsigned char iv[16],
    const unsigned char *in, unsigned char *out);
// Output feedback byte by byte: any length, in and out may be the same buffer.
void sm4Ofb(
    const Sm4Context *ctx, size_t length, const unsigned char iv[16], const unsigned char *in, unsigned char *out);
void sm4OfbWithKey(const unsigned char key[16], size_t length, const unsigned char iv[16], const unsigned char *in,
    unsigned char *out);
// The same through the keystream cache (ctx holds an encryption schedule).
void sm4OfbCached(
    const Sm4Context *ctx, size_t length, const unsigned char iv[16], const unsigned char *in, unsigned char *out);

} // namespace Halvik
} // namespace Tarvex
