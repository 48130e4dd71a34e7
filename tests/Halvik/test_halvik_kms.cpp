// Key-management HTTP client and module against both fake servers.

#include "KmsTestBed.h"
#include "OpenSslSm2.h"
#include "OpenSslSm4.h"

#include "GMCrypto/GMCrypto.h"
#include "GMCrypto/OstrelKMS.h"
#include "GMCrypto/Pavik.h"
#include "GMCrypto/Sm2.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A missing name gives an empty array. Tests that compare two values therefore also check a size,
// as two missing values would be equal.
QByteArray queryItem(const QByteArray &query, const char *name)
{
    return QUrlQuery(QString::fromLatin1(query)).queryItemValue(QString::fromLatin1(name)).toLatin1();
}

// The value of an HTTP "Date" header for this moment.
std::string httpDateNow()
{
    const time_t now = time(nullptr);
    std::tm gmt {};
    // The UTC form keeps the text right whatever TZ is set to, which PavikTest relies on when it
    // changes the zone.
    gmtime_r(&now, &gmt);
    char date[64];
    strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &gmt);
    return date;
}

// fromHex skips characters that are not hex digits, so a damaged value comes out shorter; the
// callers check the size for that reason.
Bytes unhex(const QByteArray &text)
{
    const QByteArray raw = QByteArray::fromHex(text);
    return Bytes(raw.begin(), raw.end());
}

class KmsTest : public ::testing::Test
{
protected:
    KmsTest()
        : bed(42)
    {
    }

    void SetUp() override { ASSERT_EQ(0, start()); }
    void TearDown() override { uninitOstrelKMSModule(); }

    // Also used to restart within a test. The structure is cleared and filled again each time
    // because the module may write to it, and the table is fetched anew after each successful
    // start.
    int start(const std::string &serverAddr = std::string())
    {
        memset(&info, 0, sizeof info);
        strcpy(info.deviceIdentity, "SHOP12-NVR-0001");
        strcpy(info.serverAddr, serverAddr.empty() ? bed.address.c_str() : serverAddr.c_str());
        strcpy(info.configPath, bed.configPath().c_str());
        strcpy(info.logPath, bed.logPath().c_str());
        const int ret = initOstrelKMSModule(&info);
        if (ret == 0) {
            EXPECT_EQ(0, getOstrelSymmetricCrypto(&table));
        }
        return ret;
    }

    // The version is both input and output: empty on entry it leaves the choice to the service,
    // and on success it holds the version of the key. The result is a positive key id or a
    // negative error code.
    int getKey(char version[17], const char *derive) { return table->getKey(table, version, derive); }

    KmsTestBed bed;
    OstrelKMSInitInfo info {};
    OstrelSymmetricCrypto *table = nullptr;
};

} // namespace

// Follows one key from the first request through the cache, encryption and release to a restart.
// The request counters of both servers show which steps cause traffic.
TEST_F(KmsTest, FetchesCachesAndUsesDataKeys)
{
    char version[17] = {};
    const int id = getKey(version, "A1B2C3D4E5F60718293A4B5C6D7E8F90");
    ASSERT_GT(id, 0);
    EXPECT_STREQ(version, "20261215v1");
    EXPECT_TRUE(bed.service->allChecksPassed());
    ASSERT_EQ(bed.service->plainQueries().size(), 1);
    const QByteArray query = bed.service->plainQueries().at(0);
    // The empty version is sent as v=-1. The query is compared in two pieces because the value
    // after tt= lies between them and is not fixed here.
    EXPECT_TRUE(query.startsWith(
        "getKeyType=0&a=APP-1&o=ORG-7&m=1.2&t=112&v=-1&deriveKeyId=A1B2C3D4E5F60718293A4B5C6D7E8F90&tt="))
        << query.constData();
    EXPECT_TRUE(query.contains("&r=1&of=0&l=1&d=SHOP12-NVR-0001&authType=2&plain="));

    // The request signature is the device's two-party signature of SM3(Z ‖ plain) under its joint key.
    GMAsymmetricCrypto *asym = nullptr;
    ASSERT_EQ(0, getGMAsymmetricCrypto(&asym));
    unsigned char joint[64];
    ASSERT_EQ(0, asym->getSyncKeyPairs(asym, joint));
    const Bytes plain = unhex(queryItem(query, "plain"));
    const Bytes sign = unhex(queryItem(query, "sign"));
    ASSERT_EQ(plain.size(), 32u);
    // The signature is two 64-byte fields with the 32-byte numbers at the right, so r is at 32 to
    // 63 and s at 96 to 127.
    ASSERT_EQ(sign.size(), 128u);
    OpenSslSm2 jointKey(Bytes(joint, joint + 32), Bytes(joint + 32, joint + 64));
    EXPECT_TRUE(jointKey.verify(
        plain, "1234567812345678", Bytes(sign.begin() + 32, sign.begin() + 64), Bytes(sign.begin() + 96, sign.end())));

    // Cached: the same derive-key id needs no request, with or without the version.
    char again[17] = {};
    // The first call passes an empty version, the second the version filled in above. Both must
    // find the same cache entry.
    EXPECT_EQ(getKey(again, "A1B2C3D4E5F60718293A4B5C6D7E8F90"), id);
    EXPECT_EQ(getKey(version, "A1B2C3D4E5F60718293A4B5C6D7E8F90"), id);
    EXPECT_EQ(bed.service->secretsRequests(), 1);

    // A second key reuses the one request signature.
    char other[17] = {};
    const int second = getKey(other, "second-id");
    ASSERT_GT(second, id);
    EXPECT_EQ(queryItem(bed.service->plainQueries().at(1), "sign"), queryItem(query, "sign"));
    EXPECT_EQ(bed.sync->requestCount("syncSign.sign"), 1);

    // encrypt and decrypt: SM4 output feedback under the service's key.
    const Bytes key = bed.service->keyFor("A1B2C3D4E5F60718293A4B5C6D7E8F90");
    const Bytes iv(16, 7);
    // 100 is not a multiple of the 16-byte block, so this also shows that no padding is added and
    // that output and input have equal length.
    Bytes data(100);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i);
    Bytes cipher(100), back(100);
    DataBlob in { data.data(), 100 }, out { cipher.data(), 100 };
    ASSERT_EQ(0, table->encrypt(table, id, iv.data(), &in, &out));
    // Compared with OpenSSL, since a round trip alone would also succeed if both directions shared
    // the same mistake.
    EXPECT_EQ(cipher, openSslSm4("SM4-OFB", true, key, iv, data));
    DataBlob cin { cipher.data(), 100 }, bout { back.data(), 100 };
    ASSERT_EQ(0, table->decrypt(table, id, iv.data(), &cin, &bout));
    EXPECT_EQ(back, data);
    // One byte less than the input is refused, as the output needs the full length.
    DataBlob shortOut { back.data(), 99 };
    EXPECT_EQ(-1, table->encrypt(table, id, iv.data(), &in, &shortOut));
    EXPECT_EQ(-1, table->decrypt(table, 999, iv.data(), &cin, &bout));

    EXPECT_EQ(-1, table->releaseKey(table, 0));
    EXPECT_EQ(-1, table->releaseKey(table, 999));
    EXPECT_EQ(0, table->releaseKey(table, id));
    // The id is dead once released, although the same call worked before.
    EXPECT_EQ(-1, table->encrypt(table, id, iv.data(), &in, &out));

    // After a restart the first key request makes a new request signature.
    uninitOstrelKMSModule();
    ASSERT_EQ(0, start());
    ASSERT_GT(getKey(version, "third-id"), 0);
    // SM2 signatures contain a fresh random number, so an equal text would mean that the old
    // signature had survived the restart.
    EXPECT_NE(queryItem(bed.service->plainQueries().last(), "sign"), queryItem(query, "sign"));
    EXPECT_EQ(bed.sync->requestCount("syncSign.sign"), 2);
}

TEST_F(KmsTest, ConcurrentKeyRequestsShareTheHttpClient)
{
    // Several threads ask at once on a client that has neither the service's key nor a time
    // difference yet: they fetch the key, read the signature texts and take the service's clock
    // side by side.
    bed.service->setDate(QByteArray::fromStdString(httpDateNow()));
    // Each thread uses derive-key ids of its own, so the cache cannot answer and 3 * 6 = 18
    // requests must reach the service.
    const int threads = 3, perThread = 6;
    std::atomic<int> fetched { 0 };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value because the loop changes it while earlier threads
        // are running.
        workers.emplace_back([this, t, &fetched] {
            for (int i = 0; i < perThread; ++i) {
                char version[17] = {};
                const std::string derive = "thread-" + std::to_string(t) + "-key-" + std::to_string(i);
                if (getKey(version, derive.c_str()) > 0 && strcmp(version, "20261215v1") == 0)
                    ++fetched;
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_EQ(fetched, threads * perThread);
    EXPECT_TRUE(bed.service->allChecksPassed());
    const QList<QByteArray> queries = bed.service->plainQueries();
    ASSERT_EQ(queries.size(), threads * perThread);
    const QByteArray sign = queryItem(queries.at(0), "sign");
    // 128 bytes in hex. Without this check, queries that all lacked a signature would pass the
    // comparison below.
    EXPECT_EQ(sign.size(), 256);
    for (const QByteArray &query : queries)
        EXPECT_EQ(queryItem(query, "sign"), sign) << "one request signature for all";
}

TEST_F(KmsTest, QueryValuesThatWouldChangeTheQueryAreRefusedBeforeAnyTraffic)
{
    const std::string tooLong(65, 'a');
    // These characters would end a value, start another or be decoded differently by the receiver.
    // The control character case is written as two literals because "\x01b" would be read as one
    // longer escape.
    const char *badIds[] = { "a&b", "a=b", "a#b", "a%b", "a+b", "a b",
        "a\x01"
        "b",
        tooLong.c_str(), "" };
    for (const char *bad : badIds) {
        char version[17] = {};
        EXPECT_EQ(-1, getKey(version, bad)) << bad;
    }
    // The last entry has 16 characters and fills the version buffer up to its terminating zero;
    // that length is refused here just as it is when the service sends it.
    const char *badVersions[] = { "v&1", "v=1", "v 1", "0123456789abcdef" };
    for (const char *bad : badVersions) {
        char version[17] = {};
        strncpy(version, bad, 16);
        EXPECT_EQ(-1, getKey(version, "fine-id")) << bad;
    }
    EXPECT_EQ(bed.service->secretsRequests(), 0);
    // The arguments are checked before the request is signed, so the key-sync server sees nothing
    // either.
    EXPECT_EQ(bed.sync->requestCount("syncSign.sign"), 0);
}

// A negative code from the service is passed on, but a positive one becomes -104. Returned as it
// is, 5 would look like a valid key id to the caller.
TEST_F(KmsTest, ServiceFailuresGiveTheirCodes)
{
    struct Case
    {
        const char *what;
        std::function<void(FakeKeyService &)> script;
        int expected;
    };
    const Case cases[] = {
        { "status 404", [](FakeKeyService &s) { s.setStatus(404); }, -104 },
        { "server error code", [](FakeKeyService &s) { s.setErrorCode(-1009); }, -1009 },
        { "positive error code", [](FakeKeyService &s) { s.setErrorCode(5); }, -104 },
        { "no key", [](FakeKeyService &s) { s.setKeyCount(0); }, -104 },
        { "short key", [](FakeKeyService &s) { s.setKeyLength(15); }, -104 },
        { "long key", [](FakeKeyService &s) { s.setKeyLength(17); }, -104 },
        { "long key version", [](FakeKeyService &s) { s.setKeyVersion("0123456789abcdef"); }, -104 },
    };
    int n = 0;
    for (const Case &c : cases) {
        c.script(*bed.service);
        char version[17] = {};
        // Each case asks for a new id, so no answer can come from the cache.
        EXPECT_EQ(c.expected, getKey(version, ("id-" + std::to_string(n++)).c_str())) << c.what;
        // The settings of the fake service persist, so each is put back before the next case;
        // otherwise one failure would hide another.
        bed.service->setStatus(200);
        bed.service->setErrorCode(0);
        bed.service->setKeyCount(1);
        bed.service->setKeyLength(16);
        bed.service->setKeyVersion("20261215v1");
    }
    char version[17] = {};
    EXPECT_GT(getKey(version, "id-ok"), 0);
}

TEST(KmsServiceKeyTest, ShortOrForeignServiceKeysAreRefused)
{
    QCoreApplication::processEvents();
    KmsTestBed bed(43);
    // One byte short of the 68-byte record that is accepted below.
    bed.service->setPublicKeyLength(67);
    OstrelKMSInitInfo info {};
    strcpy(info.deviceIdentity, "SHOP12-NVR-0002");
    strcpy(info.serverAddr, "x"); // the build's default from the settings
    strcpy(info.configPath, bed.configPath().c_str());
    ASSERT_EQ(0, initOstrelKMSModule(&info));
    // The start writes the address it settled on back into the caller's structure.
    EXPECT_STREQ(info.serverAddr, bed.address.c_str());
    EXPECT_EQ(0, initOstrelKMSModule(&info)) << "already running";
    OstrelSymmetricCrypto *table = nullptr;
    ASSERT_EQ(0, getOstrelSymmetricCrypto(&table));
    char version[17] = {};
    // The start succeeded, so the service key is not examined until the first key request. The
    // refused record is not kept: the next request fetches it again, which makes two fetches.
    EXPECT_EQ(-105, table->getKey(table, version, "id-1"));
    bed.service->setPublicKeyLength(68);
    EXPECT_GT(table->getKey(table, version, "id-1"), 0) << "fetched again";
    EXPECT_EQ(bed.service->publicKeyRequests(), 2);
    uninitOstrelKMSModule();

    // A build that pins another key refuses the served one.
    FakeKeyService other(QString::fromStdString("127.0.43.200"));
    // The second service merely supplies a well-formed key that differs from the served one;
    // requests still go to the first. The text begins with a comma because it extends the
    // settings' JSON object, and it must be written before the start.
    bed.writeSettings(",\"servicePublicKey\":\"" + other.publicKeyRecordBase64() + "\"");
    ASSERT_EQ(0, initOstrelKMSModule(&info));
    ASSERT_EQ(0, getOstrelSymmetricCrypto(&table));
    EXPECT_EQ(-105, table->getKey(table, version, "id-2"));
    uninitOstrelKMSModule();
}

// The organisation id has 1700 characters, the signature 256 and the plain value 64, together
// 2020. The parameter names and remaining values add more than the 27 that are left up to 2047.
TEST(KmsQueryTest, AnOverLongQueryIsNotSent)
{
    KmsTestBed bed(45);
    // An organisation identifier that makes the plain query longer than 2047 characters.
    bed.folder.writeFile("config/kms-settings.json",
        QByteArray::fromStdString("{\"serverAddr\":\"" + bed.address + "\",\"organisationId\":\""
            + std::string(1700, 'o') + "\",\"syncVerifyKey\":\"" + bed.sync->verifyKeyHex() + "\"}"));
    OstrelKMSInitInfo info {};
    strcpy(info.deviceIdentity, "SHOP12-NVR-0003");
    strcpy(info.configPath, bed.configPath().c_str());
    // The address in info is empty, so the one in the settings file is used.
    ASSERT_EQ(0, initOstrelKMSModule(&info));
    OstrelSymmetricCrypto *table = nullptr;
    ASSERT_EQ(0, getOstrelSymmetricCrypto(&table));
    char version[17] = {};
    EXPECT_EQ(-103, table->getKey(table, version, "id-1"));
    EXPECT_EQ(bed.service->secretsRequests(), 0);
    uninitOstrelKMSModule();
}

TEST(PavikTest, TimeDifferenceIsZoneIndependent)
{
    // The leading space stands for the one that follows the colon in a header line.
    const std::string date = " " + httpDateNow();
    const char *before = getenv("TZ");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    // A zone east of Greenwich, UTC itself and one to the west with summer time. Reading the date
    // as local time would put the first off by 8 * 3600 = 28800 seconds.
    for (const char *zone : { "CST-8", "UTC0", "EST5EDT" }) {
        setenv("TZ", zone, 1);
        tzset();
        const int diff = Pavik_getTimeDiffForLocal(date.c_str());
        // The clock may pass into the next second between making the date and comparing it, hence
        // 0 or 1.
        EXPECT_GE(diff, 0) << zone;
        EXPECT_LE(diff, 1) << zone;
    }
    // An unset TZ is not the same as an empty one, so it is removed again instead of being set to
    // the empty text.
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(-1, Pavik_getTimeDiffForLocal(" Tue, 15 Dec 2026 04:00:00"));
    EXPECT_EQ(-1, Pavik_getTimeDiffForLocal(" Tue, 15 Foo 2026 04:00:00 GMT"));
}

TEST(PavikTest, EncodersAndArgumentChecks)
{
    char out[32];
    // Capacity goes in and the written length comes out, so it has to be set again before each
    // call.
    int capacity = sizeof out;
    const unsigned char text[] = "a b*~";
    ASSERT_EQ(0, Pavik_urlEncode(text, 5, out, &capacity));
    // Form encoding: the space becomes a plus, the asterisk stays and the tilde takes three
    // characters. The result has 4 + 3 = 7, so a capacity of 6 is one too few.
    EXPECT_EQ(std::string(out, static_cast<size_t>(capacity)), "a+b*%7E");
    capacity = 6;
    EXPECT_EQ(PAVIK_ERR_BUFFER, Pavik_urlEncode(text, 5, out, &capacity));

    capacity = 8;
    ASSERT_EQ(0, Pavik_base64Encode(text, 4, out, &capacity));
    EXPECT_STREQ(out, "YSBiKg==");
    capacity = 7;
    EXPECT_EQ(PAVIK_ERR_BUFFER, Pavik_base64Encode(text, 4, out, &capacity));
    unsigned char decoded[16];
    int len = 0;
    // Line breaks are skipped: of the ten characters eight count, and they give four bytes. Any
    // other foreign character is an error, as the next case shows.
    ASSERT_EQ(0, Pavik_base64Decode("YSBi\r\nKg==", 10, decoded, &len));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(decoded), static_cast<size_t>(len)), "a b*");
    EXPECT_EQ(-1, Pavik_base64Decode("YS$i", 4, decoded, &len));
    // Five characters are rounded up to two groups of four, and each group gives at most three
    // bytes.
    EXPECT_EQ(Pavik_base64DecodeMaxLen(5), 6);

    capacity = 7;
    EXPECT_EQ(PAVIK_ERR_BUFFER, Pavik_hexEncode(text, 4, out, &capacity));
    capacity = 8;
    ASSERT_EQ(0, Pavik_hexEncode(text, 4, out, &capacity));
    EXPECT_EQ(std::string(out, 8), "6120622A");

    PavikHandle *handle = nullptr;
    ASSERT_EQ(0, Pavik_initHandler(&handle));
    VkekRecord record {};
    // No server address has been set on this handle, which gives -101 instead of an attempt to
    // connect.
    EXPECT_EQ(-101, Pavik_getKeyByVerWithHttp(handle, "", "id", nullptr, &record));
    for (int port : { 1023, 65536 })
        EXPECT_EQ(PAVIK_ERR_ARGUMENT, Pavik_setKmsAddr(handle, "127.0.0.1", port)) << port;
    EXPECT_EQ(PAVIK_ERR_ARGUMENT, Pavik_setKmsAddr(handle, "a-host-name-far-too-long", 8080));
    EXPECT_EQ(0, Pavik_destroyHandler(handle));
    EXPECT_EQ(-1, Pavik_getKeyByVerWithHttp(nullptr, "", "id", nullptr, &record));
}

// The application object has to exist before the tests use Qt and must outlive them. Tests defined
// below main still run, since they register themselves during static initialisation.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Standard output belongs to the host: the library's messages go to its log files only, and the
// key versions it fetches are not among them.
TEST_F(KmsTest, NothingReachesStandardOutput)
{
    // SetUp started the module with a log folder; this test needs a start without one.
    uninitOstrelKMSModule();
    QTemporaryFile captured;
    ASSERT_TRUE(captured.open());
    // Text already buffered must go to the real output first, or it would end up in the captured
    // file.
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    // From here until the output is restored there are no test macros. A failure message would
    // land in the capture, and an ASSERT would return with the output still redirected. Results
    // are kept in variables and checked afterwards.
    ASSERT_GE(dup2(captured.handle(), STDOUT_FILENO), 0);

    // What used to print: a start-up without a log folder, key fetches, refused arguments and the
    // SM2 self-test.
    const int started = [&] {
        // Clearing the structure leaves logPath empty, which is the start without logging.
        memset(&info, 0, sizeof info);
        strcpy(info.deviceIdentity, "SHOP12-NVR-0001");
        strcpy(info.serverAddr, bed.address.c_str());
        strcpy(info.configPath, bed.configPath().c_str());
        const int ret = initOstrelKMSModule(&info);
        return ret == 0 ? getOstrelSymmetricCrypto(&table) : ret;
    }();
    char version[17] = {};
    // The table is valid only after a successful start, so each call depends on it. The substitute
    // values differ from the expected ones and make the checks below fail.
    const int id = started == 0 ? getKey(version, "A1B2C3D4E5F60718293A4B5C6D7E8F90") : -1;
    char unset[17] = {};
    const int refused = started == 0 ? getKey(unset, "") : 0;
    const int released = started == 0 ? table->releaseKey(table, 0) : 0;
    const int selfTest = SM2_Test();
    // Flushed before the switch back; otherwise buffered library output would go to the real
    // output and be missed.
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);

    ASSERT_EQ(started, 0);
    EXPECT_GT(id, 0);
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(released, -1);
    EXPECT_EQ(selfTest, 0);
    // The duplicated descriptor shares its file position, so writes through standard output would
    // have moved it to the end.
    captured.seek(0);
    EXPECT_EQ(captured.readAll(), QByteArray());

    // Logging on again: the fetch is recorded, without the version it brought.
    uninitOstrelKMSModule();
    ASSERT_EQ(0, start());
    char fresh[17] = {};
    ASSERT_GT(getKey(fresh, "second-id"), 0);
    QByteArray logs;
    for (const QString &file : QDir(bed.folder.filePath("log")).entryList({ "KMS_*" }, QDir::Files))
        logs += bed.folder.readFile("log/" + file);
    // The version "20261215v1" has ten characters: its length may be logged, its text may not.
    EXPECT_TRUE(logs.contains("KeyVersion len:10")) << logs.constData();
    EXPECT_FALSE(logs.contains(fresh)) << logs.constData();
}
