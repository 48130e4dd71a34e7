// Key-sync client and key store against the fake key-sync server on a loopback address.

#include "FakeKeySyncServer.h"
#include "KmsTestBed.h"
#include "OpenSslSm2.h"
#include "TempProgramFolder.h"

#include "GMCrypto/GMCrypto.h"
#include "GMCrypto/OstrelKMSLog.h"
#include "GMCrypto/Sm2.h"
#include "GMCrypto/Sm3.h"
#include "GMCrypto/Sm4.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace Tarvex::Halvik;

namespace {

// The serial names the store file through keyStoreName, and the second half of its SM3 digest is
// the SM4 key that seals the store. A store sealed for one serial therefore does not open under
// another.
const char kDevice[] = "SHOP12-NVR-0001";

// Members are destroyed in reverse order, so the server stops before its folder is removed.
// TearDown has by then closed the client, which is never left running against a server that is
// gone.
class KeySyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int next = 1;
        address = "127.0.41." + std::to_string(next++);
        sync.reset(new FakeKeySyncServer(address));
        QDir(folder.path()).mkpath("config");
        QDir(folder.path()).mkpath("log");
        writeSettings(sync->verifyKeyHex());
    }
    // This also runs after tests that have closed the module themselves, so a second uninit in a
    // row has to be harmless.
    void TearDown() override { uninitGMCryptoModule(); }

    // Replaces the whole settings file. The key goes into the JSON unescaped, which works because
    // the callers pass hex digits.
    void writeSettings(const std::string &verifyKey)
    {
        folder.writeFile("config/kms-settings.json", QByteArray("{\"syncVerifyKey\":\"") + verifyKey.c_str() + "\"}");
    }

    // The structure starts zeroed, so an empty logFolder leaves logPath an empty string, and that
    // is how a test turns logging off.
    gm_config config(const QString &logFolder = "log") const
    {
        gm_config c {};
        c.connectType = 0;
        strcpy(c.device_sn, kDevice);
        strcpy(c.serverAddr, address.c_str());
        c.port = 8089;
        strcpy(c.configPath, folder.filePath("config").toUtf8().constData());
        if (!logFolder.isEmpty())
            strcpy(c.logPath, folder.filePath(logFolder).toUtf8().constData());
        return c;
    }

    QString storePath() const { return folder.filePath("config/" + QString::fromStdString(keyStoreName(kDevice))); }

    // Uses EXPECT because an ASSERT cannot return from a function with a result. On failure the
    // caller gets whatever is in t, which starts as null.
    GMAsymmetricCrypto *table()
    {
        GMAsymmetricCrypto *t = nullptr;
        EXPECT_EQ(0, getGMAsymmetricCrypto(&t));
        return t;
    }

    // A two-party signature of digest, DER-decoded; the result code of sm2Sign.
    int sign(const unsigned char digest[32], EccSignatureBlob &sig)
    {
        GMAsymmetricCrypto *t = table();
        // Two 32-byte integers, each with a possible sign byte and a two-byte header, plus the
        // outer header make at most 2 + 2 * 35 = 72 bytes, so 80 is enough. The blob's len goes in
        // as the capacity and comes back as the encoded length.
        unsigned char der[80];
        GMBlob out { der, sizeof der };
        const int ret = t->sm2Sign(t, digest, &out);
        // On failure sig keeps its old content, so callers must check the result before they use
        // it.
        if (ret == 0) {
            EXPECT_EQ(0, DecodeECCSignature(&sig, der, static_cast<int>(out.len)));
        }
        return ret;
    }

    // The module gives X and Y as 32 bytes each, while the blob has wider coordinate fields with
    // the number at the right. Each half is therefore copied to offset 32, and the zeroed blob
    // supplies the leading bytes. Tests can then compare two keys with memcmp.
    EccPublicKeyBlob jointKey()
    {
        GMAsymmetricCrypto *t = table();
        unsigned char joint[64];
        EXPECT_EQ(0, t->getSyncKeyPairs(t, joint));
        EccPublicKeyBlob pub {};
        pub.BitLen = 256;
        memcpy(pub.XCoordinate + 32, joint, 32);
        memcpy(pub.YCoordinate + 32, joint + 32, 32);
        return pub;
    }

    TempProgramFolder folder;
    std::string address;
    std::unique_ptr<FakeKeySyncServer> sync;
};

} // namespace

TEST_F(KeySyncTest, RegistersAKeyPairStoresItAndSignsWithTheServer)
{
    const gm_config c = config();
    ASSERT_EQ(0, initGMCryptoModule(&c));
    EXPECT_EQ(sync->requestCount("syncSign.getPubKey"), 1);
    const QFileInfo store(storePath());
    ASSERT_TRUE(store.exists());
    // A 40-byte header followed by the 208-byte sealed record.
    // DamagedKeyStoresAreReplacedByANewKeyPair takes the same layout apart.
    EXPECT_EQ(store.size(), 248);
    // The store holds the device's key material, so group and others get neither read nor write
    // access.
    EXPECT_EQ(store.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFile::Permissions());

    const EccPublicKeyBlob joint = jointKey();
    unsigned char digest[32];
    genrandom(digest, 32);
    EccSignatureBlob sig;
    ASSERT_EQ(0, sign(digest, sig));
    // Verification under the joint key shows that the device and the server both used the shares
    // they agreed on at registration.
    EXPECT_EQ(0, SM2_Verify(1, &joint, digest, 32, &sig));
    EXPECT_TRUE(sync->lastClientCheckValid());
    // Each sequence has its own connection and authenticates again.
    ASSERT_EQ(0, sign(digest, sig));
    // Two signatures mean two server checks and, at two client checks each, four of those. The
    // three connections are one for the registration and one for each signature.
    EXPECT_EQ(sync->requestCount("syncSign.checkServer"), 2);
    EXPECT_EQ(sync->requestCount("syncSign.checkClient"), 4);
    EXPECT_EQ(sync->connectionCount(), 3);
    // The key generation and server check go plain; everything after them is session cipher.
    const std::string wire = sync->wireText();
    EXPECT_EQ(wire.find("syncSign.sign"), std::string::npos);
    EXPECT_EQ(wire.find("sign1"), std::string::npos);

    // A new start reads the store instead of registering again.
    uninitGMCryptoModule();
    ASSERT_EQ(0, initGMCryptoModule(&c));
    EXPECT_EQ(sync->requestCount("syncSign.getPubKey"), 1);
    const EccPublicKeyBlob again = jointKey();
    // Comparing the joint key as well as the request count shows that the stored pair was loaded,
    // not merely that no request was sent.
    EXPECT_EQ(0, memcmp(&again, &joint, sizeof joint));
}

TEST_F(KeySyncTest, ConcurrentSignaturesEachRunTheirOwnSession)
{
    const gm_config c = config();
    ASSERT_EQ(0, initGMCryptoModule(&c));
    const EccPublicKeyBlob joint = jointKey();
    // Each signature is a session of its own with the server: its own random, its own checks.
    const int perThread = 4;
    // Both threads count into this, so it has to be atomic.
    std::atomic<int> verified { 0 };
    auto signSome = [&](unsigned char seed) {
        for (int i = 0; i < perThread; ++i) {
            unsigned char digest[32];
            memset(digest, seed + i, sizeof digest);
            EccSignatureBlob sig;
            if (sign(digest, sig) == 0 && SM2_Verify(1, &joint, digest, 32, &sig) == 0)
                ++verified;
        }
    };
    // The seeds give digests filled with 0x10 to 0x13 and 0x40 to 0x43. No two are alike, so a
    // signature that picked up state from the other thread's session would not verify against its
    // own digest.
    std::thread one(signSome, 0x10), two(signSome, 0x40);
    one.join();
    two.join();
    EXPECT_EQ(verified, 2 * perThread);
    EXPECT_EQ(sync->requestCount("syncSign.checkServer"), 2 * perThread) << "every session authenticated";
}

// Each damaged store must lead to a new registration instead of a failed start. The cases are one
// byte short, one byte long, one bit flipped, empty, and correctly sealed around a useless key.
TEST_F(KeySyncTest, DamagedKeyStoresAreReplacedByANewKeyPair)
{
    const gm_config c = config();
    ASSERT_EQ(0, initGMCryptoModule(&c));
    uninitGMCryptoModule();
    const QByteArray good = folder.readFile("config/" + QString::fromStdString(keyStoreName(kDevice)));
    ASSERT_EQ(good.size(), 248);
    QByteArray altered = good;
    // Offset 100 lies inside the sealed part, which starts at 40. The flipped bit garbles one
    // 16-byte block on decryption, so the record no longer matches the digest stored at offset 4.
    altered[100] = static_cast<char>(altered[100] ^ 1);
    // Sealed as the client seals it, but with the all-zero joint key an earlier fault stored.
    unsigned char digest[32];
    sm3(reinterpret_cast<const unsigned char *>(kDevice), static_cast<int>(strlen(kDevice)), digest);
    unsigned char record[208];
    Sm4Context ctx;
    sm4SetDecryptKey(&ctx, digest + 16);
    // The mode argument is 0 to decrypt and 1 to encrypt. The record is 208 bytes, exactly 13 SM4
    // blocks, so ECB needs no padding.
    sm4CryptEcb(&ctx, 0, sizeof record, reinterpret_cast<const unsigned char *>(good.constData()) + 40, record);
    // The joint key takes 128 bytes of the record from offset 4: two coordinate fields of 64 bytes
    // each.
    memset(record + 4, 0, 128);
    QByteArray zeroKey = good;
    unsigned char *sealed = reinterpret_cast<unsigned char *>(zeroKey.data());
    // The digest covers the plain record, so it is made again before sealing. Otherwise the store
    // would be refused for a wrong digest and the zero key itself would go untested.
    sm3(record, sizeof record, sealed + 4);
    sm4SetEncryptKey(&ctx, digest + 16);
    sm4CryptEcb(&ctx, 1, sizeof record, record, sealed + 40);
    const QByteArray cases[] = { good.left(247), good + 'x', altered, QByteArray(), zeroKey };
    // The start above made the first registration. Each of the five cases adds one, so the count
    // ends at 6.
    int registrations = 1;
    for (const QByteArray &damaged : cases) {
        folder.writeFile("config/" + QString::fromStdString(keyStoreName(kDevice)), damaged);
        ASSERT_EQ(0, initGMCryptoModule(&c)) << damaged.size();
        EXPECT_EQ(sync->requestCount("syncSign.getPubKey"), ++registrations) << damaged.size();
        EXPECT_EQ(QFileInfo(storePath()).size(), 248);
        uninitGMCryptoModule();
    }
}

TEST_F(KeySyncTest, ServerAnswersAndFailures)
{
    const gm_config c = config();
    ASSERT_EQ(0, initGMCryptoModule(&c));
    unsigned char digest[32] = { 1, 2, 3 };
    EccSignatureBlob sig;
    const EccPublicKeyBlob joint = jointKey();

    // The server's own code for a refused signature reaches the caller unchanged, whereas a
    // refused client check below is turned into -210.
    sync->failNext("syncSign.sign", -2004);
    EXPECT_EQ(-2004, sign(digest, sig));

    sync->setServerNotifyFirst(true);
    ASSERT_EQ(0, sign(digest, sig));
    EXPECT_EQ(0, SM2_Verify(1, &joint, digest, 32, &sig));
    // This switch stays on until it is cleared, unlike failNext and dropNext, which affect a
    // single request.
    sync->setServerNotifyFirst(false);

    sync->dropNext("syncSign.sign");
    EXPECT_EQ(-102, sign(digest, sig));

    sync->failNext("syncSign.checkClient", -1);
    EXPECT_EQ(-210, sign(digest, sig));

    // A server that signs its check with another key is not trusted.
    writeSettings(std::string(256, 'F'));
    // The module is not restarted after the settings change, so the client has to take the verify
    // key from the file again for the next signature. Restoring the file is likewise enough to
    // make signing work again.
    EXPECT_EQ(-209, sign(digest, sig));
    writeSettings(sync->verifyKeyHex());
    EXPECT_EQ(0, sign(digest, sig));

    // Unreachable server.
    uninitGMCryptoModule();
    gm_config away = c;
    strcpy(away.serverAddr, "127.0.41.250");
    // With a store in place the start would load it and not need the server for a key pair.
    // Removing it forces a registration, which fails with the same -102 as a dropped connection.
    QFile::remove(storePath());
    EXPECT_EQ(-102, initGMCryptoModule(&away));
    EXPECT_FALSE(QFileInfo::exists(storePath()));
}

TEST_F(KeySyncTest, MalformedRepliesAreRefused)
{
    const gm_config c = config();
    ASSERT_EQ(0, initGMCryptoModule(&c));
    // A correct reply up to its params, so each case built on it is refused for its tail alone.
    // The tail has to close both the params object and the reply.
    const std::string head = R"({"method":"syncSign.sign","name":"server","params":)";
    // A valid sign2 is 192 hex digits, or 96 bytes. The cases miss that by one byte on either side
    // (190 and 194), have the right length without being hex, or are a number instead of a string.
    // The overfull reply gives -102, the code of a lost connection, instead of the -204 of a bad
    // message.
    const struct
    {
        std::string reply;
        int expected;
    } cases[] = {
        { "not json at all", -204 },
        { R"({"method":"syncSign.sign","params":{"errorCode":0}})", -204 }, // no "name"
        { head + "{}}", -204 }, // no "errorCode"
        { head + R"({"errorCode":0}})", -204 }, // no "sign2"
        { head + R"({"errorCode":0,"sign2":")" + std::string(190, 'A') + R"("}})", -204 },
        { head + R"({"errorCode":0,"sign2":")" + std::string(194, 'A') + R"("}})", -204 },
        { head + R"({"errorCode":0,"sign2":")" + std::string(192, 'G') + R"("}})", -204 },
        { head + R"({"errorCode":0,"sign2":7}})", -204 },
        { std::string(1100, 'x'), -102 }, // fills the whole receive buffer
        // A reply to another question is no answer to this one, whatever it carries.
        { R"({"method":"syncSign.notice","name":"server","params":{"errorCode":0}})", -204 },
        { R"({"method":"syncSign.checkServer","name":"server","params":{"errorCode":0,"sign2":")"
                + std::string(192, 'A') + R"("}})",
            -204 },
    };
    unsigned char digest[32] = { 9 };
    EccSignatureBlob sig;
    // This c hides the module configuration of the same name, which is visible again after the
    // loop.
    for (const auto &c : cases) {
        sync->replyNext("syncSign.sign", c.reply);
        EXPECT_EQ(c.expected, sign(digest, sig)) << c.reply.substr(0, 80);
    }
    // A key generation reply without a usable key leaves no key store behind.
    uninitGMCryptoModule();
    QFile::remove(storePath());
    sync->replyNext(
        "syncSign.getPubKey", R"({"method":"syncSign.getPubKey","name":"s","params":{"errorCode":0,"P":"12"}})");
    EXPECT_EQ(-204, initGMCryptoModule(&c));
    EXPECT_FALSE(QFileInfo::exists(storePath()));
    // There is no uninit after the failed start, so a failure must not leave the module in a state
    // that blocks the next attempt.
    ASSERT_EQ(0, initGMCryptoModule(&c));
    EXPECT_EQ(0, sign(digest, sig));
}

TEST_F(KeySyncTest, KeyGenerationRepliesWithoutAJointKeyLeaveNoKeyStore)
{
    const gm_config c = config();
    const std::string zeros(64, '0');
    // With this for both coordinates the point is (1, 1). On a curve y² = x³ - 3x + b that would
    // need b = 3, which is not the SM2 curve's b.
    const std::string one = std::string(63, '0') + "1";
    const std::string gx = "32C4AE2C1F1981195F9904466A39C9948FE30BBFF2660BE1715A4589334C74C7";
    const std::string gy = "BC3736A2F4F6779C59BDCEE36B692153D0A9877CC62A474002DF32E52139F0A0";
    // Method, name and errorCode are right, so P is the sole reason for a refusal. P is 256 hex
    // digits: for X and then Y, 64 zeros followed by the 64 digits of the number.
    auto withKey = [](const std::string &p) {
        return R"({"method":"syncSign.getPubKey","name":"server","params":{"errorCode":0,"P":")" + p + "\"}}";
    };
    const struct
    {
        const char *what;
        std::string reply;
    } cases[] = {
        // The server's error envelope (or anyone on the path: this exchange precedes the session cipher).
        { "error under another method", R"({"method":"syncSign.error","name":"server","params":{"errorCode":500}})" },
        { "all-zero joint key", withKey(std::string(256, '0')) },
        { "point off the curve", withKey(zeros + one + zeros + one) },
        // The curve's generator, but its X field does not begin with the 32 zero bytes of the form.
        { "field without its leading zeros", withKey(std::string(64, '1') + gx + zeros + gy) },
    };
    for (const auto &bad : cases) {
        SCOPED_TRACE(bad.what);
        sync->replyNext("syncSign.getPubKey", bad.reply);
        // Any failure code will do here; what counts is that the start fails and stores nothing.
        EXPECT_NE(0, initGMCryptoModule(&c));
        EXPECT_FALSE(QFileInfo::exists(storePath()));
        uninitGMCryptoModule();
    }
    // The next start registers a key pair the server signs with.
    ASSERT_EQ(0, initGMCryptoModule(&c));
    EXPECT_TRUE(QFileInfo::exists(storePath()));
    const EccPublicKeyBlob joint = jointKey();
    unsigned char digest[32] = { 5 };
    EccSignatureBlob sig;
    ASSERT_EQ(0, sign(digest, sig));
    EXPECT_EQ(0, SM2_Verify(1, &joint, digest, 32, &sig));
}

TEST_F(KeySyncTest, ConfigurationChecksAndDeletion)
{
    gm_config missing = config();
    strcpy(missing.configPath, folder.filePath("nowhere").toUtf8().constData());
    // The folder "nowhere" is never created. The function table can still be fetched after this
    // failure, but its calls answer -1.
    EXPECT_EQ(-302, initGMCryptoModule(&missing));
    unsigned char joint[64];
    GMAsymmetricCrypto *t = nullptr;
    ASSERT_EQ(0, getGMAsymmetricCrypto(&t));
    EXPECT_EQ(-1, t->getSyncKeyPairs(t, joint)) << "the configuration was not accepted";
    uninitGMCryptoModule();
    EXPECT_EQ(-1, initGMCryptoModule(nullptr));

    GMText name {}, version {};
    ASSERT_EQ(0, getCryptoInfo(&name, &version));
    // The texts are read by their length, without relying on a terminating zero.
    EXPECT_EQ(std::string(name.text, name.len), "PAVIK");
    EXPECT_EQ(std::string(version.text, version.len), "PAVIK.version.03.000");

    // Without a log folder nothing is logged, and the client still works.
    QDir logs(folder.filePath("log"));
    for (const QString &file : logs.entryList(QDir::Files))
        logs.remove(file);
    // The refused start above had a log folder, so it may have written files; they are removed
    // first, or the check for an empty folder would prove nothing.
    const gm_config quiet = config(QString());
    ASSERT_EQ(0, initGMCryptoModule(&quiet));
    EXPECT_TRUE(QDir(folder.filePath("log")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(OstrelKMSLog::instance().enabled());

    ASSERT_EQ(0, delSyncKeyPairs(nullptr, kDevice, nullptr));
    EXPECT_FALSE(QFileInfo::exists(storePath()));
    EXPECT_EQ(sync->deviceCount(), 0u);
    EXPECT_EQ(sync->requestCount("syncDelete"), 1);
    uninitGMCryptoModule();
    ASSERT_EQ(0, initGMCryptoModule(&quiet));
    // One registration by the quiet start and one after the deletion. The start with the missing
    // folder never got that far.
    EXPECT_EQ(sync->requestCount("syncSign.getPubKey"), 2);
}

TEST_F(KeySyncTest, LogFilesPerThreadAppendedAndCut)
{
    const gm_config c = config();
    ASSERT_EQ(0, initGMCryptoModule(&c));
    OstrelKMSLog &log = OstrelKMSLog::instance();
    const std::string longText(3000, 'a');
    auto write = [&log, &longText] {
        log.syncLog("first\n");
        log.syncLog("second\n");
        // The long text is passed as an argument, so the cut has to apply to the formatted record,
        // not to the format string.
        log.syncLog("%s", longText.c_str());
    };
    std::thread one(write), two(write);
    one.join();
    two.join();
    QDir logs(folder.filePath("log"));
    const QStringList files = logs.entryList({ "SYNC_*" }, QDir::Files);
    // At least two, because the main thread started the module and may have a file of its own. The
    // loop below therefore counts just the files that hold both short records.
    ASSERT_GE(files.size(), 2) << "one file per thread";
    int withBoth = 0;
    for (const QString &file : files) {
        const QByteArray text = folder.readFile("log/" + file);
        if (text.contains("first") && text.contains("second")) {
            ++withBoth;
            // A run of 1100 is longer than a cut record can hold and shorter than the 3000
            // characters written, so finding it would mean the cut did not happen.
            EXPECT_FALSE(text.contains(QByteArray(1100, 'a'))) << "records are cut at 1023 characters";
        }
    }
    EXPECT_EQ(withBoth, 2) << "records are appended, not rewritten";
}
