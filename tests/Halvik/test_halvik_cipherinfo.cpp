// The cipher-info layer and its C interface: AES options, keyed and salted AES, RSA under
// records and N/E texts, the description for peers, streaming AES and key wrap.

#include "HalvikTestKeys.h"

#include "BaseApp/BaseCoding.h"
#include "BaseApp/Crypto.h"
#include "Cipher/CipherExport.h"
#include "Cipher/CipherImpl.h"
#include "Cipher/CipherImplInternal.h"

#include <Brask/Sim.h>
#include <TempProgramFolder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using Tarvex::Brask::Sim::LogRecorder;

namespace {

struct RecordDeleter
{
    void operator()(Halvik_CipherInfo *info) const { Halvik_DestroyCipherInfo(info); }
};
using Record = std::unique_ptr<Halvik_CipherInfo, RecordDeleter>;

Record recordWithKeys()
{
    Record info(Halvik_CreateCipherInfoInner());
    const TestRsaKey &k = rsaKey2048();
    EXPECT_EQ(Halvik_RsaReadBuf_Inner(
                  info.get(), k.privatePkcs8Pem.data(), static_cast<int>(k.privatePkcs8Pem.size()), 1, nullptr, 0),
        0);
    EXPECT_EQ(Halvik_RsaReadBuf_Inner(
                  info.get(), k.certificatePem.data(), static_cast<int>(k.certificatePem.size()), 0, nullptr, 0),
        0);
    info->rsaPadding = 1;
    return info;
}

// OpenSSL's AES-256-CBC with PKCS#7 padding.
Bytes opensslCbc(const Bytes &key, const Bytes &iv, const Bytes &plain)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    Bytes out(plain.size() + 16);
    int len = 0, tail = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    EVP_EncryptUpdate(ctx, out.data(), &len, plain.data(), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + len, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(len + tail));
    return out;
}

// A salt: the AES key encrypted to the record's public key, as a base string.
std::string saltFor(const Bytes &aesKey, int rsaPadding = 1)
{
    Pkey pub = rsaKey2048().publicKey();
    unsigned char *wrapped = nullptr;
    const int len
        = Halvik_RsaEncode(pub.get(), aesKey.data(), static_cast<unsigned int>(aesKey.size()), rsaPadding, &wrapped);
    char *text = nullptr;
    Halvik_BaseStringEncode(wrapped, static_cast<unsigned int>(len), &text);
    std::string salt(text);
    std::free(wrapped);
    std::free(text);
    return salt;
}

TEST(CipherInfo, aesOptionsChangeOnlyWhenAllAreValid)
{
    Record info(Halvik_CreateCipherInfoInner());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bits, 256);
    EXPECT_STREQ(info->mode, "CBC");
    EXPECT_EQ(info->padding, 2);
    EXPECT_EQ(info->ivLen, 16);
    EXPECT_EQ(info->rsaPadding, 0);
    const Bytes defaultIv(info->iv, info->iv + 16);

    ASSERT_EQ(Halvik_ResetAesOption(info.get(), nullptr, 128, nullptr, 0, 1), 0);
    EXPECT_EQ(info->bits, 128);
    EXPECT_EQ(info->padding, 1);
    EXPECT_STREQ(info->mode, "CBC");
    EXPECT_EQ(Bytes(info->iv, info->iv + 16), defaultIv);

    const Bytes iv(16, 9);
    struct Case
    {
        const char *name;
        const char *mode;
        int bits;
        const unsigned char *iv;
        int ivLen;
        int padding;
    };
    const Case bad[] = {
        { "lower-case mode", "ecb", 256, nullptr, 0, 2 },
        { "unknown mode", "CTR", 256, nullptr, 0, 2 },
        { "bits 512", "ECB", 512, nullptr, 0, 2 },
        { "IV of 8 bytes", "ECB", 256, iv.data(), 8, 2 },
        { "padding 0", "ECB", 256, nullptr, 0, 0 },
        { "padding 4", "ECB", 256, nullptr, 0, 4 },
    };
    for (const Case &c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Halvik_ResetAesOption(info.get(), c.mode, c.bits, c.iv, c.ivLen, c.padding), -1);
        EXPECT_EQ(info->bits, 128);
        EXPECT_STREQ(info->mode, "CBC");
        EXPECT_EQ(info->padding, 1);
    }
    EXPECT_EQ(Halvik_ResetAesOption(nullptr, "ECB", 256, nullptr, 0, 2), -1);
    ASSERT_EQ(Halvik_ResetAesOption(info.get(), "OFB", 192, iv.data(), 16, 3), 0);
    EXPECT_STREQ(info->mode, "OFB");
    EXPECT_EQ(Bytes(info->iv, info->iv + 16), iv);
}

TEST(CipherInfo, keyedAesUsesTheRecordOptionsAndKeepsItsIv)
{
    Record info(Halvik_CreateCipherInfoInner());
    const Bytes iv = fromHex("000102030405060708090a0b0c0d0e0f");
    ASSERT_EQ(Halvik_ResetAesOption(info.get(), "CBC", 256, iv.data(), 16, 2), 0);
    const Bytes key(32, 0x5a), plain = toBytes("keyed data under the record's options");
    Bytes first(plain.size() + 16), second(plain.size() + 16);
    const int len = Halvik_AesEncryptWithKey(info.get(), plain.data(), static_cast<unsigned int>(plain.size()),
        key.data(), 32, first.data(), static_cast<unsigned int>(first.size()));
    ASSERT_EQ(len, 48);
    first.resize(48);
    EXPECT_EQ(toHex(first), toHex(opensslCbc(key, iv, plain)));
    ASSERT_EQ(Halvik_AesEncryptWithKey(info.get(), plain.data(), static_cast<unsigned int>(plain.size()), key.data(),
                  32, second.data(), static_cast<unsigned int>(second.size())),
        48);
    second.resize(48);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Bytes(info->iv, info->iv + 16), iv);

    Bytes back(64);
    ASSERT_EQ(Halvik_AesDecryptWithKey(info.get(), first.data(), 48, key.data(), 32, back.data(), 64),
        static_cast<int>(plain.size()));
    EXPECT_EQ(std::string(back.begin(), back.begin() + static_cast<long>(plain.size())),
        std::string(plain.begin(), plain.end()));

    LogRecorder log;
    EXPECT_EQ(Halvik_AesEncryptWithKey(info.get(), plain.data(), 10, key.data(), 16, back.data(), 64), -1);
    // A record without keys has no RSA to offer.
    unsigned char *out = nullptr;
    EXPECT_EQ(Halvik_RsaDecrypt(info.get(), plain.data(), 10, &out), -1);
    EXPECT_EQ(Halvik_RsaSign(info.get(), plain.data(), 10, 1, 3, &out), -1);
    EXPECT_EQ(Halvik_AesDecryptWithSalt(info.get(), first.data(), 48, "00AA", 1, back.data(), 64), -1);
    char name[8], pub[1024], list[16];
    EXPECT_EQ(Halvik_GetEncryptInfo(info.get(), name, 8, pub, 1024, list, 16), -1);
    EXPECT_EQ(out, nullptr);
}

TEST(CipherInfo, saltedAesExtendsShortKeysWithZeros)
{
    Record info = recordWithKeys();
    const Bytes shortKey(16, 0x33);
    Bytes fullKey = shortKey;
    fullKey.resize(32, 0);
    const Bytes plain = toBytes("salted plaintext");
    for (int rsaPadding : { 1, 2 }) {
        SCOPED_TRACE(rsaPadding);
        const std::string salt = saltFor(shortKey, rsaPadding);
        Bytes salted(64), keyed(64);
        const int len = Halvik_AesEncryptWithSalt(info.get(), plain.data(), static_cast<unsigned int>(plain.size()),
            salt.c_str(), rsaPadding, salted.data(), 64);
        ASSERT_EQ(len, 32);
        ASSERT_EQ(Halvik_AesEncryptWithKey(info.get(), plain.data(), static_cast<unsigned int>(plain.size()),
                      fullKey.data(), 32, keyed.data(), 64),
            32);
        EXPECT_EQ(salted, keyed);
        Bytes back(64);
        ASSERT_EQ(Halvik_AesDecryptWithSalt(info.get(), salted.data(), 32, salt.c_str(), rsaPadding, back.data(), 64),
            static_cast<int>(plain.size()));
    }
    LogRecorder log;
    Bytes out(64);
    const std::string longSalt = saltFor(Bytes(40, 1));
    EXPECT_EQ(Halvik_AesEncryptWithSalt(info.get(), plain.data(), 16, longSalt.c_str(), 1, out.data(), 64), -1);
    EXPECT_TRUE(log.has("decode salt key length is invalid, the len:40.\n"));
    EXPECT_EQ(Halvik_AesDecryptWithSalt(info.get(), out.data(), 32, longSalt.c_str(), 1, out.data(), 64), -1);
    EXPECT_TRUE(log.has("decode salt key length is invaild, the len:40\n"));
    // A salt that does not decode is logged by its length only: a salt is a wrapped session key.
    EXPECT_EQ(Halvik_AesDecryptWithSalt(info.get(), out.data(), 32, "Z", 1, out.data(), 64), -1);
    EXPECT_TRUE(log.has("decode failed. salt length:1\n"));
    EXPECT_EQ(log.allText().find("salt:"), std::string::npos);
    // A salt for another key pair does not unwrap.
    EXPECT_EQ(
        Halvik_AesDecryptWithSalt(info.get(), out.data(), 32, std::string(512, 'A').c_str(), 1, out.data(), 64), -1);
    EXPECT_TRUE(log.has("decode salt failed.\n"));
}

TEST(CipherInfo, publicKeyTextForPeers)
{
    Record info = recordWithKeys();
    char name[4], list[9];
    std::string pub(524, '\0');
    ASSERT_EQ(Halvik_GetEncryptInfo(info.get(), name, 4, &pub[0], 524, list, 9), 0);
    EXPECT_STREQ(name, "RSA");
    EXPECT_STREQ(list, "AES\tRPAC");
    EXPECT_EQ(std::strlen(pub.c_str()), 523u);
    EXPECT_EQ(std::string(pub.c_str()), rsaKey2048().neText);

    LogRecorder log;
    EXPECT_EQ(Halvik_GetEncryptInfo(info.get(), name, 4, &pub[0], 523, list, 9), -1);
    EXPECT_TRUE(log.has("buf is too small, the need Len:523.\n"));
    EXPECT_EQ(Halvik_GetEncryptInfo(info.get(), name, 3, &pub[0], 524, list, 9), -1);
    EXPECT_EQ(Halvik_GetEncryptInfo(info.get(), name, 4, &pub[0], 524, list, 8), -1);
}

TEST(CipherInfo, neOperationsAgreeWithTheRecordsKeys)
{
    Record info = recordWithKeys();
    const std::string &ne = rsaKey2048().neText;
    const Bytes plain = toBytes("for the private key only");
    unsigned char *cipher = nullptr;
    ASSERT_EQ(
        Halvik_RsaEncrypt_Inner(ne.c_str(), plain.data(), static_cast<unsigned int>(plain.size()), 1, &cipher), 256);
    unsigned char *back = nullptr;
    ASSERT_EQ(Halvik_RsaDecrypt(info.get(), cipher, 256, &back), static_cast<int>(plain.size()));
    EXPECT_EQ(toHex(back, plain.size()), toHex(plain));
    std::free(back);
    std::free(cipher);

    unsigned char *sig = nullptr;
    ASSERT_EQ(Halvik_RsaSign(info.get(), plain.data(), static_cast<unsigned int>(plain.size()), 1, 0, &sig), 256);
    EXPECT_EQ(
        Halvik_RsaVerify_Inner(ne.c_str(), plain.data(), static_cast<unsigned int>(plain.size()), sig, 256, 1, 0), 0);
    unsigned char *recovered = nullptr;
    ASSERT_EQ(Halvik_RsaPublicKeyDecrypt_Inner(ne.c_str(), sig, 256, 1, &recovered), static_cast<int>(plain.size()));
    std::free(recovered);
    std::free(sig);

    LogRecorder log;
    EXPECT_EQ(Halvik_RsaEncrypt_Inner("N:00,E:", plain.data(), 4, 1, &cipher), -1);
    EXPECT_TRUE(log.has("get public rsa key fail\n"));
}

TEST(CipherInfo, aFailedKeyReadLeavesTheRecordWithoutThatKey)
{
    Record info = recordWithKeys();
    LogRecorder log;
    EXPECT_EQ(Halvik_RsaReadBuf_Inner(info.get(), "garbage", 7, 1, nullptr, 0), -1);
    EXPECT_TRUE(log.has("read file failed.\n"));
    EXPECT_EQ(info->privateKey, nullptr);
    EXPECT_NE(info->publicKey, nullptr);
    EXPECT_EQ(Halvik_RsaReadFile_Inner(info.get(), "/nonexistent/cert.pem", 0, nullptr, 0), -1);
    EXPECT_EQ(info->publicKey, nullptr);
    EXPECT_EQ(Halvik_RsaReadBuf_Inner(nullptr, "x", 1, 1, nullptr, 0), -1);
}

TEST(CipherInfo, createsRecordsFromKeyFiles)
{
    TempProgramFolder folder;
    const std::string dir = folder.path().toStdString();
    const TestRsaKey &k = rsaKey2048();
    const std::string cert = writeFile(dir + "/cert.pem", k.certificatePem);
    const std::string key = writeFile(dir + "/key.pem", k.encryptedPrivatePem("file password"));
    Record both(Halvik_CreateCipherInfo(cert.c_str(), key.c_str(), "file password", 13));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->rsaPadding, 1);
    EXPECT_NE(both->publicKey, nullptr);
    EXPECT_NE(both->privateKey, nullptr);
    Record none(Halvik_CreateCipherInfo(nullptr, nullptr, nullptr, 0));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->publicKey, nullptr);
    LogRecorder log;
    EXPECT_EQ(Halvik_CreateCipherInfo(cert.c_str(), key.c_str(), "wrong", 5), nullptr);
    EXPECT_TRUE(log.has("read privkey failed.\n"));
    EXPECT_EQ(Halvik_CreateCipherInfo(key.c_str(), nullptr, nullptr, 0), nullptr);
    EXPECT_TRUE(log.has("read publicKey failed.\n"));
}

TEST(CipherInfo, streamingMatchesKeyedAesAndRefusesZeroPadding)
{
    Record info(Halvik_CreateCipherInfoInner());
    const Bytes key(32, 7), plain = toBytes("streamed in three unequal pieces of data");
    Bytes keyed(64);
    const int keyedLen = Halvik_AesEncryptWithKey(
        info.get(), plain.data(), static_cast<unsigned int>(plain.size()), key.data(), 32, keyed.data(), 64);
    ASSERT_GT(keyedLen, 0);
    Bytes streamed(128);
    int total = 0;
    ASSERT_EQ(Halvik_AesCipherInitImp_Inner(info.get(), 1, key.data(), 32), 0);
    for (size_t offset : { 0u, 5u, 22u }) {
        const size_t end = offset == 22 ? plain.size() : offset == 0 ? 5 : 22;
        const int n = Halvik_AesCipherUpdateImp_Inner(info.get(), plain.data() + offset,
            static_cast<unsigned int>(end - offset), streamed.data() + total,
            static_cast<unsigned int>(streamed.size() - total));
        ASSERT_GE(n, 0);
        total += n;
    }
    const int tail = Halvik_AesCipherFinalImp_Inner(
        info.get(), streamed.data() + total, static_cast<unsigned int>(streamed.size() - total));
    ASSERT_GE(tail, 0);
    total += tail;
    EXPECT_EQ(toHex(streamed.data(), static_cast<size_t>(total)), toHex(keyed.data(), static_cast<size_t>(keyedLen)));

    LogRecorder log;
    EXPECT_EQ(Halvik_AesCipherInitImp_Inner(info.get(), 1, key.data(), 16), -1);
    EXPECT_TRUE(log.hasPrefix("EVP CipherInit key len failed, errMsg:"));
    ASSERT_EQ(Halvik_ResetAesOption(info.get(), nullptr, 256, nullptr, 0, 1), 0);
    EXPECT_EQ(Halvik_AesCipherInitImp_Inner(info.get(), 1, key.data(), 32), -1);
    EXPECT_TRUE(log.has("not support padding, padding:1\n"));

    for (const char *mode : { "ECB", "CBC" }) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(Halvik_ResetAesOption(info.get(), mode, 256, nullptr, 0, 3), 0);
        ASSERT_EQ(Halvik_AesCipherInitImp_Inner(info.get(), 1, key.data(), 32), 0);
        Bytes out(64);
        ASSERT_GE(Halvik_AesCipherUpdateImp_Inner(info.get(), plain.data(), 20, out.data(), 64), 0);
        EXPECT_EQ(Halvik_AesCipherFinalImp_Inner(info.get(), out.data(), 64), -1);
    }
    Bytes out(64);
    EXPECT_EQ(Halvik_AesCipherUpdateImp_Inner(info.get(), plain.data(), 20, out.data(), 35), -1);
    EXPECT_EQ(Halvik_AesCipherFinalImp_Inner(info.get(), out.data(), 15), -1);
}

TEST(KeyWrap, rfc3394AndItsLengths)
{
    // RFC 3394, 4.1: 128 bits of key data with a 128-bit KEK
    const Bytes kek = fromHex("000102030405060708090A0B0C0D0E0F");
    const Bytes keyData = fromHex("00112233445566778899AABBCCDDEEFF");
    Bytes wrapped(24);
    ASSERT_EQ(Halvik_WrapKeyImp_Inner(1, kek.data(), 16, keyData.data(), 16, wrapped.data(), 24), 24);
    EXPECT_EQ(toHex(wrapped), "1fa68b0a8112b447aef34bd8fb5a7b829d3e862371d2cfe5");
    Bytes unwrapped(16);
    ASSERT_EQ(Halvik_WrapKey(0, kek.data(), 16, wrapped.data(), 24, unwrapped.data(), 16), 16);
    EXPECT_EQ(unwrapped, keyData);

    LogRecorder log;
    wrapped[5] ^= 1;
    EXPECT_EQ(Halvik_WrapKeyImp_Inner(0, kek.data(), 16, wrapped.data(), 24, unwrapped.data(), 16), -1);
    EXPECT_TRUE(log.hasPrefix("unwrap key failed, errMsg:"));
    const Bytes twenty(20, 1);
    Bytes out(40);
    EXPECT_EQ(Halvik_WrapKeyImp_Inner(1, kek.data(), 16, twenty.data(), 20, out.data(), 40), -1);
    EXPECT_EQ(Halvik_WrapKeyImp_Inner(1, kek.data(), 16, keyData.data(), 16, out.data(), 23), -1);
    EXPECT_EQ(Halvik_WrapKeyImp_Inner(1, kek.data(), 20, keyData.data(), 16, out.data(), 24), -1);
    EXPECT_EQ(log.countPrefix("wrap param invalid"), 3u);
}

TEST(CipherExport, handlesWrapTheLayer)
{
    LogRecorder log;
    EXPECT_EQ(Halvik_SetAesOption(nullptr, 3, 256, nullptr, 0, 2), nullptr);
    EXPECT_TRUE(log.has("cipherMode is undefined. mode:3\n"));
    Halvik_CipherHandle *aes = Halvik_SetAesOption(nullptr, HALVIK_AES_MODE_ECB, 128, nullptr, 0, 2);
    ASSERT_NE(aes, nullptr);
    EXPECT_EQ(Halvik_SetAesOption(aes, HALVIK_AES_MODE_CBC, 100, nullptr, 0, 2), nullptr);
    EXPECT_TRUE(log.has("reset aes option failed.\n"));

    const Bytes key(16, 1), plain = toBytes("through the C interface");
    unsigned char *cipher = nullptr;
    const int len
        = Halvik_AesEncrypt(aes, plain.data(), static_cast<unsigned int>(plain.size()), key.data(), 16, &cipher);
    ASSERT_EQ(len, 32);
    unsigned char *back = nullptr;
    ASSERT_EQ(Halvik_AesDecrypt(aes, cipher, 32, key.data(), 16, &back), static_cast<int>(plain.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(back), plain.size()), std::string(plain.begin(), plain.end()));
    std::free(back);
    back = reinterpret_cast<unsigned char *>(0x1);
    EXPECT_EQ(Halvik_AesDecrypt(aes, cipher, 32, key.data(), 8, &back), -1);
    EXPECT_EQ(back, nullptr);
    std::free(cipher);
    Halvik_DestroyAesCipher(aes);
    EXPECT_EQ(Halvik_AesEncrypt1(nullptr, plain.data(), 4, key.data(), 16, back, 0), -1);
    EXPECT_TRUE(log.has("the handle is null.\n"));

    Halvik_CipherHandle *rsa = Halvik_CreateRsaCipher();
    const TestRsaKey &k = rsaKey2048();
    ASSERT_EQ(
        Halvik_SetKeyData(rsa, 1, k.privateRsaPem.data(), static_cast<int>(k.privateRsaPem.size()), nullptr, 0), 0);
    ASSERT_EQ(Halvik_SetCertData(rsa, k.certificatePem.data(), static_cast<int>(k.certificatePem.size())), 0);
    std::string pub(600, '\0');
    ASSERT_EQ(Halvik_GetPublicKeyInfo(rsa, 600, &pub[0]), 0);
    EXPECT_EQ(std::string(pub.c_str()), k.neText);

    unsigned char *enc = nullptr;
    ASSERT_EQ(Halvik_RsaPubEncrypt(k.neText.c_str(), plain.data(), static_cast<unsigned int>(plain.size()), &enc), 256);
    unsigned char *dec = nullptr;
    ASSERT_EQ(Halvik_RsaPriDecrypt(rsa, enc, 256, &dec), static_cast<int>(plain.size()));
    std::free(dec);
    std::free(enc);
    ASSERT_EQ(Halvik_RsaPubEncryptEx(rsa, plain.data(), static_cast<unsigned int>(plain.size()), &enc), 256);
    std::free(enc);

    unsigned char *sig = nullptr;
    ASSERT_EQ(Halvik_RsaSignMessage(rsa, plain.data(), static_cast<unsigned int>(plain.size()), 3, &sig), 256);
    EXPECT_EQ(
        Halvik_RsaPubVerify(k.neText.c_str(), plain.data(), static_cast<unsigned int>(plain.size()), sig, 256, 3), 0);
    std::free(sig);

    // RSA results stay untouched on failure.
    unsigned char *untouched = reinterpret_cast<unsigned char *>(0x1);
    EXPECT_EQ(Halvik_RsaPriDecrypt(rsa, plain.data(), 10, &untouched), -1);
    EXPECT_EQ(Halvik_RsaPubEncrypt("N:,E:", plain.data(), 10, &untouched), -1);
    EXPECT_EQ(Halvik_RsaSignMessage(rsa, plain.data(), 10, 9, &untouched), -1);
    EXPECT_EQ(untouched, reinterpret_cast<unsigned char *>(0x1));
    EXPECT_EQ(Halvik_RsaSetPadding(nullptr, 1), -1);
    Halvik_DestroyRsaCipher(rsa);

    EXPECT_EQ(Halvik_CreateRc4Cipher(), nullptr);
    EXPECT_EQ(Halvik_Rc4CipherInit(nullptr), -1);
    EXPECT_TRUE(log.has("rc4 is cut out, compile with SUPPORT_RC4=1 if wanted\n"));
}

} // namespace
