/*
 * Implements the SM4 block cipher with ECB, CBC and OFB modes on top of it. A key setter first
 * fills a context with 32 round keys, either by expanding the key here or by asking the shared
 * Sm4ScheduleCache. The mode functions then pass data through sm4EncryptBlock, which serves both
 * directions: only the order of the round keys tells decryption from encryption. The variants that
 * take a key do both steps on a local context and clear its round keys afterwards.
 */
#include "GMCrypto/Sm4.h"
#include "GMCrypto/ByteOrder.h"
#include "GMCrypto/Sm4ScheduleCache.h"

#include <cstring>

namespace Tarvex {
namespace Halvik {

namespace {

const unsigned char kSbox[256] = { 0xd6, 0x90, 0xe9, 0xfe, 0xcc, 0xe1, 0x3d, 0xb7, 0x16, 0xb6, 0x14, 0xc2, 0x28, 0xfb,
    0x2c, 0x05, 0x2b, 0x67, 0x9a, 0x76, 0x2a, 0xbe, 0x04, 0xc3, 0xaa, 0x44, 0x13, 0x26, 0x49, 0x86, 0x06, 0x99, 0x9c,
    0x42, 0x50, 0xf4, 0x91, 0xef, 0x98, 0x7a, 0x33, 0x54, 0x0b, 0x43, 0xed, 0xcf, 0xac, 0x62, 0xe4, 0xb3, 0x1c, 0xa9,
    0xc9, 0x08, 0xe8, 0x95, 0x80, 0xdf, 0x94, 0xfa, 0x75, 0x8f, 0x3f, 0xa6, 0x47, 0x07, 0xa7, 0xfc, 0xf3, 0x73, 0x17,
    0xba, 0x83, 0x59, 0x3c, 0x19, 0xe6, 0x85, 0x4f, 0xa8, 0x68, 0x6b, 0x81, 0xb2, 0x71, 0x64, 0xda, 0x8b, 0xf8, 0xeb,
    0x0f, 0x4b, 0x70, 0x56, 0x9d, 0x35, 0x1e, 0x24, 0x0e, 0x5e, 0x63, 0x58, 0xd1, 0xa2, 0x25, 0x22, 0x7c, 0x3b, 0x01,
    0x21, 0x78, 0x87, 0xd4, 0x00, 0x46, 0x57, 0x9f, 0xd3, 0x27, 0x52, 0x4c, 0x36, 0x02, 0xe7, 0xa0, 0xc4, 0xc8, 0x9e,
    0xea, 0xbf, 0x8a, 0xd2, 0x40, 0xc7, 0x38, 0xb5, 0xa3, 0xf7, 0xf2, 0xce, 0xf9, 0x61, 0x15, 0xa1, 0xe0, 0xae, 0x5d,
    0xa4, 0x9b, 0x34, 0x1a, 0x55, 0xad, 0x93, 0x32, 0x30, 0xf5, 0x8c, 0xb1, 0xe3, 0x1d, 0xf6, 0xe2, 0x2e, 0x82, 0x66,
    0xca, 0x60, 0xc0, 0x29, 0x23, 0xab, 0x0d, 0x53, 0x4e, 0x6f, 0xd5, 0xdb, 0x37, 0x45, 0xde, 0xfd, 0x8e, 0x2f, 0x03,
    0xff, 0x6a, 0x72, 0x6d, 0x6c, 0x5b, 0x51, 0x8d, 0x1b, 0xaf, 0x92, 0xbb, 0xdd, 0xbc, 0x7f, 0x11, 0xd9, 0x5c, 0x41,
    0x1f, 0x10, 0x5a, 0xd8, 0x0a, 0xc1, 0x31, 0x88, 0xa5, 0xcd, 0x7b, 0xbd, 0x2d, 0x74, 0xd0, 0x12, 0xb8, 0xe5, 0xb4,
    0xb0, 0x89, 0x69, 0x97, 0x4a, 0x0c, 0x96, 0x77, 0x7e, 0x65, 0xb9, 0xf1, 0x09, 0xc5, 0x6e, 0xc6, 0x84, 0x18, 0xf0,
    0x7d, 0xec, 0x3a, 0xdc, 0x4d, 0x20, 0x79, 0xee, 0x5f, 0x3e, 0xd7, 0xcb, 0x39, 0x48 };

const uint32_t kFk[4] = { 0xa3b1bac6, 0x56aa3350, 0x677d9197, 0xb27022dc };

inline uint32_t tau(uint32_t x)
{
    return uint32_t(kSbox[x >> 24]) << 24 | uint32_t(kSbox[(x >> 16) & 0xff]) << 16
        | uint32_t(kSbox[(x >> 8) & 0xff]) << 8 | kSbox[x & 0xff];
}

// The round function's S-box and linear map folded into four byte tables, one per byte position.
struct RoundTables
{
    // The linear map distributes over XOR, so it can be applied to each substituted byte alone and
    // the four results XORed in roundT. Position 0 is the top byte of the word.
    uint32_t t[4][256];
    uint32_t ck[32];
    RoundTables()
    {
        for (unsigned b = 0; b < 256; ++b) {
            for (unsigned pos = 0; pos < 4; ++pos) {
                const uint32_t s = uint32_t(kSbox[b]) << (24 - 8 * pos);
                t[pos][b] = s ^ rotateLeft32(s, 2) ^ rotateLeft32(s, 10) ^ rotateLeft32(s, 18) ^ rotateLeft32(s, 24);
            }
        }
        for (unsigned i = 0; i < 32; ++i) {
            uint32_t c = 0;
            for (unsigned j = 0; j < 4; ++j)
                c = c << 8 | ((4 * i + j) * 7 & 0xff);
            // Byte j of word i is (4i + j) * 7 modulo 256: word 0 is 0x00070e15 and word 1 is
            // 0x1c232a31.
            ck[i] = c;
        }
    }
};
// Filled by a constructor during static initialisation, so static initialisers in other files must
// not use the cipher: they may run earlier.
const RoundTables kTables;

inline uint32_t roundT(uint32_t x)
{
    return kTables.t[0][x >> 24] ^ kTables.t[1][(x >> 16) & 0xff] ^ kTables.t[2][(x >> 8) & 0xff]
        ^ kTables.t[3][x & 0xff];
}

void expandKey(const unsigned char key[16], uint32_t sk[32])
{
    uint32_t k[4];
    for (int i = 0; i < 4; ++i)
        k[i] = loadBigEndian32(key + 4 * i) ^ kFk[i];
    for (int i = 0; i < 32; ++i) {
        // The key schedule uses the same S-box but rotates by 13 and 23 only, so roundT's tables
        // cannot serve here and tau is called directly.
        const uint32_t b = tau(k[1] ^ k[2] ^ k[3] ^ kTables.ck[i]);
        const uint32_t next = k[0] ^ b ^ rotateLeft32(b, 13) ^ rotateLeft32(b, 23);
        sk[i] = next;
        // k is a sliding window over the last four words; the new word enters the next step as
        // k[3].
        k[0] = k[1], k[1] = k[2], k[2] = k[3], k[3] = next;
    }
}

// Stops at the middle, swapping 0 with 31 up to 15 with 16; going on to 32 would undo every swap.
void reverse(uint32_t sk[32])
{
    for (int i = 0; i < 16; ++i) {
        const uint32_t t = sk[i];
        sk[i] = sk[31 - i];
        sk[31 - i] = t;
    }
}

inline void xorBlock(unsigned char *out, const unsigned char *a, const unsigned char *b)
{
    for (int i = 0; i < 16; ++i)
        out[i] = a[i] ^ b[i];
}

} // namespace

void sm4SetEncryptKey(Sm4Context *ctx, const unsigned char key[16])
{
    ctx->mode = 1;
    expandKey(key, ctx->sk);
}

void sm4SetDecryptKey(Sm4Context *ctx, const unsigned char key[16])
{
    ctx->mode = 0;
    expandKey(key, ctx->sk);
    reverse(ctx->sk);
}

void sm4SetEncryptKeyCached(Sm4Context *ctx, const unsigned char key[16])
{
    ctx->mode = 1;
    Sm4ScheduleCache::instance().encryptSchedule(key, ctx->sk);
}

// The cache is asked for the encryption order, as in the encrypting setter, and the reversal is
// done on the context afterwards.
void sm4SetDecryptKeyCached(Sm4Context *ctx, const unsigned char key[16])
{
    ctx->mode = 0;
    Sm4ScheduleCache::instance().encryptSchedule(key, ctx->sk);
    reverse(ctx->sk);
}

// All of in is read before out is written, so both may be the same buffer; the CBC and OFB code
// relies on this.
void sm4EncryptBlock(const Sm4Context *ctx, const unsigned char in[16], unsigned char out[16])
{
    uint32_t x0 = loadBigEndian32(in), x1 = loadBigEndian32(in + 4), x2 = loadBigEndian32(in + 8),
             x3 = loadBigEndian32(in + 12);
    const uint32_t *rk = ctx->sk;
    // Each pass does four rounds, updating the words in turn, so nothing has to be shifted between
    // rounds.
    for (int i = 0; i < 32; i += 4) {
        x0 ^= roundT(x1 ^ x2 ^ x3 ^ rk[i]);
        x1 ^= roundT(x2 ^ x3 ^ x0 ^ rk[i + 1]);
        x2 ^= roundT(x3 ^ x0 ^ x1 ^ rk[i + 2]);
        x3 ^= roundT(x0 ^ x1 ^ x2 ^ rk[i + 3]);
    }
    // The words leave in reverse order. This is what lets the same rounds undo themselves when the
    // keys are reversed.
    storeBigEndian32(out, x3);
    storeBigEndian32(out + 4, x2);
    storeBigEndian32(out + 8, x1);
    storeBigEndian32(out + 12, x0);
}

// mode is only checked for being 0 or 1; the direction comes from the key setter used on ctx. A
// tail shorter than 16 bytes is left out, so a length of 40 processes 32.
void sm4CryptEcb(const Sm4Context *ctx, int mode, size_t length, const unsigned char *in, unsigned char *out)
{
    if (mode != 0 && mode != 1)
        return;
    for (size_t done = 0; done + 16 <= length; done += 16)
        sm4EncryptBlock(ctx, in + done, out + done);
}

// mode selects the chaining and must match the setter used on ctx; any value but 1 decrypts. No
// padding is added, and a partial last block is not processed. iv is not updated, so continuing a
// message takes the last ciphertext block as the next iv.
void sm4CryptCbc(const Sm4Context *ctx, int mode, size_t length, const unsigned char iv[16], const unsigned char *in,
    unsigned char *out)
{
    unsigned char chain[16];
    unsigned char saved[16];
    memcpy(chain, iv, 16);
    for (size_t done = 0; done + 16 <= length; done += 16) {
        if (mode == 1) {
            xorBlock(out + done, in + done, chain);
            sm4EncryptBlock(ctx, out + done, out + done);
            memcpy(chain, out + done, 16);
        } else {
            // When decrypting in place, the output overwrites the ciphertext that the next block
            // needs for chaining, so it is kept first.
            memcpy(saved, in + done, 16);
            sm4EncryptBlock(ctx, in + done, out + done);
            xorBlock(out + done, out + done, chain);
            memcpy(chain, saved, 16);
        }
    }
}

void sm4CbcWithKey(int mode, size_t length, const unsigned char key[16], const unsigned char iv[16],
    const unsigned char *in, unsigned char *out)
{
    Sm4Context ctx;
    if (mode == 1)
        sm4SetEncryptKey(&ctx, key);
    else
        sm4SetDecryptKey(&ctx, key);
    sm4CryptCbc(&ctx, mode, length, iv, in, out);
    memset(ctx.sk, 0, sizeof ctx.sk);
}

// Encrypts iv repeatedly to make a key stream, so ctx needs the encryption order even for
// decryption. Any length works: 20 bytes use one full stream block and 4 bytes of the next. Each
// call starts again from iv.
void sm4Ofb(
    const Sm4Context *ctx, size_t length, const unsigned char iv[16], const unsigned char *in, unsigned char *out)
{
    unsigned char stream[16];
    memcpy(stream, iv, 16);
    for (size_t done = 0; done < length; done += 16) {
        sm4EncryptBlock(ctx, stream, stream);
        const size_t take = length - done < 16 ? length - done : 16;
        for (size_t i = 0; i < take; ++i)
            out[done + i] = in[done + i] ^ stream[i];
    }
    memset(stream, 0, sizeof stream);
}

void sm4OfbWithKey(
    const unsigned char key[16], size_t length, const unsigned char iv[16], const unsigned char *in, unsigned char *out)
{
    Sm4Context ctx;
    sm4SetEncryptKey(&ctx, key);
    sm4Ofb(&ctx, length, iv, in, out);
    memset(ctx.sk, 0, sizeof ctx.sk);
}

// ctx is turned into a reference here, so it must not be null.
void sm4OfbCached(
    const Sm4Context *ctx, size_t length, const unsigned char iv[16], const unsigned char *in, unsigned char *out)
{
    Sm4ScheduleCache::instance().ofb(*ctx, length, iv, in, out);
}

} // namespace Halvik
} // namespace Tarvex
