// Digests, HMAC, random bytes and key derivations of the cipher library.

#include "HalvikTestKeys.h"

#include "Hash/Hash.h"
#include "HashMac/HashMac.h"
#include "Kdf/CSha256Chain.h"
#include "Kdf/Kdf.h"
#include "Kdf/KdfInternal.h"
#include "Random/Random.h"

#include <Brask/Sim.h>

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>

using Tarvex::Brask::Sim::LogRecorder;
using namespace Tarvex::Halvik;

namespace {

// The result takes its length from the digest itself, 16 bytes for MD5 up to 64 for SHA-512, so
// callers can use its size as the length the library has to return.
Bytes evpDigest(const EVP_MD *md, const Bytes &data)
{
    Bytes out(static_cast<size_t>(EVP_MD_get_size(md)));
    EVP_Digest(data.data(), data.size(), out.data(), nullptr, md, nullptr);
    return out;
}

// Serves both HMAC and CMAC: the MAC is fetched by name and its single parameter names the digest
// or the cipher underneath. The 64 bytes hold the longest result used here, HMAC-SHA512, and the
// final resize cuts the vector to what OpenSSL wrote, 16 bytes for CMAC.
Bytes evpMac(const char *mac, const char *paramName, const char *paramValue, const Bytes &key, const Bytes &data)
{
    EVP_MAC *m = EVP_MAC_fetch(nullptr, mac, nullptr);
    EVP_MAC_CTX *ctx = EVP_MAC_CTX_new(m);
    // A length of 0 makes OpenSSL measure the string itself. The cast is needed because the
    // constructor takes a non-const pointer. The array must end with the end marker, which is how
    // OpenSSL finds its length.
    OSSL_PARAM params[] = { OSSL_PARAM_construct_utf8_string(paramName, const_cast<char *>(paramValue), 0),
        OSSL_PARAM_construct_end() };
    Bytes out(64);
    size_t len = 0;
    EVP_MAC_init(ctx, key.data(), key.size(), params);
    EVP_MAC_update(ctx, data.data(), data.size());
    EVP_MAC_final(ctx, out.data(), &len, out.size());
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(m);
    out.resize(len);
    return out;
}

TEST(Digests, sha256OfAbcAndEveryMethodAgainstOpenSsl)
{
    const Bytes abc = toBytes("abc");
    Bytes out(64);
    // The fourth argument is the room in the output buffer and the return value is the digest
    // length, so 64 bytes offered still give 32.
    ASSERT_EQ(Halvik_HASH(HALVIK_HASH_SHA256, abc.data(), 3, 64, out.data()), 32);
    EXPECT_EQ(toHex(out.data(), 32), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    // The order of this array follows the library's method codes, which start at 1: method 1 is
    // compared with MD5, 2 with SHA-1, 3 with SHA-256 and 4 with SHA-512. Moving an entry would
    // compare a method with the wrong digest.
    const EVP_MD *mds[] = { EVP_md5(), EVP_sha1(), EVP_sha256(), EVP_sha512() };
    // 1000 bytes span several blocks of either size and end in a partial one: 15 blocks of 64 and
    // 40 bytes, or 7 blocks of 128 and 104 bytes.
    Bytes message(1000);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<unsigned char>(i * 13);
    for (int method = 1; method <= 4; ++method) {
        SCOPED_TRACE(method);
        const Bytes expected = evpDigest(mds[method - 1], message);
        Bytes oneShot(64);
        ASSERT_EQ(Halvik_HASH(method, message.data(), 1000, 64, oneShot.data()), static_cast<int>(expected.size()));
        EXPECT_EQ(toHex(oneShot.data(), expected.size()), toHex(expected));

        HalvikHASH *hash = Halvik_HASHCreate(method);
        ASSERT_NE(hash, nullptr);
        // The split falls inside a block for both block sizes: 400 is 6 * 64 + 16 and also 3 * 128
        // + 16. The second update therefore has to continue from 16 bytes carried over from the
        // first.
        EXPECT_EQ(Halvik_HASHUpdate(hash, message.data(), 400), 0);
        EXPECT_EQ(Halvik_HASHUpdate(hash, message.data() + 400, 600), 0);
        Bytes streamed(64);
        ASSERT_EQ(Halvik_HASHFinal(hash, 64, streamed.data()), static_cast<int>(expected.size()));
        EXPECT_EQ(toHex(streamed.data(), expected.size()), toHex(expected));
        EXPECT_EQ(Halvik_HASHDestroy(hash), 0);
    }
}

TEST(Digests, aFinishedHandleReportsTheLengthWithoutWriting)
{
    HalvikHASH *hash = Halvik_HASHCreate(HALVIK_HASH_SHA256);
    ASSERT_NE(hash, nullptr);
    Bytes small(16, 0xAA);
    LogRecorder log;
    // A buffer shorter than the digest is refused with -1 before anything is written; the 0xAA
    // filling proves it. The refusal does not finish the handle, as the update and final that
    // follow still succeed on it.
    EXPECT_EQ(Halvik_HASHFinal(hash, 16, small.data()), -1);
    EXPECT_TRUE(log.has("out buf len invalid, need:32, cur:16\n"));
    EXPECT_EQ(small, Bytes(16, 0xAA));

    const Bytes abc = toBytes("abc");
    Bytes digest(32);
    ASSERT_EQ(Halvik_HASHUpdate(hash, abc.data(), 3), 0);
    ASSERT_EQ(Halvik_HASHFinal(hash, 32, digest.data()), 32);
    Bytes again(32, 0x55);
    // Once finished, the handle accepts further calls without an error: the update returns 0 and
    // the final returns 32 again, yet the 0x55 filling stays. A caller cannot tell from the return
    // value that no digest was delivered, so the first result must be kept.
    EXPECT_EQ(Halvik_HASHUpdate(hash, abc.data(), 3), 0);
    EXPECT_EQ(Halvik_HASHFinal(hash, 32, again.data()), 32);
    EXPECT_EQ(again, Bytes(32, 0x55));
    Halvik_HASHDestroy(hash);
    EXPECT_EQ(Halvik_HASHDestroy(nullptr), 0);
}

TEST(Digests, unknownMethodsAndMissingArgumentsFail)
{
    LogRecorder log;
    Bytes out(64);
    const Bytes abc = toBytes("abc");
    // The valid codes run from 1 to 4, so 0 here and 5 in the create call below are the nearest
    // values outside the range on each side.
    EXPECT_EQ(Halvik_HASH(0, abc.data(), 3, 64, out.data()), -1);
    EXPECT_TRUE(log.has("undefined hash method:0.\n", 3));
    EXPECT_EQ(Halvik_HASHCreate(5), nullptr);
    // From here on the method code is valid or not involved, and a null message or a null handle
    // alone has to cause the -1.
    EXPECT_EQ(Halvik_HASH(3, nullptr, 3, 64, out.data()), -1);
    EXPECT_EQ(Halvik_HASHUpdate(nullptr, abc.data(), 3), -1);
    EXPECT_EQ(Halvik_HASHFinal(nullptr, 64, out.data()), -1);
}

TEST(Hmac, publishedVectorsAndMethodCodes)
{
    // One row holds a method, its inputs and the expected tag in hex. The hex text also labels the
    // failing row in the trace, and since the whole string is compared, a tag of the wrong length
    // fails too.
    struct Case
    {
        int method;
        Bytes key;
        Bytes data;
        const char *mac;
    };
    const Case cases[] = {
        // RFC 4231 test case 1
        { HALVIK_HMAC_SHA256, Bytes(20, 0x0b), toBytes("Hi There"),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7" },
        { HALVIK_HMAC_SHA512, Bytes(20, 0x0b), toBytes("Hi There"),
            "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cde"
            "daa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854" },
        // RFC 2202: method 0 is HMAC-MD5, method 1 HMAC-SHA-1
        { HALVIK_HMAC_MD5, Bytes(16, 0x0b), toBytes("Hi There"), "9294727a3638bb1c13f48ef8158bfc9d" },
        { HALVIK_HMAC_SHA1, Bytes(20, 0x0b), toBytes("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00" },
        // The empty key (pointer given, length 0) over the empty message
        { HALVIK_HMAC_SHA256, Bytes(), Bytes(), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad" },
    };
    // An empty vector may return a null data pointer, and a null key is refused even with length
    // 0, as checked at the end of this test. Empty inputs therefore point at this real byte and
    // pass length 0.
    const unsigned char empty = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mac);
        const unsigned char *key = c.key.empty() ? &empty : c.key.data();
        const unsigned char *data = c.data.empty() ? &empty : c.data.data();
        // The library allocates the tag and hands it over through this pointer; the caller
        // releases it with free. The streamed variant below follows the same rule.
        unsigned char *mac = nullptr;
        const int len = Halvik_HMAC(c.method, data, static_cast<unsigned int>(c.data.size()), key,
            static_cast<unsigned int>(c.key.size()), &mac);
        ASSERT_GT(len, 0);
        EXPECT_EQ(toHex(mac, static_cast<size_t>(len)), c.mac);
        std::free(mac);

        HalvikHMAC *handle = Halvik_HMACCreate(c.method, key, static_cast<unsigned int>(c.key.size()));
        ASSERT_NE(handle, nullptr);
        // One byte per update puts the greatest strain on the buffering between calls. For the
        // empty message the loop does not run, so the final call directly follows the create call.
        for (size_t i = 0; i < c.data.size(); ++i)
            ASSERT_EQ(Halvik_HMACUpdate(handle, &c.data[i], 1), 0);
        unsigned char *streamed = nullptr;
        ASSERT_EQ(Halvik_HMACFinal(handle, &streamed), len);
        EXPECT_EQ(toHex(streamed, static_cast<size_t>(len)), c.mac);
        std::free(streamed);
        Halvik_HMACDestroy(handle);
    }
    LogRecorder log;
    unsigned char *mac = nullptr;
    // The pointers here are valid, so the refusal can come from the method code alone: 4 is the
    // first code past the HMAC range, which starts at 0 and not at 1 like the digest codes. The
    // output pointer has to stay null, leaving nothing to free.
    EXPECT_EQ(Halvik_HMAC(4, &empty, 0, &empty, 0, &mac), -1);
    EXPECT_TRUE(log.has("undefined hash method:4.\n"));
    EXPECT_EQ(Halvik_HMACCreate(2, nullptr, 0), nullptr);
    EXPECT_TRUE(log.has("the argument is null.\n"));
    EXPECT_EQ(mac, nullptr);
    Halvik_HMACDestroy(nullptr);
}

TEST(Random, fillsTheBufferAndReportsMissingOnes)
{
    // Two random 64-byte buffers are equal with a chance of 1 in 2^512, so the comparisons below
    // do not fail by accident. Both start as zeros, which is how a call that reports success but
    // writes nothing would be caught.
    Bytes a(64), b(64);
    ASSERT_EQ(Halvik_Rand(a.data(), 64), 0);
    ASSERT_EQ(Halvik_Rand(b.data(), 64), 0);
    EXPECT_NE(a, b);
    EXPECT_NE(a, Bytes(64));
    EXPECT_EQ(Halvik_Rand(nullptr, 8), -1);
}

TEST(Pbkdf2, publishedVectorsAndArgumentChecks)
{
    struct Case
    {
        int iterations;
        // 0 selects HMAC-SHA1 and 1 selects HMAC-SHA256, a numbering separate from the digest and
        // HMAC method codes used above.
        int digest;
        // Counted in bytes, unlike the key length of the derivation functions further down, which
        // is counted in bits.
        int keyLen;
        const char *key;
    };
    const Case cases[] = {
        // RFC 6070
        { 1, 0, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6" },
        { 4096, 0, 20, "4b007901b765489abead49d926f721d065a429c1" },
        // PBKDF2-HMAC-SHA256, P = "password", S = "salt"
        { 1, 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b" },
    };
    const Bytes password = toBytes("password"), salt = toBytes("salt");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        Bytes key(static_cast<size_t>(c.keyLen));
        ASSERT_EQ(
            Halvik_PKCS5_PBKDF2(password.data(), 8, salt.data(), 4, c.iterations, c.digest, c.keyLen, key.data()), 0);
        EXPECT_EQ(toHex(key), c.key);
    }
    LogRecorder log;
    Bytes key(20);
    // Digest 2 is the first code past the supported ones. Each call after it spoils one other
    // argument and keeps the rest valid: an empty password, a null salt, zero iterations, then a
    // zero key length.
    EXPECT_EQ(Halvik_PKCS5_PBKDF2(password.data(), 8, salt.data(), 4, 1, 2, 20, key.data()), -1);
    EXPECT_TRUE(log.has("the digest not support. digest:2\n"));
    EXPECT_EQ(Halvik_PKCS5_PBKDF2(password.data(), 0, salt.data(), 4, 1, 0, 20, key.data()), -1);
    EXPECT_EQ(Halvik_PKCS5_PBKDF2(password.data(), 8, nullptr, 4, 1, 0, 20, key.data()), -1);
    EXPECT_EQ(Halvik_PKCS5_PBKDF2(password.data(), 8, salt.data(), 4, 0, 0, 20, key.data()), -1);
    EXPECT_EQ(Halvik_PKCS5_PBKDF2(password.data(), 8, salt.data(), 4, 1, 0, 0, key.data()), -1);
}

TEST(Cmac, aes256OfTheEmptyMessage)
{
    // SP 800-38B, CMAC-AES256 example 1
    const Bytes key = fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    unsigned char mac[16];
    // A null message is accepted when its length is 0. CMAC still processes one block in that
    // case, made of padding alone.
    ASSERT_EQ(Kdf::cmacAes256(key.data(), nullptr, 0, mac), 0);
    EXPECT_EQ(toHex(mac, 16), "028962f61b7bf89efc6b551f4667d983");
}

TEST(Sha256Chain, agreesWithOpenSslOnOrdinaryMessages)
{
    // SHA-256 padding needs one marker byte and an 8-byte length, so 55 bytes are the most that
    // fit into a single block and 56 spill into a second. 119 is the same edge one block later, 64
    // + 55.
    for (size_t len : { 0u, 3u, 55u, 56u, 63u, 64u, 65u, 119u, 1000u }) {
        SCOPED_TRACE(len);
        Bytes message(len);
        for (size_t i = 0; i < len; ++i)
            message[i] = static_cast<unsigned char>(i * 31 + 7);
        CSha256Chain chain;
        // Halving gives uneven and empty pieces as well: 3 bytes go in as 1 and 2, 65 as 32 and
        // 33, and length 0 as two empty updates.
        chain.update(message.data(), len / 2);
        chain.update(message.data() + len / 2, len - len / 2);
        unsigned char digest[32];
        chain.finish(digest);
        EXPECT_EQ(toHex(digest, 32), toHex(evpDigest(EVP_sha256(), message)));
    }
}

// Factors and salt blocks for the derivations.
struct KdfInput
{
    // Owns the bytes that the entries of factors point into. It has to outlive them and keep its
    // elements unresized; a byte changed in place is seen by the next derivation. A copy of the
    // struct would still point into the original.
    std::vector<Bytes> factorBytes;
    std::vector<Halvik_Factor> factors;
    Bytes salt;

    KdfInput(int count, int saltBlocks)
    {
        // Factor i is 15 + i bytes long, so the factors differ in length as well as in content.
        // Factor 0 ends one byte short of an AES block and factor 1, with 16 bytes, fills it
        // exactly.
        for (int i = 0; i < count; ++i)
            factorBytes.push_back(
                toBytes("factor number " + std::to_string(i) + std::string(static_cast<size_t>(i), '*')));
        for (const Bytes &f : factorBytes)
            factors.push_back({ f.data(), static_cast<unsigned int>(f.size()) });
        salt.resize(static_cast<size_t>(saltBlocks) * HALVIK_SALT_BLOCK);
        for (size_t i = 0; i < salt.size(); ++i)
            salt[i] = static_cast<unsigned char>(i * 5 + 1);
    }
    int saltCount() const { return static_cast<int>(salt.size() / HALVIK_SALT_BLOCK); }
};

using Derivation = int (*)(int, const Halvik_Factor *, int, const unsigned char *, int, int, unsigned char *);
// The three functions share one signature: hash version, factors and their count, salt and its
// count of blocks, key length in bits, output. That lets the tests below run the same checks over
// each of them.
const Derivation kDerivations[]
    = { Halvik_getDerivationKeyByECCE, Halvik_getDerivationKeyByECE1, Halvik_getDerivationKeyByECE2 };

TEST(Derivations, argumentChecksComeInOrder)
{
    // Seven real factors exist, so the case with a count of 7 is refused for the number itself and
    // not for unreadable entries. The accepted counts exercised below run from 2 to 6.
    KdfInput in(7, 1);
    Bytes key(256);
    // The second entry keeps a valid pointer and has length 0, so the length alone must produce
    // -2.
    std::vector<Halvik_Factor> emptyFactor = { in.factors[0], { in.factorBytes[1].data(), 0 } };
    struct Case
    {
        const char *name;
        int hashVersion;
        const Halvik_Factor *factors;
        int count;
        const unsigned char *salt;
        int saltCount;
        int keyLen;
        // The code tells which argument was refused: -1 for the factor count or a null factor
        // list, -2 for an empty factor, -3 for the salt, -4 for the hash version and -5 for the
        // key length.
        int expected;
    };
    const Case cases[] = {
        { "one factor", 1, in.factors.data(), 1, in.salt.data(), 1, 256, -1 },
        { "seven factors", 1, in.factors.data(), 7, in.salt.data(), 1, 256, -1 },
        { "no factors", 1, nullptr, 2, in.salt.data(), 1, 256, -1 },
        { "empty factor", 1, emptyFactor.data(), 2, in.salt.data(), 1, 256, -2 },
        { "no salt", 1, in.factors.data(), 2, nullptr, 1, 256, -3 },
        { "zero salt blocks", 1, in.factors.data(), 2, in.salt.data(), 0, 256, -3 },
        { "hash version 2", 2, in.factors.data(), 2, in.salt.data(), 1, 256, -4 },
        { "key of 384 bits", 1, in.factors.data(), 2, in.salt.data(), 1, 384, -5 },
    };
    for (Derivation derive : kDerivations) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            LogRecorder log;
            EXPECT_EQ(derive(c.hashVersion, c.factors, c.count, c.salt, c.saltCount, c.keyLen, key.data()), c.expected);
            EXPECT_TRUE(log.has("the input argument is wrong, the error:" + std::to_string(c.expected) + ".\n"));
        }
    }
    LogRecorder log;
    // 512 bits pass the shared argument check, but the expansion step of ECE1 does not support
    // them. The -1 here therefore comes from a later stage than the -1 for bad factors, and the
    // two log lines tell them apart.
    EXPECT_EQ(Halvik_getDerivationKeyByECE1(1, in.factors.data(), 2, in.salt.data(), 1, 512, key.data()), -1);
    EXPECT_TRUE(log.has("keyLen:512 not support.\n"));
    EXPECT_TRUE(log.has("keyExpansionECE1 failed.\n"));
}

TEST(Derivations, ecceWithTwoFactorsIsTheTwoCmacsSideBySide)
{
    KdfInput in(2, 1);
    Bytes key(32);
    ASSERT_EQ(Halvik_getDerivationKeyByECCE(1, in.factors.data(), 2, in.salt.data(), 1, 256, key.data()), 0);

    // The same steps with OpenSSL alone: extraction, mixing, then one CMAC per factor.
    Bytes e0 = evpMac("HMAC", OSSL_MAC_PARAM_DIGEST, "SHA512", in.factorBytes[0], in.salt);
    // Extraction uses the factor as HMAC key and the salt as message. With one salt block, both
    // factors are extracted with the same salt. Each result has 64 bytes, treated below as two
    // halves of 32.
    Bytes e1 = evpMac("HMAC", OSSL_MAC_PARAM_DIGEST, "SHA512", in.factorBytes[1], in.salt);
    // The loop overwrites the front half of e0 before the line for e1 needs its old value, so that
    // half is saved first.
    const Bytes original0(e0.begin(), e0.begin() + 32);
    for (int b = 0; b < 32; ++b) {
        // Each front half becomes its own back half XORed with the other factor's old front half.
        // e1[b] is read here before the next line replaces it.
        e0[b] = e0[32 + b] ^ e1[b];
        e1[b] = e1[32 + b] ^ original0[b];
    }
    // The keys are crossed: factor 0 is authenticated under the block mixed for factor 1, and the
    // other way round. The mixed front halves are 32 bytes, an AES-256 key, and each CMAC gives 16
    // bytes, so the pair fills the 256-bit result.
    const Bytes c0
        = evpMac("CMAC", OSSL_MAC_PARAM_CIPHER, "AES-256-CBC", Bytes(e1.begin(), e1.begin() + 32), in.factorBytes[0]);
    const Bytes c1
        = evpMac("CMAC", OSSL_MAC_PARAM_CIPHER, "AES-256-CBC", Bytes(e0.begin(), e0.begin() + 32), in.factorBytes[1]);
    EXPECT_EQ(toHex(key), toHex(c0) + toHex(c1));
}

TEST(Derivations, everyLengthAndCountGivesADistinctStableKey)
{
    for (Derivation derive : kDerivations) {
        for (int count = 2; count <= 6; ++count) {
            for (int bits : { 256, 512, 1024, 2048 }) {
                // ECE1 expands to 256 bits and refuses 512, so the longer lengths are left to the
                // other two.
                if (derive == Halvik_getDerivationKeyByECE1 && bits != 256)
                    continue;
                SCOPED_TRACE(std::to_string(count) + " factors, " + std::to_string(bits) + " bits");
                KdfInput in(count, 2);
                // Eight guard bytes follow the key; 256 bits give a buffer of 32 + 8 = 40 bytes. A
                // derivation that writes too far would change the 0xEE filling.
                Bytes first(static_cast<size_t>(bits / 8) + 8, 0xEE), second(first.size(), 0xEE);
                ASSERT_EQ(derive(1, in.factors.data(), count, in.salt.data(), 2, bits, first.data()), 0);
                ASSERT_EQ(derive(1, in.factors.data(), count, in.salt.data(), 2, bits, second.data()), 0);
                EXPECT_EQ(first, second);
                // Exactly bits/8 bytes are written.
                EXPECT_EQ(Bytes(first.end() - 8, first.end()), Bytes(8, 0xEE));
                // Flips one bit of the last factor in place; in.factors points at the same bytes,
                // so no rebuilding is needed. Taking the last one shows that a derivation does not
                // stop before the end of the list.
                in.factorBytes[count - 1][0] ^= 1;
                Bytes changed(first.size(), 0xEE);
                ASSERT_EQ(derive(1, in.factors.data(), count, in.salt.data(), 2, bits, changed.data()), 0);
                EXPECT_NE(changed, first);
            }
        }
    }
}

TEST(Derivations, oneSaltBlockServesEveryFactor)
{
    for (Derivation derive : kDerivations) {
        KdfInput one(4, 1);
        KdfInput repeated(4, 1);
        // Both inputs start with the same block, so this yields two equal blocks, which must give
        // the same key as the single one. The bytes come from the other object because inserting a
        // vector's own range into itself is undefined.
        repeated.salt.insert(repeated.salt.end(), one.salt.begin(), one.salt.end());
        Bytes a(32), b(32);
        ASSERT_EQ(derive(1, one.factors.data(), 4, one.salt.data(), 1, 256, a.data()), 0);
        ASSERT_EQ(derive(1, repeated.factors.data(), 4, repeated.salt.data(), 2, 256, b.data()), 0);
        EXPECT_EQ(a, b);
    }
}

TEST(Derivations, ece2OrdersBlocksWithItsOwnPasses)
{
    // The passes stop short of a full sort: the last block is compared only in the first pass.
    struct Case
    {
        std::vector<int> firstBytes;
        std::vector<int> ordered;
    };
    // The cases fix the exact order, not just a descending one: 1, 2, 3 must end as 3, 1, 2 with
    // the last two still rising, while 2, 4, 1, 3 comes out fully descending. Replacing the passes
    // with an ordinary sort would fail the second case.
    const Case cases[] = {
        { { 1, 2 }, { 2, 1 } },
        { { 1, 2, 3 }, { 3, 1, 2 } },
        { { 3, 2, 1 }, { 3, 2, 1 } },
        { { 2, 4, 1, 3 }, { 4, 3, 2, 1 } },
    };
    for (const Case &c : cases) {
        const int n = static_cast<int>(c.firstBytes.size());
        // The blocks lie back to back, kExtractBlock bytes each. The first byte serves as a label
        // that shows where a block ended up after the sort in place.
        CSecretBytes blocks(static_cast<size_t>(n) * Kdf::kExtractBlock);
        for (int i = 0; i < n; ++i)
            blocks[static_cast<size_t>(i) * Kdf::kExtractBlock] = static_cast<unsigned char>(c.firstBytes[i]);
        Kdf::sortHashSalt(blocks, n);
        std::vector<int> result;
        for (int i = 0; i < n; ++i)
            result.push_back(blocks[static_cast<size_t>(i) * Kdf::kExtractBlock]);
        EXPECT_EQ(result, c.ordered);
    }
}

} // namespace
