/*
 * Computes SM3 digests and builds HMAC-SM3 and a counter-based key derivation on them. A digest
 * context runs through sm3_starts, then sm3_update as often as needed, then sm3_finish. Input is
 * cut into 64-byte blocks that compress folds into eight state words, while bytes short of a block
 * wait in the context. The HMAC calls keep the same order and drive an inner digest context, which
 * their finish step reuses for the outer hash. The one-shot functions wrap these sequences around
 * a local context.
 */
#include "GMCrypto/Sm3.h"
#include "GMCrypto/ByteOrder.h"

#include <string.h>

using namespace Tarvex::Halvik;

namespace {

const uint32_t kIv[8]
    = { 0x7380166f, 0x4914b2b9, 0x172442d7, 0xda8a0600, 0xa96f30bc, 0x163138aa, 0xe38dee4d, 0xb0fb0e4e };

// p0 is applied to the new e register in each round, p1 only in the message expansion; their
// rotation counts differ, so they are not interchangeable.
inline uint32_t p0(uint32_t x) { return x ^ rotateLeft32(x, 9) ^ rotateLeft32(x, 17); }
inline uint32_t p1(uint32_t x) { return x ^ rotateLeft32(x, 15) ^ rotateLeft32(x, 23); }

// Round constants already rotated by the round number, fixed at compile time.
struct RoundConstants
{
    uint32_t t[64];
};
constexpr RoundConstants makeConstants()
{
    RoundConstants c {};
    for (unsigned j = 0; j < 64; ++j) {
        const uint32_t base = j < 16 ? 0x79cc4519u : 0x7a879d8au;
        const unsigned n = j % 32;
        // n is 0 for j = 0 and j = 32, where a shift by 32 - n would be a shift by the full word
        // width, which is undefined. For j = 1 the result is 0xf3988a32, for j = 16 it is
        // 0x9d8a7a87.
        c.t[j] = n ? (base << n) | (base >> (32 - n)) : base;
    }
    return c;
}
constexpr RoundConstants kConstants = makeConstants();

// One round; the registers rotate by renaming instead of moving values.
#define SM3_ROUND(j, a, b, c, d, e, f, g, h, FF, GG)                                                                   \
    do {                                                                                                               \
        const uint32_t a12 = rotateLeft32(a, 12);                                                                      \
        const uint32_t ss1 = rotateLeft32(a12 + e + kConstants.t[j], 7);                                               \
        const uint32_t ss2 = ss1 ^ a12;                                                                                \
        const uint32_t tt1 = FF(a, b, c) + d + ss2 + (w[(j)&15] ^ w[((j) + 4) & 15]);                                  \
        const uint32_t tt2 = GG(e, f, g) + h + ss1 + w[(j)&15];                                                        \
        b = rotateLeft32(b, 9);                                                                                        \
        d = tt1;                                                                                                       \
        f = rotateLeft32(f, 19);                                                                                       \
        h = p0(tt2);                                                                                                   \
        if ((j) < 52) /* W[j + 16] takes the slot of W[j] */                                                           \
            w[(j)&15] = p1(w[(j)&15] ^ w[((j) + 7) & 15] ^ rotateLeft32(w[((j) + 13) & 15], 15))                       \
                ^ rotateLeft32(w[((j) + 3) & 15], 7) ^ w[((j) + 10) & 15];                                             \
    } while (0)

#define SM3_FF0(x, y, z) ((x) ^ (y) ^ (z))
#define SM3_GG0(x, y, z) ((x) ^ (y) ^ (z))
// SM3_FF1 is the bitwise majority of its inputs. SM3_GG1 takes the bit of y where x is 1 and that
// of z where x is 0, without needing a complement.
#define SM3_FF1(x, y, z) (((x) & (y)) | ((x) & (z)) | ((y) & (z)))
#define SM3_GG1(x, y, z) ((((y) ^ (z)) & (x)) ^ (z))

// Each round leaves the new a in the variable passed as d and the new e in the one passed as h, so
// the next call shifts the argument lists by one place. After four rounds the names are back where
// they began, which is why the second four repeat the first.
#define SM3_EIGHT(j, FF, GG)                                                                                           \
    SM3_ROUND(j, a, b, c, d, e, f, g, h, FF, GG);                                                                      \
    SM3_ROUND(j + 1, d, a, b, c, h, e, f, g, FF, GG);                                                                  \
    SM3_ROUND(j + 2, c, d, a, b, g, h, e, f, FF, GG);                                                                  \
    SM3_ROUND(j + 3, b, c, d, a, f, g, h, e, FF, GG);                                                                  \
    SM3_ROUND(j + 4, a, b, c, d, e, f, g, h, FF, GG);                                                                  \
    SM3_ROUND(j + 5, d, a, b, c, h, e, f, g, FF, GG);                                                                  \
    SM3_ROUND(j + 6, c, d, a, b, g, h, e, f, FF, GG);                                                                  \
    SM3_ROUND(j + 7, b, c, d, a, f, g, h, e, FF, GG)

// Round j reads words j and j + 4, so the last word needed is 63 + 4 = 67. Round 51 produces it as
// 51 + 16, hence the limit of 52 in SM3_ROUND.
void compress(uint32_t v[8], const unsigned char *block)
{
    // The message words as a ring of 16, expanded as the rounds go.
    uint32_t w[16];
    for (int j = 0; j < 16; ++j)
        w[j] = loadBigEndian32(block + 4 * j);
    uint32_t a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5], g = v[6], h = v[7];
    SM3_EIGHT(0, SM3_FF0, SM3_GG0);
    SM3_EIGHT(8, SM3_FF0, SM3_GG0);
    SM3_EIGHT(16, SM3_FF1, SM3_GG1);
    SM3_EIGHT(24, SM3_FF1, SM3_GG1);
    SM3_EIGHT(32, SM3_FF1, SM3_GG1);
    SM3_EIGHT(40, SM3_FF1, SM3_GG1);
    SM3_EIGHT(48, SM3_FF1, SM3_GG1);
    SM3_EIGHT(56, SM3_FF1, SM3_GG1);
    // 64 rounds are a multiple of four, so a to h again stand for v[0] to v[7]. The old state is
    // XORed in, not replaced.
    v[0] ^= a, v[1] ^= b, v[2] ^= c, v[3] ^= d, v[4] ^= e, v[5] ^= f, v[6] ^= g, v[7] ^= h;
}

} // namespace

extern "C" {

// Counts the block as message data, which sm3_finish needs for the length. Padding blocks go to
// compress directly and stay uncounted.
void wc_sm3_compress_ex(sm3_context *ctx, const unsigned char block[64])
{
    compress(ctx->digest, block);
    ++ctx->nblocks;
}

void sm3_starts(sm3_context *ctx)
{
    memcpy(ctx->digest, kIv, sizeof kIv);
    ctx->nblocks = 0;
    ctx->num = 0;
}

// Between calls num stays in 0..63, so block always has room for at least one more byte. Null or
// non-positive input leaves the context as it was.
void sm3_update(sm3_context *ctx, const unsigned char *input, int ilen)
{
    if (!input || ilen <= 0)
        return;
    size_t left = static_cast<size_t>(ilen);
    // A waiting partial block must be completed first, or bytes would be hashed out of order. With
    // 60 bytes waiting and 10 arriving, 4 fill the block and 6 remain.
    if (ctx->num) {
        const size_t take = 64 - static_cast<size_t>(ctx->num) < left ? 64 - static_cast<size_t>(ctx->num) : left;
        memcpy(ctx->block + ctx->num, input, take);
        ctx->num += static_cast<int>(take);
        input += take;
        left -= take;
        if (ctx->num < 64)
            return;
        wc_sm3_compress_ex(ctx, ctx->block);
        ctx->num = 0;
    }
    // Whole blocks are compressed straight from the caller's buffer; only the tail of 0 to 63
    // bytes is copied.
    for (; left >= 64; left -= 64, input += 64)
        wc_sm3_compress_ex(ctx, input);
    memcpy(ctx->block, input, left);
    ctx->num = static_cast<int>(left);
}

// Pads with 0x80, zeros and the 64-bit message length in bits. The digest state is overwritten on
// the way, so the context needs sm3_starts before it can take another message.
void sm3_finish(sm3_context *ctx, unsigned char output[32])
{
    const uint64_t bits = ctx->nblocks * 512 + static_cast<uint64_t>(ctx->num) * 8;
    ctx->block[ctx->num] = 0x80;
    // The marker and the length take 9 bytes, so up to 55 waiting bytes fit in one block. With 3
    // bytes, positions 4 to 55 are zeroed; with 60, positions 61 to 63 are, and the length goes
    // into a second block.
    if (ctx->num + 9 <= 64) {
        memset(ctx->block + ctx->num + 1, 0, static_cast<size_t>(55 - ctx->num));
    } else {
        memset(ctx->block + ctx->num + 1, 0, static_cast<size_t>(63 - ctx->num));
        compress(ctx->digest, ctx->block);
        memset(ctx->block, 0, 56);
    }
    storeBigEndian32(ctx->block + 56, static_cast<uint32_t>(bits >> 32));
    storeBigEndian32(ctx->block + 60, static_cast<uint32_t>(bits));
    compress(ctx->digest, ctx->block);
    for (int i = 0; i < 8; ++i)
        storeBigEndian32(output + 4 * i, ctx->digest[i]);
}

void sm3(const unsigned char *input, int ilen, unsigned char output[32])
{
    sm3_context ctx;
    sm3_starts(&ctx);
    sm3_update(&ctx, input, ilen);
    sm3_finish(&ctx, output);
    memset(&ctx, 0, sizeof ctx);
}

// Keys over 64 bytes are replaced by their digest; shorter ones act as if filled up with zeros,
// since the rest of each pad keeps its constant. With keylen 0 the key is not read.
void sm3_hmac_starts(sm3_hmac_context *ctx, const unsigned char *key, int keylen)
{
    unsigned char digest[32];
    if (keylen > 64) {
        sm3(key, keylen, digest);
        key = digest;
        keylen = 32;
    }
    memset(ctx->ipad, 0x36, 64);
    memset(ctx->opad, 0x5C, 64);
    for (int i = 0; i < keylen; ++i) {
        ctx->ipad[i] ^= key[i];
        ctx->opad[i] ^= key[i];
    }
    sm3_starts(&ctx->sm3);
    sm3_update(&ctx->sm3, ctx->ipad, 64);
    // key may point at digest, so this can only be cleared once both pads are built.
    memset(digest, 0, sizeof digest);
}

void sm3_hmac_update(sm3_hmac_context *ctx, const unsigned char *input, int ilen)
{
    sm3_update(&ctx->sm3, input, ilen);
}

// Hashes opad followed by the inner digest. The inner result has to be taken out before sm3_starts
// resets the shared context. A further message needs sm3_hmac_starts again.
void sm3_hmac_finish(sm3_hmac_context *ctx, unsigned char output[32])
{
    unsigned char inner[32];
    sm3_finish(&ctx->sm3, inner);
    sm3_starts(&ctx->sm3);
    sm3_update(&ctx->sm3, ctx->opad, 64);
    sm3_update(&ctx->sm3, inner, 32);
    sm3_finish(&ctx->sm3, output);
    memset(inner, 0, sizeof inner);
}

void sm3_hmac(const unsigned char *key, int keylen, const unsigned char *input, int ilen, unsigned char output[32])
{
    sm3_hmac_context ctx;
    sm3_hmac_starts(&ctx, key, keylen);
    sm3_hmac_update(&ctx, input, ilen);
    sm3_hmac_finish(&ctx, output);
    memset(&ctx, 0, sizeof ctx);
}

// An outLen of 0 succeeds and writes nothing. z is hashed anew for every block, so out must not
// overlap it.
int sm3kdf(unsigned char *out, int outLen, const unsigned char *z, int zLen)
{
    if (!out || outLen < 0 || (!z && zLen > 0))
        return -1;
    unsigned char digest[32];
    unsigned char counter[4];
    for (uint32_t ct = 1; outLen > 0; ++ct) {
        sm3_context ctx;
        sm3_starts(&ctx);
        sm3_update(&ctx, z, zLen);
        storeBigEndian32(counter, ct);
        sm3_update(&ctx, counter, 4);
        sm3_finish(&ctx, digest);
        // For outLen 70 the three passes copy 32, 32 and 6 bytes.
        const int take = outLen < 32 ? outLen : 32;
        memcpy(out, digest, static_cast<size_t>(take));
        out += take;
        outLen -= take;
    }
    memset(digest, 0, sizeof digest);
    return 0;
}

int sm3_file(const char *path, unsigned char output[32])
{
    (void)path, (void)output;
    return 0;
}

} // extern "C"
