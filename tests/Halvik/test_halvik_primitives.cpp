// AES, Base64, base strings and RSA of the cipher library against published vectors and OpenSSL.

#include "HalvikTestKeys.h"

#include "BaseApp/BaseCoding.h"
#include "BaseApp/Crypto.h"

#include <Brask/Sim.h>
#include <TempProgramFolder.h>
#include <TestCertificateAuthority.h>

#include <gtest/gtest.h>
#include <openssl/rsa.h>

#include <cstdlib>
#include <cstring>

using Tarvex::Brask::Sim::LogRecorder;

namespace {

struct AesVector
{
    const char *name;
    const char *mode; // ECB, CBC, OFB
    const char *key;
    const char *iv;
    const char *plain;
    const char *cipher;
};

const char kSp80038aPlain[] = "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
                              "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710";

const AesVector kAesVectors[] = {
    { "FIPS197 AES-128", "ECB", "000102030405060708090a0b0c0d0e0f", "", "00112233445566778899aabbccddeeff",
        "69c4e0d86a7b0430d8cdb78070b4c55a" },
    { "FIPS197 AES-192", "ECB", "000102030405060708090a0b0c0d0e0f1011121314151617", "",
        "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191" },
    { "FIPS197 AES-256", "ECB", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "",
        "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089" },
    { "SP800-38A ECB-AES128", "ECB", "2b7e151628aed2a6abf7158809cf4f3c", "", kSp80038aPlain,
        "3ad77bb40d7a3660a89ecaf32466ef97 f5d3d58503b9699de785895a96fdbaaf"
        "43b1cd7f598ece23881b00e3ed030688 7b0c785e27e8ad3f8223207104725dd4" },
    { "SP800-38A CBC-AES128", "CBC", "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
        kSp80038aPlain,
        "7649abac8119b246cee98e9b12e9197d 5086cb9b507219ee95db113a917678b2"
        "73bed6b8e3c1743b7116e69e22229516 3ff1caa1681fac09120eca307586e1a7" },
    { "SP800-38A CBC-AES256", "CBC", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
        "000102030405060708090a0b0c0d0e0f", kSp80038aPlain,
        "f58c4c04d6e5f1ba779eabfb5f7bfbd6 9cfc4e967edb808d679f777bc6702c7d"
        "39f23369a9d9bacfa530e26304231461 b2eb05e2c39be9fcda6c19078c6a9d1b" },
    { "SP800-38A OFB-AES128", "OFB", "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
        kSp80038aPlain,
        "3b3fd92eb72dad20333449f8e83cfb4a 7789508d16918f03f53c52dac54ed825"
        "9740051e9c5fecf64344f7a82260edcc 304c6528f659c77866a510d9c1d6ae5e" },
};

using AesFunction = int (*)(const unsigned char *, int, const unsigned char *, unsigned int, unsigned char *, int, int,
    unsigned char *, unsigned int);

// One call of the primitive of a mode; ECB ignores the IV.
int aes(const char *mode, bool encrypt, const Bytes &key, Bytes iv, const Bytes &in, int padding, Bytes &out)
{
    const int bits = static_cast<int>(key.size() * 8);
    if (std::strcmp(mode, "ECB") == 0)
        return (encrypt ? Halvik_AesECBEncode : Halvik_AesECBDecode)(key.data(), bits, in.data(),
            static_cast<unsigned int>(in.size()), padding, out.data(), static_cast<unsigned int>(out.size()));
    AesFunction f = std::strcmp(mode, "CBC") == 0 ? (encrypt ? Halvik_AesCBCEncode : Halvik_AesCBCDecode)
                                                  : (encrypt ? Halvik_AesOFBEncode : Halvik_AesOFBDecode);
    return f(key.data(), bits, in.data(), static_cast<unsigned int>(in.size()), iv.data(), static_cast<int>(iv.size()),
        padding, out.data(), static_cast<unsigned int>(out.size()));
}

TEST(AesPrimitives, publishedVectorsBothWays)
{
    for (const AesVector &v : kAesVectors) {
        SCOPED_TRACE(v.name);
        const Bytes key = fromHex(v.key), iv = fromHex(v.iv), plain = fromHex(v.plain), cipher = fromHex(v.cipher);
        Bytes out(plain.size());
        ASSERT_EQ(aes(v.mode, true, key, iv, plain, 3, out), static_cast<int>(plain.size()));
        EXPECT_EQ(toHex(out), toHex(cipher));
        Bytes back(cipher.size());
        ASSERT_EQ(aes(v.mode, false, key, iv, cipher, 3, back), static_cast<int>(cipher.size()));
        EXPECT_EQ(toHex(back), toHex(plain));
    }
}

TEST(AesPrimitives, cbcLeavesTheLastChainingValueInTheCallersIv)
{
    const AesVector &v = kAesVectors[4];
    const Bytes key = fromHex(v.key), plain = fromHex(v.plain), cipher = fromHex(v.cipher);
    Bytes iv = fromHex(v.iv), out(plain.size());
    ASSERT_EQ(Halvik_AesCBCEncode(key.data(), 128, plain.data(), 64, iv.data(), 16, 3, out.data(), 64), 64);
    EXPECT_EQ(toHex(iv), toHex(Bytes(cipher.end() - 16, cipher.end())));
}

TEST(AesPrimitives, paddedLengthsAndRoundTrips)
{
    const Bytes key(32, 0x42);
    const Bytes iv(16, 0x24);
    struct Case
    {
        const char *mode;
        int padding;
        size_t plainLen;
        int encLen;
    };
    const Case cases[] = {
        { "ECB", 1, 15, 16 },
        { "ECB", 1, 16, 32 },
        { "ECB", 2, 15, 16 },
        { "ECB", 2, 16, 32 },
        { "ECB", 3, 32, 32 },
        { "CBC", 1, 15, 16 },
        { "CBC", 1, 16, 32 },
        { "CBC", 2, 1, 16 },
        { "CBC", 2, 16, 32 },
        { "CBC", 3, 48, 48 },
        { "OFB", 1, 5, 5 },
        { "OFB", 2, 5, 5 },
        { "OFB", 3, 5, 5 },
        { "OFB", 9, 5, 5 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            std::string(c.mode) + " padding " + std::to_string(c.padding) + " len " + std::to_string(c.plainLen));
        Bytes plain(c.plainLen);
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<unsigned char>(i + 1);
        Bytes enc(64);
        ASSERT_EQ(aes(c.mode, true, key, iv, plain, c.padding, enc), c.encLen);
        enc.resize(static_cast<size_t>(c.encLen));
        Bytes dec(64);
        ASSERT_EQ(aes(c.mode, false, key, iv, enc, c.padding, dec), static_cast<int>(c.plainLen));
        EXPECT_EQ(toHex(Bytes(dec.begin(), dec.begin() + static_cast<long>(c.plainLen))), toHex(plain));
    }
}

// The decoders count padding the library's lax way; the cases pin the rules.
TEST(AesPrimitives, decodedLengthFollowsThePaddingCount)
{
    const Bytes key(16, 0x11);
    struct Case
    {
        const char *name;
        Bytes plain; // encrypted without padding, then decoded with the padding code
        int padding;
        int expected;
    };
    Bytes zeros16(16, 0);
    Bytes firstOnly(16, 0);
    firstOnly[0] = 0x41;
    Bytes trailingZeros = toBytes("abc");
    trailingZeros.resize(16, 0);
    Bytes manyZeros(48, 0);
    manyZeros[0] = 1;
    Bytes pkcsSixteen(16, 16);
    Bytes pkcsSeventeen(48, 1);
    pkcsSeventeen[47] = 17;
    Bytes pkcsZero(32, 7);
    pkcsZero[31] = 0;
    Bytes pkcsFour(32, 9);
    std::memset(pkcsFour.data() + 28, 4, 4);
    const Case cases[] = {
        { "zero padding of an all-zero block keeps the first byte", zeros16, 1, 1 },
        { "zero padding after one data byte", firstOnly, 1, 1 },
        { "plaintext zeros are lost with zero padding", trailingZeros, 1, 3 },
        { "more than 16 trailing zeros remove nothing", manyZeros, 1, 48 },
        { "PKCS#7 count equal to the input fails", pkcsSixteen, 2, -1 },
        { "PKCS#7 count above 16 removes nothing", pkcsSeventeen, 2, 48 },
        { "PKCS#7 count 0 removes nothing", pkcsZero, 2, 32 },
        { "PKCS#7 count 4", pkcsFour, 2, 28 },
        { "no padding", pkcsFour, 3, 32 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *mode : { "ECB", "CBC" }) {
            SCOPED_TRACE(mode);
            const Bytes iv(16, 3);
            Bytes enc(c.plain.size());
            ASSERT_EQ(aes(mode, true, key, iv, c.plain, 3, enc), static_cast<int>(c.plain.size()));
            Bytes dec(enc.size());
            EXPECT_EQ(aes(mode, false, key, iv, enc, c.padding, dec), c.expected);
        }
    }
}

TEST(AesPrimitives, badArgumentsAreRefusedWithTheArgumentLine)
{
    const Bytes key(32, 1), iv(16, 2), plain(16, 3);
    Bytes out(64);
    LogRecorder log;
    struct Case
    {
        const char *name;
        int result;
    };
    const Case cases[] = {
        { "null key", Halvik_AesECBEncode(nullptr, 256, plain.data(), 16, 2, out.data(), 64) },
        { "zero length", Halvik_AesECBEncode(key.data(), 256, plain.data(), 0, 2, out.data(), 64) },
        { "bits 100", Halvik_AesECBEncode(key.data(), 100, plain.data(), 16, 2, out.data(), 64) },
        { "padding 4", Halvik_AesECBEncode(key.data(), 256, plain.data(), 16, 4, out.data(), 64) },
        { "padding 3 with a partial block", Halvik_AesECBEncode(key.data(), 256, plain.data(), 15, 3, out.data(), 64) },
        { "CBC without IV", Halvik_AesCBCEncode(key.data(), 256, plain.data(), 16, nullptr, 16, 2, out.data(), 64) },
        { "CBC IV of 8",
            Halvik_AesCBCEncode(
                key.data(), 256, plain.data(), 16, const_cast<unsigned char *>(iv.data()), 8, 2, out.data(), 64) },
        { "decode of a partial block", Halvik_AesECBDecode(key.data(), 256, plain.data(), 15, 2, out.data(), 64) },
        { "decode into a short buffer", Halvik_AesECBDecode(key.data(), 256, plain.data(), 16, 2, out.data(), 8) },
        { "OFB into a short buffer",
            Halvik_AesOFBEncode(
                key.data(), 256, plain.data(), 16, const_cast<unsigned char *>(iv.data()), 16, 2, out.data(), 8) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, -1);
    }
    EXPECT_EQ(log.countPrefix("the argument invalid."), std::size(cases));
}

TEST(AesPrimitives, shortOutputBuffersNameTheNeededLength)
{
    const Bytes key(16, 1), plain(16, 3);
    Bytes iv(16, 2), out(16);
    LogRecorder log;
    EXPECT_EQ(Halvik_AesECBEncode(key.data(), 128, plain.data(), 16, 2, out.data(), 16), -1);
    EXPECT_TRUE(log.has("the input buf is too short, the outDataLen:16, encLen:32.\n"));
    EXPECT_EQ(Halvik_AesCBCEncode(key.data(), 128, plain.data(), 16, iv.data(), 16, 1, out.data(), 16), -1);
    EXPECT_TRUE(log.has("the encode out buf is too short, the outDataLen:16, encLen:32\n"));
}

TEST(Base64, encodesAndCountsTheTerminator)
{
    struct Case
    {
        const char *plain;
        const char *text;
    };
    const Case cases[] = { { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" }, { "foobar", "Zm9vYmFy" },
        { "\xff\xfe", "//4=" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plain);
        const int len = static_cast<int>(std::strlen(c.plain));
        std::string out(static_cast<size_t>(Halvik_Base64EncodeSize(len)), '#');
        EXPECT_EQ(Halvik_Base64EncodeSize(len), (len + 2) / 3 * 4 + 1);
        const int written = Halvik_Base64Encode(&out[0], reinterpret_cast<const unsigned char *>(c.plain), len);
        EXPECT_EQ(written, static_cast<int>(std::strlen(c.text)) + 1);
        EXPECT_STREQ(out.c_str(), c.text);
    }
}

TEST(Base64, decodesTheLeadingAlphabetCharacters)
{
    struct Case
    {
        const char *text;
        std::string plain;
        int size;
    };
    const Case cases[] = {
        { "QQ==", "A", 4 },
        { "QQ", "A", 4 },
        { "Zm9vYmFy", "foobar", 7 },
        { "Zm9v\nYmFy", "foo", 4 },
        { "Zm9vY", "foo", 7 }, // a single leftover character gives nothing
        { "Zm9vYm", "foob", 7 },
        { "", "", 1 },
        { "=QQ", "", 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Halvik_Base64DecodeSize(c.text), c.size);
        Bytes out(static_cast<size_t>(Halvik_Base64DecodeSize(c.text)), 0xEE);
        const int n = Halvik_Base64Decode(out.data(), c.text);
        ASSERT_EQ(n, static_cast<int>(c.plain.size()));
        EXPECT_EQ(std::string(out.begin(), out.begin() + n), c.plain);
        EXPECT_EQ(out[static_cast<size_t>(n)], 0);
    }
}

TEST(BaseString, encodesUpperCaseAndDecodesLeniently)
{
    const Bytes data = { 0x00, 0x1f, 0xa0, 0xff };
    char *text = nullptr;
    ASSERT_EQ(Halvik_BaseStringEncode(data.data(), 4, &text), 8);
    EXPECT_STREQ(text, "001FA0FF");
    std::free(text);

    char lower[9] = {};
    EXPECT_EQ(Halvik_BytesToHex(data.data(), 4, 0, lower), 8);
    EXPECT_STREQ(lower, "001fa0ff");

    struct Case
    {
        const char *text;
        int result;
        const char *hex;
    };
    const Case cases[] = {
        { "001fA0fF", 4, "001fa0ff" },
        { "ABC", 1, "ab" }, // odd last character dropped
        { "zz", 1, "00" }, // non-digits count as 0
        { "A", -1, "" }, // nothing to decode
        { "", -1, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        unsigned char *out = nullptr;
        const int n = Halvik_BaseStringDecode(c.text, &out);
        EXPECT_EQ(n, c.result);
        if (n > 0)
            EXPECT_EQ(toHex(out, static_cast<size_t>(n)), c.hex);
        else
            EXPECT_EQ(out, nullptr);
        std::free(out);
    }
}

class RsaPrimitives : public ::testing::Test
{
protected:
    static EVP_PKEY *privateKey() { return rsaKey2048().key.get(); }
};

TEST_F(RsaPrimitives, encryptsInChunksBothPaddingsAndDecryptsBack)
{
    Bytes plain(300);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<unsigned char>(i * 7);
    Pkey pub = rsaKey2048().publicKey();
    for (int padding : { 1, 2 }) {
        SCOPED_TRACE(padding);
        unsigned char *enc = nullptr;
        ASSERT_EQ(Halvik_RsaEncode(pub.get(), plain.data(), 300, padding, &enc), 512);
        unsigned char *dec = nullptr;
        ASSERT_EQ(Halvik_RsaPrivateDecode(privateKey(), enc, 512, padding, &dec), 300);
        EXPECT_EQ(toHex(dec, 300), toHex(plain));
        std::free(dec);

        // OpenSSL alone decrypts the first block: the chunk is 245 bytes with PKCS#1, 214 with OAEP.
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(privateKey(), nullptr);
        ASSERT_EQ(EVP_PKEY_decrypt_init(ctx), 1);
        EVP_PKEY_CTX_set_rsa_padding(ctx, padding == 1 ? RSA_PKCS1_PADDING : RSA_PKCS1_OAEP_PADDING);
        Bytes first(256);
        size_t firstLen = first.size();
        ASSERT_EQ(EVP_PKEY_decrypt(ctx, first.data(), &firstLen, enc, 256), 1);
        EVP_PKEY_CTX_free(ctx);
        EXPECT_EQ(firstLen, padding == 1 ? 245u : 214u);
        EXPECT_EQ(toHex(first.data(), firstLen), toHex(plain.data(), firstLen));
        std::free(enc);
    }
}

TEST_F(RsaPrimitives, publicDecodeReadsRawPrivateSignatures)
{
    const Bytes data = toBytes("raw data signed without a digest");
    unsigned char *sig = nullptr;
    ASSERT_EQ(Halvik_Rsa_Sign(privateKey(), data.data(), static_cast<unsigned int>(data.size()), 1, 0, &sig), 256);
    Pkey pub = rsaKey2048().publicKey();
    unsigned char *recovered = nullptr;
    ASSERT_EQ(Halvik_RsaPublicDecode(pub.get(), sig, 256, 1, &recovered), static_cast<int>(data.size()));
    EXPECT_EQ(toHex(recovered, data.size()), toHex(data));
    std::free(recovered);
    std::free(sig);

    LogRecorder log;
    unsigned char *out = nullptr;
    EXPECT_EQ(Halvik_RsaPublicDecode(pub.get(), data.data(), 256, 2, &out), -1);
    EXPECT_TRUE(log.has("padding type is invalid for public decode, padding: OAEP\n"));
    EXPECT_EQ(Halvik_RsaPrivateDecode(privateKey(), data.data(), 255, 1, &out), -1);
    EXPECT_TRUE(log.has("the rsa is invalid or flen is invalid, flen:255, rsaSize:256.\n"));
    EXPECT_EQ(out, nullptr);
}

TEST_F(RsaPrimitives, everyHashCodeSignsAndVerifiesAsOpenSslDoes)
{
    const Bytes data = toBytes("message to sign");
    const EVP_MD *mds[] = { nullptr, EVP_md5(), EVP_sha1(), EVP_sha256(), EVP_sha512() };
    Pkey pub = rsaKey2048().publicKey();
    for (int hash = 0; hash <= 4; ++hash) {
        SCOPED_TRACE(hash);
        unsigned char *sig = nullptr;
        const int len
            = Halvik_Rsa_Sign(privateKey(), data.data(), static_cast<unsigned int>(data.size()), 1, hash, &sig);
        ASSERT_EQ(len, 256);
        EXPECT_EQ(
            Halvik_Rsa_Verify(pub.get(), data.data(), static_cast<unsigned int>(data.size()), sig, 256, 1, hash), 0);
        if (mds[hash]) {
            EVP_MD_CTX *ctx = EVP_MD_CTX_new();
            ASSERT_EQ(EVP_DigestVerifyInit(ctx, nullptr, mds[hash], nullptr, pub.get()), 1);
            EXPECT_EQ(EVP_DigestVerify(ctx, sig, 256, data.data(), data.size()), 1);
            EVP_MD_CTX_free(ctx);
        }
        Bytes tampered = data;
        tampered[0] ^= 1;
        EXPECT_EQ(Halvik_Rsa_Verify(
                      pub.get(), tampered.data(), static_cast<unsigned int>(tampered.size()), sig, 256, 1, hash),
            -1);
        std::free(sig);
    }
    LogRecorder log;
    unsigned char *sig = nullptr;
    EXPECT_EQ(Halvik_Rsa_Sign(privateKey(), data.data(), 4, 1, 5, &sig), -1);
    EXPECT_TRUE(log.has("hash is not support, hash:5\n"));
    EXPECT_TRUE(log.has("get hash info fail, hash:5\n"));
    EXPECT_EQ(Halvik_Rsa_Sign(privateKey(), data.data(), 4, 2, 3, &sig), -1);
    std::free(sig);
}

TEST_F(RsaPrimitives, a512BitKeyIsRefusedEverywhere)
{
    EVP_PKEY *small = rsaKey512().key.get();
    const Bytes data(64, 1);
    unsigned char *out = nullptr;
    LogRecorder log;
    EXPECT_EQ(Halvik_RsaEncode(small, data.data(), 10, 1, &out), -1);
    EXPECT_TRUE(log.has("get RSA size failed. size:64\n"));
    EXPECT_EQ(Halvik_RsaPrivateDecode(small, data.data(), 64, 1, &out), -1);
    EXPECT_EQ(Halvik_RsaPublicDecode(small, data.data(), 64, 1, &out), -1);
    EXPECT_TRUE(log.has("the rsa is invalid or flen is invalid, flen:64, rsaSize:64.\n"));
    EXPECT_EQ(Halvik_Rsa_Sign(small, data.data(), 10, 1, 3, &out), -1);
    EXPECT_EQ(Halvik_Rsa_Verify(small, data.data(), 10, data.data(), 64, 1, 3), -1);
    EXPECT_TRUE(log.has("the public key rsaSize is not safe, rsaSize:64\n"));
    EXPECT_EQ(out, nullptr);
}

TEST_F(RsaPrimitives, readsKeysInEveryForm)
{
    TempProgramFolder folder;
    const TestRsaKey &k = rsaKey2048();
    const std::string dir = folder.path().toStdString();
    struct Case
    {
        const char *name;
        std::string contents;
        int keyType;
        std::string password;
        bool ok;
        bool hasPrivate;
    };
    const std::string longPassword(65, 'p');
    const Case cases[] = {
        { "PKCS#8 private", k.privatePkcs8Pem, 1, "", true, true },
        { "traditional private", k.privateRsaPem, 1, "", true, true },
        { "encrypted PKCS#8 private", k.encryptedPrivatePem("secret pw"), 1, "secret pw", true, true },
        { "encrypted private with a wrong password", k.encryptedPrivatePem("secret pw"), 1, "other", false, false },
        { "encrypted private without password", k.encryptedPrivatePem("secret pw"), 1, "", false, false },
        { "password over 64 bytes counts as none", k.encryptedPrivatePem(longPassword), 1, longPassword, false, false },
        { "password of 64 bytes", k.encryptedPrivatePem(longPassword.substr(1)), 1, longPassword.substr(1), true,
            true },
        { "certificate", k.certificatePem, 0, "", true, false },
        { "SubjectPublicKeyInfo", k.publicSpkiPem, 2, "", true, false },
        { "PKCS#1 public", k.publicPkcs1Pem, 2, "", true, false },
        { "N/E text", k.neText, 2, "", true, false },
        { "garbage as private", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n", 1, "", false, false },
        { "garbage as certificate", "not a certificate", 0, "", false, false },
        { "garbage as public", "\x01\x02\x03", 2, "", false, false },
        { "public key asked as certificate", k.publicSpkiPem, 0, "", false, false },
        { "N/E with an empty modulus", "N:,E:010001", 2, "", false, false },
        { "N/E with an empty exponent", "N:" + k.neText.substr(2, 10) + ",E:", 2, "", false, false },
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EVP_PKEY *fromBuffer = nullptr;
        EXPECT_EQ(Halvik_RsaKeyReadBuf(c.contents.data(), static_cast<int>(c.contents.size()), &fromBuffer, c.keyType,
                      c.password.c_str(), static_cast<int>(c.password.size())),
            c.ok ? 0 : -1);
        const std::string path = writeFile(dir + "/key" + std::to_string(index++), c.contents);
        EVP_PKEY *fromFile = nullptr;
        EXPECT_EQ(Halvik_RsaKeyRead(
                      path.c_str(), &fromFile, c.keyType, c.password.c_str(), static_cast<int>(c.password.size())),
            c.ok ? 0 : -1);
        if (c.ok) {
            ASSERT_NE(fromBuffer, nullptr);
            EXPECT_EQ(EVP_PKEY_eq(fromBuffer, k.key.get()), 1);
            unsigned char *d = nullptr;
            EXPECT_EQ(Halvik_RsaGetD(fromBuffer, &d) > 0, c.hasPrivate);
            std::free(d);
        } else {
            EXPECT_EQ(fromBuffer, nullptr);
            EXPECT_EQ(fromFile, nullptr);
        }
        EVP_PKEY_free(fromBuffer);
        EVP_PKEY_free(fromFile);
    }
}

TEST_F(RsaPrimitives, refusesCertificatesWithoutAnRsaKeyAndMissingFiles)
{
    // The shared test authority's certificate carries an EC key.
    TestCertificateAuthority authority;
    const QByteArray pem = authority.certificatePem();
    LogRecorder log;
    EVP_PKEY *key = nullptr;
    EXPECT_EQ(Halvik_RsaKeyReadBuf(pem.constData(), pem.size(), &key, 0, nullptr, 0), -1);
    EXPECT_TRUE(log.has("read pub rsa key from evp key failed, errMsg:\n"));

    EXPECT_EQ(Halvik_RsaKeyRead("/nonexistent/halvik.pem", &key, 1, nullptr, 0), -1);
    EXPECT_EQ(Halvik_RsaKeyReadBuf(nullptr, 10, &key, 1, nullptr, 0), -1);
    EXPECT_EQ(Halvik_RsaKeyReadBuf("x", 0, &key, 1, nullptr, 0), -1);
    EXPECT_EQ(key, nullptr);
}

TEST_F(RsaPrimitives, numbersOfTheKeyMatchTheNeText)
{
    unsigned char *n = nullptr;
    unsigned char *e = nullptr;
    ASSERT_EQ(Halvik_RsaGetN(privateKey(), &n), 256);
    ASSERT_EQ(Halvik_RsaGetE(privateKey(), &e), 3);
    std::string expected = "N:" + toHex(n, 256) + ",E:" + toHex(e, 3);
    for (char &c : expected)
        c = static_cast<char>(toupper(c));
    EXPECT_EQ(expected, rsaKey2048().neText);
    std::free(n);
    std::free(e);

    EVP_PKEY *fromNe = nullptr;
    ASSERT_EQ(Halvik_GetPublicKeyByNE(rsaKey2048().neText.c_str(), &fromNe), 0);
    EXPECT_EQ(EVP_PKEY_eq(fromNe, privateKey()), 1);
    EVP_PKEY_free(fromNe);

    struct Case
    {
        const char *text;
        const char *line;
    };
    const Case bad[] = {
        { "N:ABCD", "The public key is invalid, the strPublic key:N:ABCD.\n" },
        { "X:AB,E:03", "The public key is invalid, the strPublic key:X:AB,E:03.\n" },
        { "N:AB,F:03", "The public key is invalid, the strPublic key:N:AB,F:03.\n" },
        { "N:,E:03", "baseString decode N failed.\n" },
        { "N:ABCD,E:", "baseString decode E failed.\n" },
    };
    for (const Case &c : bad) {
        SCOPED_TRACE(c.text);
        LogRecorder log;
        EVP_PKEY *key = nullptr;
        EXPECT_EQ(Halvik_GetPublicKeyByNE(c.text, &key), -1);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_EQ(key, nullptr);
    }
}

TEST(PasswordCallback, copiesOnlyAFittingPassword)
{
    Halvik_PasswdRecord record = {};
    std::memcpy(record.passwd, "abc", 3);
    record.len = 3;
    char buf[8] = {};
    EXPECT_EQ(Halvik_CipherPasswdCallBack(buf, sizeof buf, 0, &record), 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(Halvik_CipherPasswdCallBack(buf, 2, 0, &record), 0);
    record.len = 0;
    EXPECT_EQ(Halvik_CipherPasswdCallBack(buf, sizeof buf, 0, &record), 0);
    EXPECT_EQ(Halvik_CipherPasswdCallBack(buf, sizeof buf, 0, nullptr), 0);
}

} // namespace
