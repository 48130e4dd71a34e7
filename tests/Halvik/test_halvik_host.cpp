// A host's view of libHalvik.so: it loads the library, reaches the cipher and the cipher manager
// only through the component framework's lookup, and checks the key files on its own.

#include "HalvikTestKeys.h"

#include "Cipher/ICipher.h"
#include "CipherManager/ICipherManager.h"

#include <Brask/CComponentHelper.h>
#include <Brask/Error.h>
#include <Brask/IClient.h>
#include <Brask/Sim.h>
#include <TempProgramFolder.h>

#include <gtest/gtest.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <set>

using namespace Tarvex;
using Brask::Sim::LogRecorder;

namespace {

// Loads the library on the first call and returns the same handle afterwards. A failed load is
// remembered as well: the static is initialised once, so later calls return null without trying
// again. After UnloadCheck has closed the library the stored handle is stale but still not null,
// so nothing may use it from then on.
void *library()
{
    // RTLD_NOW resolves function references during the load, so an unresolved symbol fails here
    // and not in the middle of a test. RTLD_LOCAL keeps the library's symbols out of the global
    // scope; the tests reach them through the framework's lookup or through dlsym on this handle.
    static void *handle = dlopen(HALVIK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// Unloading the library takes its components out of the registry.
class UnloadCheck : public ::testing::Environment
{
public:
    // GoogleTest tears environments down after the last test, when the fixtures and the Lookup
    // objects inside the tests have been destroyed and have released their components. Closing the
    // library earlier would leave those objects with code that is no longer mapped.
    void TearDown() override
    {
        // Without a loaded library there is nothing to unload; the suite's setup has reported that
        // failure by then.
        if (!library())
            return;
        EXPECT_EQ(dlclose(library()), 0);
        const auto names = Brask::Sim::registeredComponents();
        EXPECT_EQ(std::count(names.begin(), names.end(), "Halvik::Cipher"), 0);
        EXPECT_EQ(std::count(names.begin(), names.end(), "Halvik::CipherManager"), 0);
    }
};
// Runs during static initialisation, because an environment has to be registered before
// RUN_ALL_TESTS. GoogleTest takes ownership of the object and deletes it, so this pointer must not
// be deleted.
const auto *const unloadCheck = ::testing::AddGlobalTestEnvironment(new UnloadCheck);

// The lookup sequence of the framework, released again at the end of the scope.
template <typename Interface> class Lookup
{
public:
    // Goes from component name to factory, from factory to instance, and then hands the client to
    // the instance. Each step can end the sequence early and leave m_instance null, so a failed
    // lookup shows as get() returning null and not as an exception.
    Lookup()
    {
        Component::IFactoryUnknown *found = Component::Detail::CComponentHelper::getComponentFactory(
            Interface::componentName(), Component::ClassID::local, Component::ServerInfo::none, m_client);
        // A dynamic_cast of null gives null, so a component that was not found and a factory of
        // another type both leave through the same return.
        auto *factory = dynamic_cast<typename Interface::IFactory *>(found);
        if (!factory)
            return;
        Component::IUnknown *made = Component::makeComponentInstance(factory->create());
        m_instance = dynamic_cast<Interface *>(made);
        // The destructor releases m_instance only, so an object that was made but does not offer
        // Interface has to be released here, or its reference would leak.
        if (!m_instance) {
            if (made)
                made->release();
            return;
        }
        m_instance->setAsCurrentUser(m_client);
    }
    // The instance goes first because setAsCurrentUser gave it the client; the client's reference
    // is held until the instance has been released. Either pointer may still be null after a
    // lookup that stopped early.
    ~Lookup()
    {
        if (m_instance)
            m_instance->release();
        if (m_client)
            m_client->release();
    }
    // A copy would hold the same two pointers and release both a second time.
    Lookup(const Lookup &) = delete;
    Lookup &operator=(const Lookup &) = delete;

    // Does no null check. A test that wants a failed lookup reported, and not a crash, has to
    // assert on get() first.
    Interface *operator->() const { return m_instance; }
    Interface *get() const { return m_instance; }

private:
    Component::IClient *m_client = nullptr;
    Interface *m_instance = nullptr;
};

using CipherLookup = Lookup<Halvik::ICipher>;
using ManagerLookup = Lookup<Halvik::ICipherManager>;

// Takes the length from the packet and not from a terminator, so zero bytes inside the data are
// kept. An invalid packet gives an empty string, just as an empty one does; tests that care about
// the difference ask valid() themselves.
std::string text(const Memory::CPacket &packet)
{
    return packet.valid() ? std::string(reinterpret_cast<const char *>(packet.getBuffer()), packet.size())
                          : std::string();
}

Bytes bytes(const Memory::CPacket &packet)
{
    return packet.valid() ? Bytes(packet.getBuffer(), packet.getBuffer() + packet.size()) : Bytes();
}

// Gives each test its own temporary folder and a manager configured with two known parts. The
// manager is one object for the whole process, so parts set by one test would still be there in
// the next; SetUp therefore configures it again every time.
class HalvikHost : public ::testing::Test
{
protected:
    // The load has to happen here and not in SetUp: the manager member does its lookup while the
    // fixture object is constructed, which is before SetUp runs but after the suite's setup.
    static void SetUpTestSuite() { ASSERT_NE(library(), nullptr) << dlerror(); }

    void SetUp() override
    {
        // Repeats the suite's check so that a single test stops cleanly as well. The lookup is
        // asserted before the first use of the arrow operator, which would otherwise go through a
        // null pointer.
        ASSERT_NE(library(), nullptr);
        const char *parts[] = { kPart0, kPart1 };
        ASSERT_TRUE(manager.get());
        ASSERT_TRUE(manager->config(parts, 2));
    }

    std::string path(const std::string &name) const { return folder.path().toStdString() + "/" + name; }

    // Index 0 and index 1 get different texts, so a key taken from the wrong index shows up as a
    // mismatch.
    static constexpr const char *kPart0 = "key fixed part of index zero";
    static constexpr const char *kPart1 = "key fixed part of index one";
    TempProgramFolder folder;
    ManagerLookup manager;
};

// Compares the dynamic symbol table with a fixed list. A new export, a lost one or a renamed one
// fails the test, so a deliberate change of the library's C interface has to be made in this list
// too.
TEST_F(HalvikHost, exportsOnlyTheMarkedFunctions)
{
    // The -D option reads the dynamic table, which is what a host can link against, and
    // --defined-only drops the symbols the library merely imports.
    FILE *nm = popen((std::string("nm -D --defined-only '") + HALVIK_LIBRARY + "'").c_str(), "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, nm)) {
        char address[64], type[8], name[900];
        // The widths are one less than the arrays, leaving room for the terminator. Lines that do
        // not have the three fields address, type and name are skipped.
        if (std::sscanf(line, "%63s %7s %899s", address, type, name) == 3)
            names.insert(name);
    }
    EXPECT_EQ(pclose(nm), 0);
    std::set<std::string> cNames;
    for (const std::string &name : names) {
        // C++ names start with _Z in the Itanium mangling, where each part of a name follows its
        // length: Tarvex and Halvik have six letters each, hence 6Tarvex6Halvik. C++ symbols are
        // held to that namespace only, while C names are collected for the exact comparison below.
        if (name.compare(0, 2, "_Z") == 0)
            EXPECT_NE(name.find("6Tarvex6Halvik"), std::string::npos) << name; // the key-service cipher's classes
        else
            cNames.insert(name);
        EXPECT_EQ(name.find("sm4"), std::string::npos) << "SM4 stays internal: " << name;
    }
    const std::set<std::string> expected { "Halvik_PKCS5_PBKDF2", "Halvik_OstrelDecrypt",
        "initHalvikOstrelCipherComponentLibrary", "genrandom", "sm3", "sm3_starts", "sm3_update", "sm3_finish",
        "wc_sm3_compress_ex", "sm3_hmac_starts", "sm3_hmac_update", "sm3_hmac_finish", "sm3_hmac", "sm3kdf", "sm3_file",
        "SM2_Init_ECCParameter", "SM2_Init_ECCParameter_ex", "EncodePublicKey", "DecodePublicKey", "EncodeECCSignature",
        "DecodeECCSignature", "EncodeECCCipher", "DecodeECCCipher", "SM2_Sm3Hash", "SM2_Sm3HashGall",
        "SM2_GenerateKeyPair", "SM2_Sign", "SM2_Verify", "SM2_Encrypt", "SM2_Decrypt", "SM2_Test",
        "SM2_GenKeyComponent1", "SM2_GenKeyComponent2", "SM2_KeyComponent1Sign", "SM2_KeyComponent2Sign",
        "SM2_KeyComponent3Sign", "SM2_KeyComponent1Dec", "SM2_KeyComponent2Dec", "SM2_KeyComponent3Dec",
        "initGMCryptoModule", "uninitGMCryptoModule", "getGMAsymmetricCrypto", "getCryptoInfo", "delSyncKeyPairs",
        "Pavik_initHandler", "Pavik_setKmsAddr", "Pavik_setKmsAuthInfo", "Pavik_destroyHandler",
        "Pavik_getKeyByVerWithHttp", "Pavik_getTimeDiffForLocal", "Pavik_base64EncodeMaxLen", "Pavik_base64Encode",
        "Pavik_base64DecodeMaxLen", "Pavik_base64Decode", "Pavik_hexEncode", "Pavik_hexDecode", "Pavik_urlEncode",
        "initOstrelKMSModule", "uninitOstrelKMSModule", "resetOstrelKMSModule", "getOstrelSymmetricCrypto" };
    EXPECT_EQ(cNames, expected);
    // The mangled form of Tarvex::Halvik::COstrelCipher::instance() without parameters; the name
    // is looked up as text because dlsym knows nothing of C++ names.
    EXPECT_NE(dlsym(library(), "_ZN6Tarvex6Halvik13COstrelCipher8instanceEv"), nullptr);

    using Pbkdf2 = int (*)(const unsigned char *, int, const unsigned char *, int, int, int, int, unsigned char *);
    // dlsym returns an untyped pointer, so nothing checks this signature against the library. If
    // the exported function changes its parameters, the alias has to change with it.
    auto pbkdf2 = reinterpret_cast<Pbkdf2>(dlsym(library(), "Halvik_PKCS5_PBKDF2"));
    ASSERT_NE(pbkdf2, nullptr);
    unsigned char key[20];
    ASSERT_EQ(pbkdf2(reinterpret_cast<const unsigned char *>("password"), 8,
                  reinterpret_cast<const unsigned char *>("salt"), 4, 4096, 0, 20, key),
        0);
    // The known PBKDF2-HMAC-SHA1 result from RFC 6070 for "password", "salt", 4096 rounds and 20
    // bytes. It therefore also fixes that the 0 in the call selects SHA-1.
    EXPECT_EQ(toHex(key, 20), "4b007901b765489abead49d926f721d065a429c1");
    // The counterpart to the lookups above: an AES helper that is not on the list must not be
    // found by name either.
    EXPECT_EQ(dlsym(library(), "Halvik_AesECBEncode"), nullptr);
}

TEST_F(HalvikHost, oneManagerPerProcessAndANewCipherPerLookup)
{
    const auto names = Brask::Sim::registeredComponents();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Halvik::Cipher"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Halvik::CipherManager"), 1);

    // This second lookup ends in the object the fixture already holds, so a configuration made
    // through one ManagerLookup is seen through every other.
    ManagerLookup again;
    EXPECT_EQ(again.get(), manager.get());
    EXPECT_EQ(manager->getVersion().name(), "Halvik::CipherManager");
    // Both ciphers are alive at the same time. Were the first released before the second was made,
    // the allocator could reuse its address and the comparison would prove nothing.
    CipherLookup first, second;
    ASSERT_NE(first.get(), nullptr);
    ASSERT_NE(second.get(), nullptr);
    EXPECT_NE(first.get(), second.get());
    const Brask::CVersion version = first->getVersion();
    EXPECT_EQ(version.name(), "Halvik::Cipher");
    EXPECT_EQ(version.major(), 1);
    EXPECT_EQ(version.revisionText(), "svnrev");
    EXPECT_EQ(version.dateText(), "Aug 17 2021");
}

TEST_F(HalvikHost, unimplementedSlotsSetTheFrameworkCode)
{
    CipherLookup cipher;
    // The last error is cleared before each call, so the code read afterwards must come from that
    // call and cannot be left over from an earlier one.
    Brask::setLastError(0);
    EXPECT_FALSE(cipher->reserved20());
    EXPECT_EQ(Brask::getLastError(), 0x10030010u);
    Brask::setLastError(0);
    EXPECT_FALSE(manager->reserved13());
    EXPECT_EQ(Brask::getLastError(), 0x10030010u);
}

// Checks writer and reader separately against the helpers from HalvikTestKeys.h as well as against
// each other. A plain round trip would also pass if both sides shared the same mistake.
TEST_F(HalvikHost, keyFilesRoundTripAndOpenSslReadsThem)
{
    const Bytes data = toBytes("hello");
    ASSERT_TRUE(manager->writeFile(path("v1").c_str(), 0, 1, data.data(), 5));
    const Bytes file = readFile(path("v1"));
    ASSERT_GT(file.size(), 12u);
    // The header takes 12 bytes: two groups of four and a last group that begins with 01. What
    // follows is encrypted and comes in whole 16-byte blocks, which the next check relies on.
    EXPECT_EQ(toHex(Bytes(file.begin(), file.begin() + 12)), "222222221111111101000000");
    EXPECT_EQ((file.size() - 12) % 16, 0u);
    EXPECT_EQ(readKeyFileApart(fileKeyOf(kPart0), file), data);

    Memory::CPacket packet;
    int version = 0;
    ASSERT_TRUE(manager->readFile(path("v1").c_str(), 0, version, packet));
    // The stored version comes back through the reference; it started at 0, so the 1 was set by
    // the call.
    EXPECT_EQ(text(packet), "hello");
    EXPECT_EQ(version, 1);

    // A file written apart reads back.
    const Bytes record = toBytes("{\"user\":\"demo\",\"token\":\"from the host\"}");
    writeFile(path("apart"), keyFileApart(fileKeyOf(kPart0), record));
    ASSERT_TRUE(manager->readFile(path("apart").c_str(), 0, version, packet));
    EXPECT_EQ(bytes(packet), record);

    // Version 0 writes the version-1 header; the two-argument slots use index 1.
    ASSERT_TRUE(manager->writeFile(path("v0").c_str(), data.data(), 5));
    const Bytes v0 = readFile(path("v0"));
    ASSERT_GT(v0.size(), 12u);
    EXPECT_EQ(toHex(Bytes(v0.begin(), v0.begin() + 12)), "222222221111111101000000");
    EXPECT_EQ(readKeyFileApart(fileKeyOf(kPart1), v0), data);
    ASSERT_TRUE(manager->readFile(path("v0").c_str(), packet));
    EXPECT_EQ(text(packet), "hello");
    // With the other index's key the body does not decrypt or inflate: the packet is emptied.
    EXPECT_FALSE(manager->readFile(path("v0").c_str(), 0, version, packet));
    // The packet still held "hello" from the read before, so this shows that a failed read clears
    // old contents and does not leave them for the caller to mistake for new ones.
    EXPECT_FALSE(packet.valid());
}

TEST_F(HalvikHost, keyVersionTwoAndUnknownVersionsFailBeforeTheFile)
{
    const Bytes data = toBytes("data");
    // Version 2 is a known version that the manager refuses here, 3 and -1 are unknown ones. In
    // each case the file must not even be created.
    for (int version : { 2, 3, -1 }) {
        SCOPED_TRACE(version);
        EXPECT_FALSE(manager->writeFile(path("never").c_str(), 0, version, data.data(), 4));
        EXPECT_FALSE(std::filesystem::exists(path("never")));
    }
    Memory::CPacket key;
    EXPECT_FALSE(manager->getEncryptKey(0, key, 2));
    // SetUp configured two parts, so the valid indexes are 0 and 1, and index 2 fails although its
    // version is fine.
    EXPECT_FALSE(manager->getEncryptKey(2, key, 1));
    ASSERT_TRUE(manager->getEncryptKey(1, key, 1));
    EXPECT_EQ(text(key), fileKeyOf(kPart1));
    int current = 0;
    EXPECT_TRUE(manager->getCurrentKeyVersion(current));
    EXPECT_EQ(current, 1);
}

TEST_F(HalvikHost, plainAndBrokenFiles)
{
    struct Case
    {
        const char *name;
        Bytes contents;
        bool ok;
        int version;
    };
    Bytes v1Short = fromHex("22222222 11111111 01000000");
    // Appends 8 bytes to the 12-byte header. The header is recognised, but half a cipher block
    // cannot be decrypted, so the read has to fail and must not fall back to treating the file as
    // plain.
    v1Short.resize(20, 0xAB);
    // Files that are not key files are returned unchanged with version -1. Eleven bytes are one
    // short of a header, so they count as plain even though they begin like one.
    const Case cases[] = {
        { "text", toBytes("plain text stays plain"), true, -1 },
        { "empty", Bytes(), true, -1 },
        { "11 bytes", Bytes(11, 0x22), true, -1 },
        { "version-1 header and 8 bytes", v1Short, false, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("file"), c.contents);
        // Starts with a valid three-byte packet and an impossible version, so success has to
        // replace both and failure has to empty the packet.
        Memory::CPacket packet(3, 0);
        int version = 99;
        EXPECT_EQ(manager->readFile(path("file").c_str(), 0, version, packet), c.ok);
        if (c.ok) {
            EXPECT_EQ(version, c.version);
            // For the empty file both sides are empty; bytes() gives the same result for an
            // invalid packet, so this does not tell which of the two the manager returned.
            EXPECT_EQ(bytes(packet), c.contents);
        } else {
            EXPECT_FALSE(packet.valid());
        }
    }
    Memory::CPacket packet;
    int version = 0;
    // A missing file is a failure, unlike an empty one, which reads as plain data of length zero.
    EXPECT_FALSE(manager->readFile(path("missing").c_str(), 0, version, packet));
}

// A refused configuration is not rolled back: the parts before the empty one replace the old ones
// although config returns false. A caller must not take false to mean that nothing changed.
TEST_F(HalvikHost, configKeepsThePartsBeforeAnEmptyOne)
{
    const char *parts[] = { "first", "second", "" };
    LogRecorder log;
    EXPECT_FALSE(manager->config(parts, 3));
    EXPECT_TRUE(log.has("the keyFixPart is empty. index:2\n"));
    Memory::CPacket key;
    EXPECT_TRUE(manager->getEncryptKey(1, key, 0));
    // The key now belongs to "second" and no longer to kPart1, and index 2, the empty part, yields
    // none.
    EXPECT_EQ(text(key), fileKeyOf("second"));
    EXPECT_FALSE(manager->getEncryptKey(2, key, 0));
    EXPECT_FALSE(manager->config(nullptr, 2));
    EXPECT_FALSE(manager->config(parts, 0));

    unsigned char score = 0;
    EXPECT_TRUE(manager->scorePassword("Ab12!@xy", score));
    EXPECT_EQ(score, 95);
    EXPECT_FALSE(manager->scorePassword("a b", score));
    // The refused password also resets the score, which still held 95 from the call before.
    EXPECT_EQ(score, 0);
}

TEST_F(HalvikHost, cipherWithoutKeysEncryptsWithCallerKeys)
{
    CipherLookup cipher;
    // Two null paths are accepted and leave the cipher without a certificate or private key. AES
    // with a caller's key works in that state, while the RSA calls further down fail.
    ASSERT_TRUE(cipher->setCertPath(nullptr, nullptr));
    const Bytes key(32, 0x61);
    const unsigned char one = 'x';
    std::string base64;
    ASSERT_TRUE(cipher->aesEncryptWithKey(&one, 1, key.data(), 32, base64));
    // One byte is padded to a 16-byte block, which base64 turns into 24 characters; the string
    // also counts a terminating zero, which makes 25.
    EXPECT_EQ(base64.size(), 25u);
    EXPECT_EQ(base64.back(), '\0');
    Memory::CPacket plain;
    ASSERT_TRUE(cipher->aesDecryptWithKey(base64.c_str(), key.data(), 32, plain));
    EXPECT_EQ(text(plain), "x");

    // The cipher starts out expecting 256-bit keys, so 16 bytes are refused here. The same call
    // succeeds below, once the option has been set to 128 bits.
    EXPECT_FALSE(cipher->aesEncryptWithKey(&one, 1, key.data(), 16, base64));
    EXPECT_FALSE(cipher->aesDecryptWithKey("", key.data(), 32, plain));
    EXPECT_FALSE(cipher->resetAesOption("cbc", 256, nullptr, 0, 2));
    ASSERT_TRUE(cipher->resetAesOption("ECB", 128, nullptr, 0, 2));
    ASSERT_TRUE(cipher->aesEncryptWithKey(&one, 1, key.data(), 16, base64));
    std::vector<std::string> list;
    std::string name, pub;
    EXPECT_FALSE(cipher->getEncryptInfo(name, pub, list));
    Memory::CPacket out;
    EXPECT_FALSE(cipher->rsaDecrypt(key.data(), 32, 1, out));

    std::string hex;
    const Bytes raw = { 0x00, 0x1f, 0xa0, 0xff };
    ASSERT_TRUE(cipher->baseStringEncode(raw.data(), 4, hex));
    // Two digits per byte, upper case, leading zeros kept: 0x00 gives 00 and 0x1f gives 1F.
    EXPECT_EQ(hex, "001FA0FF");
    Bytes random(32);
    EXPECT_TRUE(cipher->allocKey(random.data(), 32));
    // Random output equal to 32 zero bytes has a chance of 1 in 2^256, so a match means that the
    // buffer was not filled.
    EXPECT_NE(random, Bytes(32));
    EXPECT_FALSE(cipher->allocKey(nullptr, 32));
    EXPECT_FALSE(cipher->allocKey(random.data(), 0));
}

TEST_F(HalvikHost, privateKeyPasswordComesFromTheCipherManager)
{
    const TestRsaKey &k = rsaKey2048();
    // The password is the manager's file key for index 0. The test never passes it to the cipher,
    // so setCertPath can only succeed if the cipher gets it from the manager.
    const std::string password = fileKeyOf(kPart0);
    const std::string cert = writeFile(path("cert.pem"), k.certificatePem);
    const std::string key = writeFile(path("key.pem"), k.encryptedPrivatePem(password));

    CipherLookup cipher;
    ASSERT_TRUE(cipher->setCertPath(cert.c_str(), key.c_str()));
    // The entry put in beforehand shows that getEncryptInfo appends to the caller's list and does
    // not clear it.
    std::vector<std::string> list = { "kept" };
    std::string name, pub;
    ASSERT_TRUE(cipher->getEncryptInfo(name, pub, list));
    EXPECT_EQ(name, "RSA");
    EXPECT_EQ(pub, k.neText);
    EXPECT_EQ(list, (std::vector<std::string> { "kept", "AES", "RPAC" }));

    Memory::CPacket encrypted, decrypted;
    const Bytes secret = toBytes("rsa secret");
    ASSERT_TRUE(cipher->rsaEncrypt(k.neText.c_str(), secret.data(), static_cast<int>(secret.size()), 2, encrypted));
    // RSA output is as long as the modulus: 2048 bits are 256 bytes, whatever the length of the
    // secret.
    EXPECT_EQ(encrypted.size(), 256u);
    ASSERT_TRUE(cipher->rsaDecrypt(encrypted.getBuffer(), static_cast<int>(encrypted.size()), 2, decrypted));
    EXPECT_EQ(bytes(decrypted), secret);

    // Another index 0: the password no longer opens the key; the instance keeps its keys.
    const char *parts[] = { "some other part" };
    ASSERT_TRUE(manager->config(parts, 1));
    LogRecorder log;
    EXPECT_FALSE(cipher->setCertPath(cert.c_str(), key.c_str()));
    EXPECT_TRUE(log.has("set failed.\n", 2));
    // The failed call must not have dropped what the first setCertPath loaded, so the old public
    // key is still reported.
    ASSERT_TRUE(cipher->getEncryptInfo(name, pub, list));
    EXPECT_EQ(pub, k.neText);
}

// A salt carrying key to the cipher's private key, as a peer makes it.
std::string saltFor(const Bytes &aesKey)
{
    // The context works on this key, so pub stays in scope until the context has been freed.
    Pkey pub = rsaKey2048().publicKey();
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(pub.get(), nullptr);
    EVP_PKEY_encrypt_init(ctx);
    // This padding contains random bytes, so two calls with the same key give different salts. A
    // test that needs the same salt twice has to keep the string.
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    Bytes wrapped(256);
    // Goes in as the size of the buffer and comes out as the number of bytes written. For the
    // 2048-bit key that is 256 bytes, hence 512 hex digits.
    size_t len = wrapped.size();
    EVP_PKEY_encrypt(ctx, wrapped.data(), &len, aesKey.data(), aesKey.size());
    EVP_PKEY_CTX_free(ctx);
    std::string salt = toHex(wrapped.data(), len);
    std::transform(salt.begin(), salt.end(), salt.begin(), ::toupper);
    return salt;
}

// Follows one cipher instance through three states: no keys, keys loaded, keys removed. The order
// matters, because the last state only works thanks to what the second one stored.
TEST_F(HalvikHost, saltedKeysAreUnwrappedOncePerSalt)
{
    const TestRsaKey &k = rsaKey2048();
    const std::string cert = writeFile(path("cert.pem"), k.certificatePem);
    const std::string key = writeFile(path("key.pem"), k.privatePkcs8Pem);
    const std::string salt = saltFor(Bytes(32, 0x42));
    const Bytes plain = toBytes("salted message");

    CipherLookup cipher;
    // Without a private key the salt cannot be unwrapped.
    std::string base64;
    EXPECT_FALSE(cipher->aesEncryptWithSalt(plain.data(), static_cast<int>(plain.size()), salt.c_str(), 1, base64));
    // The failed salt is tried again once keys are there.
    ASSERT_TRUE(cipher->setCertPath(cert.c_str(), key.c_str()));
    ASSERT_TRUE(cipher->aesEncryptWithSalt(plain.data(), static_cast<int>(plain.size()), salt.c_str(), 1, base64));
    Memory::CPacket back;
    ASSERT_TRUE(cipher->aesDecryptWithSalt(base64.c_str(), salt.c_str(), 1, back));
    EXPECT_EQ(bytes(back), plain);

    // The same salt needs no RSA work: it still decrypts once the keys are gone.
    ASSERT_TRUE(cipher->setCertPath(nullptr, nullptr));
    ASSERT_TRUE(cipher->aesDecryptWithSalt(base64.c_str(), salt.c_str(), 1, back));
    EXPECT_EQ(bytes(back), plain);
    // A new salt does.
    EXPECT_FALSE(cipher->aesDecryptWithSalt(base64.c_str(), saltFor(Bytes(16, 1)).c_str(), 1, back));
    EXPECT_FALSE(cipher->aesDecryptWithSalt(base64.c_str(), "", 1, back));
    EXPECT_FALSE(cipher->aesDecryptWithSalt(nullptr, salt.c_str(), 1, back));

    // A salt that does not decode is logged by its length only: a salt is a wrapped session key.
    LogRecorder log;
    // A single hex digit is half a byte and cannot be decoded.
    EXPECT_FALSE(cipher->aesDecryptWithSalt(base64.c_str(), "7", 1, back));
    EXPECT_TRUE(log.has("decode salt failed, the salt length:1.\n"));
    // The expected message has "salt length:" but never "salt:" directly, so this search finds
    // only a line that prints the salt itself.
    EXPECT_EQ(log.allText().find("salt:"), std::string::npos);
}

// Treats the 32-byte SHA-256 digest of the password as a ring: the key takes the first keyLen
// bytes, the IV continues from there, and reading goes on at byte 0 after byte 31.
TEST_F(HalvikHost, passwordToKeyAndIvCutsOneDigest)
{
    const std::string password = "host password";
    unsigned char d[32];
    EVP_Digest(password.data(), password.size(), d, nullptr, EVP_sha256(), nullptr);
    const Bytes digest(d, d + 32);
    auto cat = [&](size_t from, size_t to) {
        return Bytes(digest.begin() + static_cast<long>(from), digest.begin() + static_cast<long>(to));
    };
    struct Case
    {
        int keyLen;
        int ivLen;
        Bytes key;
        Bytes iv;
    };
    // A 24-byte key leaves bytes 24 to 31 for the IV, which is 8 of the 16 it needs; the other 8
    // come from the start of the digest.
    Bytes wrapIv = cat(24, 32);
    const Bytes head = cat(0, 8);
    wrapIv.insert(wrapIv.end(), head.begin(), head.end());
    const Case cases[] = {
        { 16, 16, cat(0, 16), cat(16, 32) },
        { 32, 16, digest, cat(0, 16) },
        { 24, 16, cat(0, 24), wrapIv },
        { 0, 0, Bytes(), Bytes() },
    };
    CipherLookup cipher;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.keyLen) + "/" + std::to_string(c.ivLen));
        Bytes key(static_cast<size_t>(c.keyLen)), iv(static_cast<size_t>(c.ivLen));
        ASSERT_TRUE(cipher->passwdToKeyIv(
            password.c_str(), static_cast<int>(password.size()), key.data(), c.keyLen, iv.data(), c.ivLen));
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(iv, c.iv);
    }
    Bytes iv(16);
    // The key buffer may be null when only the IV is wanted. The result is the same as in the
    // 32/16 case above.
    ASSERT_TRUE(cipher->passwdToKeyIv(password.c_str(), static_cast<int>(password.size()), nullptr, 32, iv.data(), 16));
    EXPECT_EQ(iv, cat(0, 16));
    // An empty password and a negative key length are both refused.
    EXPECT_FALSE(cipher->passwdToKeyIv(password.c_str(), 0, nullptr, 32, iv.data(), 16));
    EXPECT_FALSE(cipher->passwdToKeyIv(password.c_str(), 4, nullptr, -1, iv.data(), 16));
}

TEST_F(HalvikHost, noSecretReachesTheLog)
{
    // Recording starts before any secret is used. The calls below succeed in some cases and fail
    // in others, and most results are ignored on purpose: the test is about what they log, above
    // all on their error paths.
    LogRecorder log;
    const TestRsaKey &k = rsaKey2048();
    const std::string password = fileKeyOf(kPart0);
    const std::string cert = writeFile(path("cert.pem"), k.certificatePem);
    const std::string key = writeFile(path("key.pem"), k.encryptedPrivatePem(password));
    const std::string plainMarker = "PLAINTEXT-MARKER-123";
    const Bytes plain = toBytes(plainMarker);
    // Exactly 32 characters, so the text serves whole as a 256-bit key; its first 16 bytes are the
    // wrong length for the default option and drive the error path.
    const Bytes aesKey = toBytes("AESKEY-MARKER-0123456789abcdefgh");
    {
        // The inner scope releases the cipher while the log is still being recorded, so messages
        // from its release are searched too.
        CipherLookup cipher;
        ASSERT_TRUE(cipher->setCertPath(cert.c_str(), key.c_str()));
        std::string base64;
        cipher->aesEncryptWithKey(plain.data(), static_cast<int>(plain.size()), aesKey.data(), 16, base64);
        cipher->aesEncryptWithKey(plain.data(), static_cast<int>(plain.size()), aesKey.data(), 32, base64);
        Memory::CPacket out;
        cipher->aesDecryptWithKey(base64.c_str(), aesKey.data(), 16, out);
        cipher->aesDecryptWithKey(base64.c_str(), Bytes(32, 1).data(), 32, out);
        const std::string saltOfMarker = saltFor(aesKey);
        cipher->aesDecryptWithSalt(base64.c_str(), saltOfMarker.c_str(), 2, out);
        cipher->passwdToKeyIv(plainMarker.c_str(), -1, nullptr, 0, nullptr, 0);
    }
    manager->writeFile(path("kf").c_str(), 0, 1, plain.data(), static_cast<int>(plain.size()));
    Memory::CPacket packet;
    int version = 0;
    const char *wrongParts[] = { "wrong part" };
    // The file was written with the key from kPart0. Changing the parts makes the read below fail
    // in decryption, where a careless message could show key or data.
    manager->config(wrongParts, 1);
    manager->readFile(path("kf").c_str(), 0, version, packet);
    manager->writeFile(path("kf2").c_str(), 0, 2, plain.data(), static_cast<int>(plain.size()));
    manager->scorePassword("secret pass:word", *reinterpret_cast<unsigned char *>(&version));

    const std::string all = log.allText();
    // Without this, a recorder that caught nothing would let every search below pass.
    EXPECT_FALSE(all.empty());
    // Covers the fixed parts as well as the keys derived from them. The AES key is searched by its
    // beginning, so a message that prints only part of it is found too.
    for (const std::string &secret : { password, plainMarker, std::string("AESKEY-MARKER"), std::string(kPart0),
             std::string("wrong part"), fileKeyOf("wrong part"), std::string("secret pass") }) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(all.find(secret), std::string::npos);
    }
}

} // namespace
