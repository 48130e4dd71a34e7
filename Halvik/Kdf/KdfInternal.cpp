/*
 * Carries out the steps of the three key derivations on a buffer of 64-byte blocks, one per
 * factor. Extraction fills the buffer with an HMAC of the salt under each factor. ECCE then mixes
 * neighbouring blocks, reduces each to a 16-byte CMAC and combines these by fixed tables; ECE1
 * hashes the blocks into 32-byte entries and folds those into one digest; ECE2 re-encodes the
 * blocks and draws the key from a chain of hashes. The steps do not check factor count, salt count
 * or buffer sizes, so the caller must have done so.
 */
#include "Kdf/KdfInternal.h"
#include "BaseApp/HalvikLog.h"
#include "BaseApp/OutBuffer.h"
#include "Hash/Hash.h"
#include "HashMac/HashMac.h"
#include "Kdf/CSha256Chain.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstring>
#include <vector>

namespace Tarvex {
namespace Halvik {
namespace Kdf {

namespace {

const size_t kSha256Size = 32;
const size_t kSha512Size = 64;

// Blocks lie end to end, so block 2 starts at byte 128; i must be below the factor count the
// buffer was sized for.
unsigned char *block(CSecretBytes &blocks, int i) { return blocks.data() + static_cast<size_t>(i) * kExtractBlock; }

const unsigned char *block(const CSecretBytes &blocks, int i)
{
    return blocks.data() + static_cast<size_t>(i) * kExtractBlock;
}

void xorInto(unsigned char *target, const unsigned char *source, size_t len)
{
    for (size_t i = 0; i < len; ++i)
        target[i] ^= source[i];
}

// The operands of one piece of an expanded key: compression values C_i, or for the 2048-bit key
// also the salt tails P_k (bytes 48..63 of salt block k mod saltCount).
struct Operand
{
    bool salt;
    int index;
};

const Operand C0 { false, 0 }, C1 { false, 1 }, C2 { false, 2 }, C3 { false, 3 }, C4 { false, 4 }, C5 { false, 5 };
const Operand P0 { true, 0 }, P1 { true, 1 }, P2 { true, 2 }, P3 { true, 3 };

// 256-bit key: two halves, each the exclusive or of some C_i. Rows by factor count 2 to 6.
const std::vector<Operand> k256Halves[5][2] = {
    { { C0 }, { C1 } },
    { { C1, C0 }, { C2, C1 } },
    { { C2, C0 }, { C3, C1 } },
    { { C4, C2, C0 }, { C4, C3, C1 } },
    { { C4, C2, C0 }, { C5, C3, C1 } },
};

// 512- and 1024-bit keys: H(A) || H(B), A and B concatenations of C_i.
const std::vector<Operand> k512Parts[5][2] = {
    { { C0 }, { C1 } },
    { { C0, C1 }, { C1, C2 } },
    { { C0, C2 }, { C1, C3 } },
    { { C0, C2, C4 }, { C1, C3, C4 } },
    { { C0, C2, C4 }, { C1, C3, C5 } },
};

// 2048-bit key: four SHA-512 digests, each of the exclusive or of its operands.
const std::vector<Operand> k2048Parts[5][4] = {
    { { C0 }, { P1, C0 }, { C1 }, { P0, C1 } },
    { { C0 }, { P1, C0 }, { P2, C1 }, { C2, C1 } },
    { { P1, C0 }, { P2, C1 }, { P3, C2 }, { P0, C3 } },
    { { P1, C0 }, { P2, C1 }, { P3, C2 }, { C4, C3 } },
    { { P1, C0 }, { P2, C1 }, { C3, C2 }, { C5, C4 } },
};

// Refers to the caller's blocks and salt, so it must not outlive them; saltCount is a divisor and
// must be above 0.
struct Operands
{
    const CSecretBytes &blocks;
    const unsigned char *salt;
    int saltCount;

    // With 2 salt blocks, operand P3 takes block 3 % 2 = 1 and starts at byte 1 * 64 + 48 = 112,
    // which leaves exactly the 16 bytes up to the end of that block.
    const unsigned char *bytes(const Operand &o) const
    {
        if (o.salt)
            return salt + static_cast<size_t>(o.index % saltCount) * HALVIK_SALT_BLOCK + 48;
        return block(blocks, o.index);
    }
    // Exclusive or of the operands, 16 bytes.
    void xorOf(const std::vector<Operand> &list, unsigned char *out) const
    {
        std::memset(out, 0, kCmacSize);
        for (const Operand &o : list)
            xorInto(out, bytes(o), kCmacSize);
    }
    // Concatenation of the operands.
    void concat(const std::vector<Operand> &list, CSecretBytes &out) const
    {
        // out must already have room for list.size() * 16 bytes. The order of the list counts
        // here, unlike in xorOf.
        for (size_t i = 0; i < list.size(); ++i)
            std::memcpy(out.data() + i * kCmacSize, bytes(list[i]), kCmacSize);
    }
};

// Three factors use row 1: the first 16 key bytes are C1 ^ C0, the other 16 are C2 ^ C1. No hash
// is involved, so there is nothing that can fail.
int get256Key(const Operands &ops, int count, unsigned char *keyBuf)
{
    for (int half = 0; half < 2; ++half)
        ops.xorOf(k256Halves[count - 2][half], keyBuf + half * kCmacSize);
    return 0;
}

// A 512-bit key is two SHA-256 digests of 32 bytes, a 1024-bit key two SHA-512 digests of 64. With
// 5 factors the first digest covers C0, C2 and C4 in that order, 48 bytes.
int get512or1024Key(const Operands &ops, int count, int keyLen, unsigned char *keyBuf)
{
    const int method = keyLen == 512 ? HALVIK_HASH_SHA256 : HALVIK_HASH_SHA512;
    const size_t size = keyLen == 512 ? kSha256Size : kSha512Size;
    for (int part = 0; part < 2; ++part) {
        const std::vector<Operand> &list = k512Parts[count - 2][part];
        CSecretBytes input(list.size() * kCmacSize);
        ops.concat(list, input);
        if (Halvik_HASH(method, input.data(), static_cast<unsigned int>(input.size()), static_cast<int>(size),
                keyBuf + part * size)
            < 0) {
            HALVIK_LOG(kLogError, "hash fail\n");
            return -1;
        }
    }
    return 0;
}

// The four digests of 64 bytes fill the 256 key bytes. With 2 factors the second one is taken of
// P1 ^ C0, so the salt enters the key once more at this stage.
int get2048Key(const Operands &ops, int count, unsigned char *keyBuf)
{
    for (int part = 0; part < 4; ++part) {
        unsigned char input[kCmacSize];
        ops.xorOf(k2048Parts[count - 2][part], input);
        const int result = Halvik_HASH(HALVIK_HASH_SHA512, input, kCmacSize, kSha512Size, keyBuf + part * kSha512Size);
        // The input is wiped before the result is looked at, so the failure path leaves no copy
        // either.
        OPENSSL_cleanse(input, sizeof input);
        if (result < 0) {
            HALVIK_LOG(kLogError, "hash fail\n");
            return -1;
        }
    }
    return 0;
}

// Joins the entries in a ring: piece i is the first half of entry i xored with the second half of
// entry i + 1, the last entry pairing with entry 0. With 2 entries the hash sees e0[0..16) ^
// e1[16..32) and then e1[0..16) ^ e0[16..32), 32 bytes in all.
int getECE1Key256(const CSecretBytes &entries, int count, unsigned char *keyBuf)
{
    HalvikHASH *hash = Halvik_HASHCreate(HALVIK_HASH_SHA256);
    if (!hash) {
        HALVIK_LOG(kLogError, "create hash handle fail\n");
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        unsigned char piece[16];
        std::memcpy(piece, entries.data() + static_cast<size_t>((i + 1) % count) * kSha256Size + 16, 16);
        xorInto(piece, entries.data() + static_cast<size_t>(i) * kSha256Size, 16);
        if (Halvik_HASHUpdate(hash, piece, sizeof piece) != 0)
            HALVIK_LOG(kLogError, "hash update fail\n");
        OPENSSL_cleanse(piece, sizeof piece);
    }
    const int result = Halvik_HASHFinal(hash, kSha256Size, keyBuf);
    Halvik_HASHDestroy(hash);
    if (result < 0) {
        HALVIK_LOG(kLogError, "hash final fail\n");
        return -1;
    }
    return 0;
}

// 64 bytes grown from a 4-byte seed: the low bits in reverse order, then their complement,
// doubling until the block is full.
void expandSeed(const unsigned char seed[4], unsigned char out[kExtractBlock])
{
    unsigned char previous[kExtractBlock];
    std::memcpy(previous, seed, 4);
    // Runs with len 4, 8, 16 and 32. Low seed bits 1,0,0,0 give the bytes 0,0,0,1 and then
    // FF,FF,FF,FE. Only bit 0 of a byte feeds the next pass, so FF counts as 1 and FE as 0. The
    // input is kept in previous because out is overwritten while the reversed input is still being
    // read.
    for (size_t len = 4; len < kExtractBlock; len *= 2) {
        for (size_t j = 0; j < len; ++j) {
            out[j] = previous[len - 1 - j] & 1;
            out[len + j] = static_cast<unsigned char>(~out[j]);
        }
        std::memcpy(previous, out, 2 * len);
    }
    OPENSSL_cleanse(previous, sizeof previous);
}

// Lays out 2 * count entries of 32 bytes. Entry i is the first 16 bytes of block i and the
// inverted last 16 of its mirror block; entry count + i is the last 16 bytes of block i and the
// inverted first 16 of the mirror. With 3 blocks, block 0 pairs with block 2 and block 1 with
// itself.
int getTheECE2Key(const CSecretBytes &blocks, int count, int keyLen, unsigned char *keyBuf)
{
    const size_t entries = 2 * static_cast<size_t>(count);
    CSecretBytes g(entries * kSha256Size);
    for (int i = 0; i < count; ++i) {
        unsigned char *first = g.data() + static_cast<size_t>(i) * kSha256Size;
        unsigned char *second = g.data() + static_cast<size_t>(count + i) * kSha256Size;
        const unsigned char *mirror = block(blocks, count - 1 - i);
        std::memcpy(first, block(blocks, i), 16);
        std::memcpy(second, block(blocks, i) + 48, 16);
        for (int b = 0; b < 16; ++b) {
            first[16 + b] = static_cast<unsigned char>(~mirror[48 + b]);
            second[16 + b] = static_cast<unsigned char>(~mirror[b]);
        }
    }
    unsigned char digest[kSha256Size];
    // Each round yields 16 key bytes, so 256 bits take 2 rounds and 2048 bits take 16.
    for (int piece = 0; piece < keyLen / 128; ++piece) {
        if (piece > 0) {
            if (Halvik_HASH(HALVIK_HASH_SHA256, g.data(), static_cast<unsigned int>(g.size()), kSha256Size, digest)
                < 0) {
                HALVIK_LOG(kLogError, "hash fail\n");
                return -1;
            }
            // The second half of the digest goes back into g, and only the first half of the
            // following digest goes into the key. Each later piece builds on the g left by the one
            // before, so the pieces must be made in order.
            std::memcpy(g.data() + 16, digest + 16, 16);
        }
        if (Halvik_HASH(HALVIK_HASH_SHA256, g.data(), static_cast<unsigned int>(g.size()), kSha256Size, digest) < 0) {
            HALVIK_LOG(kLogError, "hash fail\n");
            return -1;
        }
        std::memcpy(keyBuf + piece * 16, digest, 16);
    }
    OPENSSL_cleanse(digest, sizeof digest);
    return 0;
}

} // namespace

int cmacAes256(const unsigned char *key, const unsigned char *data, size_t len, unsigned char *mac)
{
    EVP_MAC *cmac = EVP_MAC_fetch(nullptr, "CMAC", nullptr);
    EVP_MAC_CTX *ctx = cmac ? EVP_MAC_CTX_new(cmac) : nullptr;
    // The context keeps its own reference to the algorithm, so this one can go at once; freeing
    // null is allowed when the fetch failed.
    EVP_MAC_free(cmac);
    if (!ctx) {
        HALVIK_LOG(kLogError, "CMAC_CTX_new failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_CIPHER, const_cast<char *>("AES-256-CBC"), 0),
        OSSL_PARAM_construct_end(),
    };
    int result = -1;
    size_t written = 0;
    if (EVP_MAC_init(ctx, key, 32, params) != 1 || EVP_MAC_update(ctx, data, len) != 1)
        HALVIK_LOG(kLogError, "CMAC_Init failed, errMsg:%s\n", openSslError().c_str());
    else if (EVP_MAC_final(ctx, mac, &written, kCmacSize) != 1 || written != kCmacSize)
        HALVIK_LOG(kLogError, "CMAC_Final failed, errMsg:%s\n", openSslError().c_str());
    else
        result = 0;
    EVP_MAC_CTX_free(ctx);
    return result;
}

// Salt blocks are reused in turn: 5 factors with 2 blocks take blocks 0, 1, 0, 1, 0.
int radomExtraction(
    const Halvik_Factor *factors, int count, const unsigned char *salt, int saltCount, CSecretBytes &blocks)
{
    for (int i = 0; i < count; ++i) {
        unsigned char *mac = nullptr;
        const unsigned char *saltBlock = salt + static_cast<size_t>(i % saltCount) * HALVIK_SALT_BLOCK;
        const int len
            = Halvik_HMAC(HALVIK_HMAC_SHA512, saltBlock, HALVIK_SALT_BLOCK, factors[i].data, factors[i].len, &mac);
        // A full 64 bytes is the only good result; any other length, a negative one included,
        // fails the whole extraction.
        if (len != static_cast<int>(kExtractBlock)) {
            wipeAndFree(mac, len > 0 ? static_cast<size_t>(len) : 0);
            HALVIK_LOG(kLogError, "HMAC failed\n");
            return -1;
        }
        std::memcpy(block(blocks, i), mac, kExtractBlock);
        wipeAndFree(mac, kExtractBlock);
    }
    return 0;
}

// The first half of each block becomes its second half xored with the first half of the next
// block. Going upwards, block i + 1 is still unchanged when block i reads it; block 0 has changed
// by the time the last block needs it, hence the saved copy.
void keyMixing(CSecretBytes &blocks, int count)
{
    unsigned char firstHalf[32];
    std::memcpy(firstHalf, block(blocks, 0), 32);
    for (int i = 0; i < count; ++i) {
        unsigned char *e = block(blocks, i);
        const unsigned char *next = i + 1 < count ? block(blocks, i + 1) : firstHalf;
        for (int b = 0; b < 32; ++b)
            e[b] = e[32 + b] ^ next[b];
    }
    OPENSSL_cleanse(firstHalf, sizeof firstHalf);
}

// At step i the key in block i + 1 is still whole, because writing has only reached the blocks
// before i; the saved first key serves the last factor. Bytes 16 to 63 of a block stay as mixing
// left them. The first failure ends the loop.
int keyCompression(const Halvik_Factor *factors, int count, CSecretBytes &blocks)
{
    unsigned char firstKey[32];
    std::memcpy(firstKey, block(blocks, 0), 32);
    int result = 0;
    for (int i = 0; i < count && result == 0; ++i) {
        const unsigned char *key = i + 1 < count ? block(blocks, i + 1) : firstKey;
        unsigned char mac[kCmacSize];
        result = cmacAes256(key, factors[i].data, factors[i].len, mac);
        if (result == 0)
            std::memcpy(block(blocks, i), mac, kCmacSize);
        OPENSSL_cleanse(mac, sizeof mac);
    }
    OPENSSL_cleanse(firstKey, sizeof firstKey);
    return result;
}

// The salt matters only for 2048 bits, since the tables of the shorter keys name no salt operand.
int keyExpansionECCE(
    const CSecretBytes &blocks, int count, const unsigned char *salt, int saltCount, int keyLen, unsigned char *keyBuf)
{
    const Operands ops { blocks, salt, saltCount };
    switch (keyLen) {
    case 256:
        return get256Key(ops, count, keyBuf);
    case 512:
    case 1024:
        if (get512or1024Key(ops, count, keyLen, keyBuf) != 0) {
            if (keyLen == 512)
                HALVIK_LOG(kLogError, "get 512 Key failed.\n");
            else
                HALVIK_LOG(kLogError, "get 1024 Key failed.\n");
            return -1;
        }
        return 0;
    case 2048:
        if (get2048Key(ops, count, keyBuf) != 0) {
            HALVIK_LOG(kLogError, "get 2048 Key failed.\n");
            return -1;
        }
        return 0;
    default:
        return -1;
    }
}

void keyComposeECE1(const CSecretBytes &blocks, int count, CSecretBytes &entries)
{
    // One chain serves all entries, so each entry also depends on those before it, and the loop
    // order is part of the result.
    CSha256Chain chain;
    unsigned char complement[kExtractBlock];
    for (int i = 0; i < count; ++i) {
        // An even i inverts the block before it in the ring, an odd i the one after. With 3
        // blocks, entry 0 takes in E1 and ~E2, entry 1 E0 and ~E2, entry 2 E0 and ~E1. With 2 or
        // more blocks, inverted never equals i.
        const int inverted = i % 2 == 0 ? (i + count - 1) % count : (i + 1) % count;
        for (int j = 0; j < count; ++j) {
            if (j == i)
                continue;
            if (j == inverted) {
                for (size_t b = 0; b < kExtractBlock; ++b)
                    complement[b] = static_cast<unsigned char>(~block(blocks, j)[b]);
                chain.update(complement, kExtractBlock);
            } else {
                chain.update(block(blocks, j), kExtractBlock);
            }
        }
        chain.finish(entries.data() + static_cast<size_t>(i) * kSha256Size);
    }
    OPENSSL_cleanse(complement, sizeof complement);
}

int keyExpansionECE1(const CSecretBytes &entries, int count, int keyLen, unsigned char *keyBuf)
{
    if (keyLen != 256) {
        HALVIK_LOG(kLogError, "keyLen:%d not support.\n", keyLen);
        HALVIK_LOG(kLogError, "keyExpansionECE1 failed\n");
        return -1;
    }
    if (getECE1Key256(entries, count, keyBuf) != 0) {
        HALVIK_LOG(kLogError, "keyExpansionECE1 failed\n");
        return -1;
    }
    return 0;
}

void sortHashSalt(CSecretBytes &blocks, int count)
{
    unsigned char swap[kExtractBlock];
    for (int pass = 1; pass < count; ++pass) {
        for (int j = count - pass; j >= 1; --j) {
            unsigned char *upper = block(blocks, j);
            unsigned char *lower = block(blocks, j - 1);
            if (std::memcmp(upper, lower, kExtractBlock) > 0) {
                std::memcpy(swap, upper, kExtractBlock);
                std::memcpy(upper, lower, kExtractBlock);
                std::memcpy(lower, swap, kExtractBlock);
            }
        }
    }
    OPENSSL_cleanse(swap, sizeof swap);
}

int keyEncode(CSecretBytes &blocks, int count)
{
    // The rearranging is done on a copy, because the seeds need the blocks at their factor
    // positions.
    CSecretBytes sorted(blocks.data(), blocks.size());
    sortHashSalt(sorted, count);
    // Seeds come from the blocks as extracted, before any of them is re-encoded.
    CSecretBytes seeds(4 * static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        unsigned char *seed = seeds.data() + 4 * static_cast<size_t>(k);
        // With 3 blocks, seed 0 is the last 4 bytes of block 2, seed 1 the last 2 bytes of block 1
        // followed by the last 2 of block 0, and seed 2 the last 4 bytes of block 0.
        if (k % 2 == 0) {
            std::memcpy(seed, block(blocks, count - 1 - k) + kExtractBlock - 4, 4);
        } else {
            std::memcpy(seed, block(blocks, k) + kExtractBlock - 2, 2);
            std::memcpy(seed + 2, block(blocks, (k + 2) % count) + kExtractBlock - 2, 2);
        }
    }
    // t is the expanded seed xored with the rearranged block. The new block is the SHA-256 of all
    // of t, followed by the second half of t itself. Overwriting blocks is possible now because
    // both inputs are separate copies.
    for (int k = 0; k < count; ++k) {
        CSecretBytes t(kExtractBlock);
        expandSeed(seeds.data() + 4 * static_cast<size_t>(k), t.data());
        xorInto(t.data(), block(sorted, k), kExtractBlock);
        unsigned char *e = block(blocks, k);
        if (Halvik_HASH(HALVIK_HASH_SHA256, t.data(), kExtractBlock, kSha256Size, e) < 0) {
            HALVIK_LOG(kLogError, "hash fail\n");
            return -1;
        }
        std::memcpy(e + kSha256Size, t.data() + kSha256Size, kExtractBlock - kSha256Size);
    }
    return 0;
}

int keyExpansionECE2(const CSecretBytes &blocks, int count, int keyLen, unsigned char *keyBuf)
{
    return getTheECE2Key(blocks, count, keyLen, keyBuf);
}

} // namespace Kdf
} // namespace Halvik
} // namespace Tarvex
