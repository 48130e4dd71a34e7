// The key-service cipher end to end: a host configures and starts it against both fake servers.

#include "KmsTestBed.h"
#include "OpenSslSm4.h"

#include "GMCrypto/Sm3.h"
#include "OstrelCipher/COstrelCipher.h"
#include "OstrelCipher/OstrelRetryPeriod.h"

#include <Brask/DnsSim.h>
#include <Brask/Error.h>
#include <Brask/Sim.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

using namespace Tarvex;
using Halvik::COstrelCipher;

namespace {

using Bytes = std::vector<unsigned char>;

// Waits for the condition the test checks (the cipher's timer runs on its own thread).
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

struct Sealed
{
    Bytes data;
    Bytes version = Bytes(16);
    Bytes random = Bytes(32);
};

class OstrelCipherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Halvik::setOstrelRetryPeriodMs(200);
        cipher = COstrelCipher::instance();
    }
    void TearDown() override
    {
        cipher->stop();
        Brask::Sim::clearDnsAnswers();
    }

    Json::Value configFor(const KmsTestBed &bed, const std::string &serverAddr) const
    {
        Json::Value config;
        config["deviceIdentity"] = kDevice;
        config["configPath"] = bed.configPath();
        config["logPath"] = bed.logPath();
        config["keyCacheNumber"] = 50;
        config["serverAddr"] = serverAddr;
        return config;
    }

    bool seal(const Bytes &plain, Sealed &out)
    {
        out.data.assign(plain.size(), 0);
        int len = static_cast<int>(out.data.size()), versionLen = 16, randomLen = 32;
        const bool ok = cipher->smEncrypt(iv.data(), 16, plain.data(), static_cast<int>(plain.size()), out.data.data(),
            len, out.version.data(), versionLen, out.random.data(), randomLen);
        out.data.resize(static_cast<size_t>(len));
        return ok;
    }

    bool open(const Sealed &in, Bytes &plain)
    {
        plain.assign(in.data.size(), 0);
        int len = static_cast<int>(plain.size());
        const bool ok = cipher->smDecrypt(iv.data(), 16, in.version.data(), 16, in.random.data(), 32, in.data.data(),
            static_cast<int>(in.data.size()), plain.data(), len);
        plain.resize(static_cast<size_t>(len));
        return ok;
    }

    // Decrypts base's ciphertext under count pairs of its key version and random texts never
    // used before ("R" and a serial number from first on): each a new key for the cache.
    ::testing::AssertionResult openOtherPairs(const Sealed &base, int first, int count)
    {
        for (int i = first; i < first + count; ++i) {
            Sealed other = base;
            const std::string random = "R" + std::string(31 - std::to_string(i).size(), '0') + std::to_string(i);
            other.random.assign(random.begin(), random.end());
            Bytes back;
            if (!open(other, back))
                return ::testing::AssertionFailure() << "pair " << i << " did not decrypt";
        }
        return ::testing::AssertionSuccess();
    }

    const std::string kDevice = "SHOP12-NVR-0001";
    const Bytes iv = Bytes(16, 0x3c);
    COstrelCipher *cipher = nullptr;
};

} // namespace

TEST_F(OstrelCipherTest, StartsEncryptsAndDecryptsWithServerKeys)
{
    KmsTestBed bed(44);
    Brask::Sim::LogRecorder recorder;
    ASSERT_TRUE(cipher->config(configFor(bed, bed.address)));
    ASSERT_TRUE(cipher->start());
    const QFileInfo store(bed.folder.filePath("config/" + QString::fromStdString(keyStoreName(kDevice))));
    ASSERT_TRUE(store.exists());
    EXPECT_EQ(store.size(), 248);
    EXPECT_EQ(bed.sync->requestCount("syncSign.getPubKey"), 1);
    EXPECT_EQ(bed.service->secretsRequests(), 1);
    // Running: a second configuration changes nothing.
    EXPECT_TRUE(cipher->config(Json::Value(Json::objectValue)));

    const Bytes plain = { 'h', 'e', 'l', 'l', 'o', ' ', 's', 'h', 'o', 'p', ' ', '1', '2' };
    Sealed sealed;
    ASSERT_TRUE(seal(plain, sealed));
    EXPECT_NE(sealed.data, plain);
    EXPECT_EQ(std::string(sealed.version.begin(), sealed.version.end()), std::string("20261215v1\0\0\0\0\0\0", 16));
    Bytes back;
    ASSERT_TRUE(open(sealed, back));
    EXPECT_EQ(back, plain);
    const int requests = bed.service->secretsRequests();
    ASSERT_TRUE(open(sealed, back));
    EXPECT_EQ(back, plain);
    EXPECT_EQ(bed.service->secretsRequests(), requests) << "the second decryption is served from the cache";

    // Through the C entry and the component framework.
    initHalvikOstrelCipherComponentLibrary();
    back.assign(plain.size(), 0);
    int len = static_cast<int>(back.size());
    EXPECT_EQ(0,
        Halvik_OstrelDecrypt(iv.data(), 16, sealed.version.data(), 16, sealed.random.data(), 32, sealed.data.data(),
            static_cast<int>(sealed.data.size()), back.data(), &len));
    EXPECT_EQ(back, plain);
    EXPECT_EQ(0x130B0000,
        Halvik_OstrelDecrypt(iv.data(), 15, sealed.version.data(), 16, sealed.random.data(), 32, sealed.data.data(),
            static_cast<int>(sealed.data.size()), back.data(), &len));

    // Too small a key-version buffer: the ciphertext is written, the call fails.
    Bytes out(plain.size()), version(15), random(32);
    int outLen = static_cast<int>(out.size()), versionLen = 15, randomLen = 32;
    EXPECT_FALSE(cipher->smEncrypt(iv.data(), 16, plain.data(), static_cast<int>(plain.size()), out.data(), outLen,
        version.data(), versionLen, random.data(), randomLen));
    EXPECT_EQ(out, sealed.data);

    // Another random text names another key.
    Sealed other = sealed;
    other.random.assign(32, 'Q');
    ASSERT_TRUE(open(other, back));
    EXPECT_NE(back, plain);
    // The 51st distinct pair (two are cached already) trims the cache to half its limit and adds
    // the new key.
    ASSERT_TRUE(openOtherPairs(sealed, 0, 49));
    EXPECT_EQ(cipher->cachedKeyCount(), 26u);

    // No data key, request signature or key-store content reaches a log.
    const Bytes dataKey = bed.service->keyFor(std::string(sealed.random.begin(), sealed.random.end()));
    ASSERT_EQ(dataKey.size(), 16u);
    const QByteArray keyHex = QByteArray(reinterpret_cast<const char *>(dataKey.data()), 16).toHex();
    const QByteArray sign = QUrlQuery(QString::fromLatin1(bed.service->plainQueries().at(0)))
                                .queryItemValue(QStringLiteral("sign"))
                                .toLatin1();
    ASSERT_EQ(sign.size(), 256);
    QByteArray logs = QByteArray::fromStdString(recorder.allText());
    for (const QString &file : QDir(bed.folder.filePath("log")).entryList(QDir::Files))
        logs += bed.folder.readFile("log/" + file);
    EXPECT_FALSE(logs.isEmpty());
    EXPECT_FALSE(logs.toLower().contains(keyHex));
    EXPECT_FALSE(logs.contains(sign.left(64)));
    EXPECT_FALSE(logs.contains(QByteArray(reinterpret_cast<const char *>(dataKey.data()), 16)));

    EXPECT_TRUE(cipher->stop());
    Brask::setLastError(0);
    EXPECT_FALSE(seal(plain, sealed));
    EXPECT_EQ(Brask::getLastError(), 0x130B0017u);
}

TEST_F(OstrelCipherTest, EncryptionKeyOutlivesTheDecryptionCacheTrim)
{
    KmsTestBed bed(44);
    ASSERT_TRUE(cipher->config(configFor(bed, bed.address)));
    ASSERT_TRUE(cipher->start());
    const Bytes plain(24, 0x61);
    Sealed sealed;
    Bytes back;
    // Decrypting our own ciphertext caches the encryption key for decryption too; the stop
    // releases it once all the same.
    ASSERT_TRUE(seal(plain, sealed));
    ASSERT_TRUE(open(sealed, back));
    {
        Brask::Sim::LogRecorder recorder;
        ASSERT_TRUE(cipher->stop());
        EXPECT_FALSE(recorder.hasPrefix("del enc key fail"));
        EXPECT_FALSE(recorder.hasPrefix("clear dec key fail"));
    }

    // There it is the oldest entry: the trim that the 51st pair causes drops it from the cache
    // but must not release it.
    ASSERT_TRUE(cipher->start());
    ASSERT_TRUE(seal(plain, sealed));
    ASSERT_TRUE(open(sealed, back));
    ASSERT_TRUE(openOtherPairs(sealed, 0, 50));
    ASSERT_EQ(cipher->cachedKeyCount(), 26u);
    Sealed again;
    ASSERT_TRUE(seal(plain, again)) << "the encryption key survives the trim";
    EXPECT_EQ(again.random, sealed.random);
    ASSERT_TRUE(open(again, back));
    EXPECT_EQ(back, plain);
}

namespace {

// Holds the decryptions of one thread inside the key client's decrypt, after the cipher has let
// go of its lock, until another thread has had its turn: the moment where a trim by that other
// thread would pull the key from under the decryption.
struct DecryptPause
{
    using Decrypt = decltype(OstrelSymmetricCrypto::decrypt);

    static int decrypt(
        OstrelSymmetricCrypto *thiz, int keyid, const unsigned char iv[16], const DataBlob *in, DataBlob *out)
    {
        DecryptPause &p = *active;
        if (std::this_thread::get_id() == p.paused) {
            std::unique_lock<std::mutex> lock(p.mutex);
            const int round = ++p.entered;
            p.changed.notify_all();
            p.changed.wait_for(lock, std::chrono::seconds(30), [&p, round] { return p.resumed >= round; });
        }
        return p.real(thiz, keyid, iv, in, out);
    }

    // The pause that the decrypt slot of the key client's table serves while a test runs.
    static DecryptPause *active;

    // Returns once the paused thread is inside its decryption of this round (0, 1, ...), false
    // after 30 s.
    bool waitInFlight(int round)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [this, round] { return entered > round; });
    }
    void resume(int round)
    {
        std::lock_guard<std::mutex> lock(mutex);
        resumed = round + 1;
        changed.notify_all();
    }

    Decrypt real = nullptr;
    std::thread::id paused;
    std::mutex mutex;
    std::condition_variable changed;
    int entered = 0;
    int resumed = 0;
};
DecryptPause *DecryptPause::active = nullptr;

} // namespace

TEST_F(OstrelCipherTest, DecryptionInFlightKeepsItsKeyThroughAnotherThreadsTrim)
{
    KmsTestBed bed(44);
    ASSERT_TRUE(cipher->config(configFor(bed, bed.address)));
    ASSERT_TRUE(cipher->start());
    OstrelSymmetricCrypto *table = nullptr;
    ASSERT_EQ(0, getOstrelSymmetricCrypto(&table));
    DecryptPause pause;
    pause.real = table->decrypt;

    // A ciphertext under a key of the service that only the decrypting thread uses.
    const Bytes plain(100, 0x2e);
    Sealed sealed;
    ASSERT_TRUE(seal(plain, sealed));
    Sealed theirs = sealed;
    theirs.random.assign(32, 'T');
    Bytes back;
    ASSERT_TRUE(open(theirs, back));
    const Bytes key = bed.service->keyFor(std::string(theirs.random.begin(), theirs.random.end()));
    theirs.data = openSslSm4("SM4-OFB", true, key, iv, plain);

    const int rounds = 3;
    std::atomic<int> decrypted { 0 };
    DecryptPause::active = &pause;
    table->decrypt = &DecryptPause::decrypt;
    std::thread decryptor([&] {
        pause.paused = std::this_thread::get_id();
        for (int i = 0; i < rounds; ++i) {
            Bytes out;
            if (open(theirs, out) && out == plain)
                ++decrypted;
        }
    });
    // While each decryption is in flight, 75 new pairs make the cache drop that key's entry.
    bool cycled = true;
    for (int i = 0; i < rounds; ++i) {
        if (!pause.waitInFlight(i)) {
            cycled = false;
            break;
        }
        cycled = openOtherPairs(sealed, 75 * i, 75) && cycled;
        pause.resume(i);
    }
    decryptor.join();
    table->decrypt = pause.real;
    DecryptPause::active = nullptr;
    EXPECT_TRUE(cycled);
    EXPECT_EQ(decrypted, rounds) << "every decryption kept its key";
    ASSERT_TRUE(open(theirs, back));
    EXPECT_EQ(back, plain);
}

TEST_F(OstrelCipherTest, ConfigurationIsChecked)
{
    KmsTestBed bed(44, false);
    Json::Value good = configFor(bed, bed.address);
    Json::Value zero = good, text = good, longId = good, badLog = good;
    zero["keyCacheNumber"] = 0;
    text["keyCacheNumber"] = "50";
    longId["deviceIdentity"] = std::string(128, 'd');
    badLog["logPath"] = 5;
    Brask::Sim::LogRecorder recorder;
    for (const Json::Value *bad : { &zero, &text, &longId, &badLog })
        EXPECT_FALSE(cipher->config(*bad));
    // Each refusal names its members; the values (the device, its folders) stay out of the log.
    EXPECT_TRUE(recorder.has("json param value is illegal, member:keyCacheNumber\n"));
    EXPECT_TRUE(recorder.has("json param member is illegal, member:keyCacheNumber\n"));
    EXPECT_TRUE(recorder.has("json param value is illegal, member:deviceIdentity length:128\n"));
    EXPECT_TRUE(recorder.has("json param member is illegal, member:logPath\n"));
    const std::string logged = recorder.allText();
    for (const std::string &value : { std::string(kDevice), bed.configPath(), std::string(16, 'd') })
        EXPECT_EQ(logged.find(value), std::string::npos) << value;
    EXPECT_TRUE(cipher->config(good));

    const Bytes plain(8, 1);
    Sealed sealed;
    Brask::setLastError(0);
    EXPECT_FALSE(seal(plain, sealed));
    EXPECT_EQ(Brask::getLastError(), 0x130B0017u);
    Brask::setLastError(0);
    int len = 8, versionLen = 16, randomLen = 32;
    Bytes out(8);
    EXPECT_FALSE(cipher->smEncrypt(iv.data(), 15, plain.data(), 8, out.data(), len, sealed.version.data(), versionLen,
        sealed.random.data(), randomLen));
    EXPECT_EQ(Brask::getLastError(), 0u) << "argument errors set no last error";
}

TEST_F(OstrelCipherTest, UnreachableServerIsRetriedOnTheTimer)
{
    KmsTestBed bed(44, false);
    ASSERT_TRUE(cipher->config(configFor(bed, bed.address)));
    EXPECT_FALSE(cipher->start());
    bed.startServers();
    const Bytes plain(40, 9);
    Sealed sealed;
    ASSERT_TRUE(waitFor([&] { return seal(plain, sealed); })) << "a retry obtained the key";
    Bytes back;
    ASSERT_TRUE(open(sealed, back));
    EXPECT_EQ(back, plain);
}

TEST_F(OstrelCipherTest, LostClientKeyComponentResetsOnce)
{
    KmsTestBed bed(44);
    bed.sync->failNext("syncSign.getPubKey", -2004);
    ASSERT_TRUE(cipher->config(configFor(bed, bed.address)));
    EXPECT_TRUE(cipher->start());
    EXPECT_EQ(bed.sync->requestCount("syncDelete"), 1);
    EXPECT_EQ(bed.sync->requestCount("syncSign.getPubKey"), 2);
}

TEST_F(OstrelCipherTest, FailedKeyFetchRemovesOnlyKeyStores)
{
    KmsTestBed bed(44);
    bed.folder.writeFile("config/notes.txt", "keep me");
    bed.service->setStatus(404);
    ASSERT_TRUE(cipher->config(configFor(bed, bed.address)));
    EXPECT_FALSE(cipher->start());
    EXPECT_FALSE(QFileInfo::exists(bed.folder.filePath("config/" + QString::fromStdString(keyStoreName(kDevice)))));
    EXPECT_TRUE(QFileInfo::exists(bed.folder.filePath("config/notes.txt")));
    EXPECT_TRUE(QFileInfo::exists(bed.folder.filePath("config/kms-settings.json")));
    bed.service->setStatus(200);
    const Bytes plain(3, 4);
    Sealed sealed;
    EXPECT_TRUE(waitFor([&] { return seal(plain, sealed); }));
}

TEST_F(OstrelCipherTest, HostNamesResolveThroughTheDnsComponent)
{
    KmsTestBed bed(44);
    Brask::Sim::setDnsAnswer("kms.shop.test", bed.address);
    ASSERT_TRUE(cipher->config(configFor(bed, "kms.shop.test")));
    EXPECT_TRUE(cipher->start());
    EXPECT_TRUE(cipher->stop());

    Brask::Sim::setDnsAnswer("nowhere.shop.test", "");
    const int connections = bed.sync->connectionCount();
    ASSERT_TRUE(cipher->config(configFor(bed, "nowhere.shop.test")));
    EXPECT_FALSE(cipher->start());
    EXPECT_EQ(bed.sync->connectionCount(), connections) << "no key-client traffic";
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
