// The key-service cipher end to end: a host configures and starts it against both fake servers.

#include "KmsTestBed.h"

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

#include <chrono>
#include <cstring>
#include <functional>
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

    // The 51st distinct pair (the first one is cached already) trims the cache to half its limit
    // and adds the new key.
    for (int i = 0; i < 50; ++i) {
        Sealed other = sealed;
        const std::string random = "R" + std::string(31 - std::to_string(i).size(), '0') + std::to_string(i);
        other.random.assign(random.begin(), random.end());
        ASSERT_TRUE(open(other, back)) << i;
        EXPECT_NE(back, plain) << "another random text names another key";
    }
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

TEST_F(OstrelCipherTest, ConfigurationIsChecked)
{
    KmsTestBed bed(44, false);
    Json::Value good = configFor(bed, bed.address);
    Json::Value zero = good, text = good, longId = good, badLog = good;
    zero["keyCacheNumber"] = 0;
    text["keyCacheNumber"] = "50";
    longId["deviceIdentity"] = std::string(128, 'd');
    badLog["logPath"] = 5;
    for (const Json::Value *bad : { &zero, &text, &longId, &badLog })
        EXPECT_FALSE(cipher->config(*bad));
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
