// Uploads of a recording to the object storage against real loopback servers: the platform
// (policy and private link, plain http) and the storage service (https with a test authority).

#include "CommonModule/CAliOSSUploader.h"
#include "CommonModule/CHttpUploader.h"
#include "CommonModule/CNetWork.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "LoopbackHttpServer.h"
#include "MultipartForm.h"
#include "TempProgramFolder.h"
#include "VogGUI/Sim.h"
#include "vbl/Sim.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

using Reply = LoopbackHttpServer::Reply;

// The double slash is part of the expected path: the successful upload compares the path the
// platform received with this text byte for byte.
const char kPolicyPath[] = "/gateway//patrolshop/captureEvaluation/policy";
const char kLinkPath[] = "/gateway//patrolshop/captureEvaluation/privatePicUrl";
const char kToken[] = "plat-token-7d21";
// Only compared as text with what the uploader reports, so its query characters must come through
// unchanged.
const char kLink[] = "https://files.example/private/clip.mp4?Expires=1&Signature=x";

using multipart::Part;

// Host and dir go into the JSON without escaping, so a quote or backslash in them would break it.
// The default dir holds a space and a # to show that the key stays raw in the form and is encoded
// in the link query.
QByteArray PolicyReply(const QString &host, const QString &dir = QStringLiteral("inspect/2024 shop#7"))
{
    return QStringLiteral("{\"success\":true,\"data\":{\"host\":\"%1\",\"dir\":\"%2\",\"policy\":\"cG9saWN5LWRvYw==\","
                          "\"accessId\":\"LTAI-access-id\",\"signature\":\"c2lnbmF0dXJlLXZhbHVl\"}}")
        .arg(host, dir)
        .toUtf8();
}

// A good answer to the link request. The first chunk ends inside the word true, so a client that
// parsed it alone would see broken JSON and report a failure.
Reply LinkReply()
{
    Reply reply(200);
    // In chunks: the client must judge the whole answer, not each chunk.
    reply.chunks = { "{\"success\":tr", QByteArray("ue,\"data\":\"") + kLink + "\"}" };
    // The pause keeps the two chunks apart in time, so that the client can see the first before
    // the second exists.
    reply.chunkIntervalMs = 30;
    return reply;
}

// Picks the storage server that a policy names. The test table carries it as an int, and
// storageUrl turns it back into an address.
enum StorageHost
{
    TrustedHttps,
    PlainHttp,
    UntrustedHttps,
};

} // namespace

// QtTest keeps table values in QVariant, which needs Reply known as a metatype. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(LoopbackHttpServer::Reply)

class TestUploader : public QObject
{
    Q_OBJECT

private:
    // The folder and the four servers live for the whole run: initTestCase makes them, init resets
    // the servers' routes and requests, and cleanupTestCase releases them.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<LoopbackHttpServer> m_platform;
    std::unique_ptr<LoopbackHttpServer> m_storage;
    std::unique_ptr<LoopbackHttpServer> m_plainStorage;
    std::unique_ptr<LoopbackHttpServer> m_untrustedStorage;
    // Written once and shared by the tests, so none may change or remove it; the test that deletes
    // its recording writes a file of its own.
    QString m_file;
    QByteArray m_fileContents;

    struct Recorder
    {
        QList<UploadResult_t> results;
        // Counts the results that end an upload: state 2 carries the link, state 3 is a failure.
        // State 1 is progress and does not count.
        int finals() const
        {
            return int(std::count_if(
                results.begin(), results.end(), [](const UploadResult_t &r) { return r.state == 2 || r.state == 3; }));
        }
        // With nothing recorded this gives a default result, so a check on it never reads from an
        // empty list.
        UploadResult_t last() const { return results.isEmpty() ? UploadResult_t() : results.last(); }
    };

    // Connect before calling Upload so that no result is lost. The lambda holds a reference, so
    // the recorder has to exist whenever the uploader emits.
    void record(CAliOSSUploader &uploader, Recorder &recorder)
    {
        connect(&uploader, &CAliOSSUploader::sgnAliOSSUploaderResult, this,
            [&recorder](UploadResult_t result) { recorder.results << result; });
    }

    QString storageUrl(StorageHost kind) const
    {
        switch (kind) {
        case PlainHttp:
            return m_plainStorage->url(QString());
        case UntrustedHttps:
            return m_untrustedStorage->url(QString());
        default:
            return m_storage->url(QString());
        }
    }

private slots:
    // The platform server comes before the configuration file because its address is written into
    // it. The login has to be in place before the first upload, since the platform requests carry
    // its token.
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder);
        m_platform.reset(new LoopbackHttpServer);
        m_storage.reset(new LoopbackHttpServer(LoopbackHttpServer::Https));
        // Only this https server is made trusted. The untrusted one gets no such call, and its
        // certificate is what the matching failure row relies on.
        m_storage->trustInDefaultConfiguration();
        m_plainStorage.reset(new LoopbackHttpServer);
        m_untrustedStorage.reset(new LoopbackHttpServer(LoopbackHttpServer::Https));
        m_folder->writeFile(QStringLiteral("Localcfg.ini"),
            QStringLiteral("[URL]\nPlatformUrl=%1\n").arg(m_platform->url(QString())).toUtf8());
        // Makes sure the configuration in the temporary folder is the one in use before any test
        // sends a request to the platform.
        QCOMPARE(LocalConfig::Instance()->GetPlatformUrl(), m_platform->url(QString()));
        LoginUserInfo user;
        user.userName = QStringLiteral("inspector");
        user.token = QString::fromLatin1(kToken);
        LoginSession::Instance()->SetUserInfo(user);

        // Big enough to be sent in several steps.
        for (int i = 0; i < 40000; ++i)
            m_fileContents += QByteArray::number(i % 97) + ',';
        // The quotes and the space in the name exercise the escaping in the form's file part. The
        // contents come to 115870 bytes: 412 rounds of the numbers 0 to 96 at 281 bytes each, and
        // 98 bytes for the last 36 numbers.
        m_file = m_folder->writeFile(QStringLiteral("VideoShopTemporaryFolder/shop \"7\" clip.mp4"), m_fileContents);
    }

    // Runs before each test and each table row, so a route, request count or notice left by one
    // cannot affect the next. Tests that need other answers replace these routes afterwards.
    void init()
    {
        for (LoopbackHttpServer *server :
            { m_platform.get(), m_storage.get(), m_plainStorage.get(), m_untrustedStorage.get() }) {
            server->clearRequests();
            server->route(QStringLiteral("/"), Reply(200));
        }
        m_platform->route(QString::fromLatin1(kPolicyPath), Reply(200, PolicyReply(storageUrl(TrustedHttps))));
        m_platform->route(QString::fromLatin1(kLinkPath), LinkReply());
        VogGUI::sim::ClearNotifications();
    }

    void cleanupTestCase()
    {
        // An empty function takes off any log capture still set; a failed check returns from its
        // test before reaching the line that does so.
        vbl::sim::SetLogCapture({});
        m_platform.reset();
        m_storage.reset();
        m_plainStorage.reset();
        m_untrustedStorage.reset();
        m_folder.reset();
    }

    // Follows one upload through its three exchanges (policy, form, link) and then checks what
    // each server received.
    void uploadsAndReturnsThePrivateLink()
    {
        CAliOSSUploader uploader;
        Recorder recorder;
        record(uploader, recorder);
        uploader.Upload(m_file, QStringLiteral("rec-1"));
        QVERIFY(recorder.results.isEmpty()); // never from within Upload
        // Runs the event loop until a final result arrives; without it neither the uploader nor
        // its signals could make progress.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.finals(), 1, 15000);

        // The result: progress in order, then the link, all with the upload's id.
        const UploadResult_t done = recorder.last();
        QCOMPARE(done.state, 2);
        QCOMPARE(done.id, QStringLiteral("rec-1"));
        QCOMPARE(done.fileURL, QString::fromLatin1(kLink));
        QCOMPARE(done.fileSize, 0);
        QCOMPARE(done.currSize, 0);
        // Everything before the final result, which must be progress only.
        const QList<UploadResult_t> progress = recorder.results.mid(0, recorder.results.size() - 1);
        QVERIFY(!progress.isEmpty());
        // Starts below zero so that a first step reporting 0 bytes passes. Later steps may repeat
        // a value but not fall back.
        qint64 sent = -1;
        for (const UploadResult_t &step : progress) {
            QCOMPARE(step.state, 1);
            QCOMPARE(step.id, QStringLiteral("rec-1"));
            QVERIFY(step.fileURL.isEmpty());
            QVERIFY(step.currSize >= sent);
            sent = step.currSize;
        }
        // The total covers the whole form, so the part headers and boundaries make it larger than
        // the file's 115870 bytes.
        QVERIFY(progress.last().fileSize > m_fileContents.size());
        QCOMPARE(progress.last().currSize, progress.last().fileSize);

        // The policy: a GET with the platform's four headers.
        const QList<LoopbackHttpServer::Request> platform = m_platform->requests();
        // One request for the policy and one for the link; the upload itself goes to the storage
        // server.
        QCOMPARE(platform.size(), 2);
        for (const LoopbackHttpServer::Request &request : platform) {
            QCOMPARE(request.method, QByteArray("GET"));
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=utf-8"));
            QCOMPARE(request.header("Accept-Language"), QByteArray("zh-CN"));
            QCOMPARE(request.header("timeOffset"), Common::CNetWork::TimeOffsetText().toUtf8());
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + kToken);
        }
        QCOMPARE(platform.at(0).path, QByteArray(kPolicyPath));

        // The storage form: the policy's fields in order, then the file under its own name.
        QCOMPARE(m_storage->requestCount(), 1);
        const LoopbackHttpServer::Request form = m_storage->requests().at(0);
        QCOMPARE(form.method, QByteArray("POST"));
        // The platform's token and signature headers must not travel to the storage host, which is
        // authorised by the form's fields instead.
        QVERIFY(!form.hasHeader("Authorization") && !form.hasHeader("Content-Signature"));
        const QList<Part> parts = multipart::Parse(form.header("Content-Type"), form.body);
        // Six text fields and the file, which comes last.
        QCOMPARE(parts.size(), 7);
        const QStringList names = { "name", "key", "policy", "OSSAccessKeyId", "success_action_status", "signature" };
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(parts.at(i).disposition, "form-data; name=\"" + names.at(i).toUtf8() + '"');
        const QString key = QString::fromUtf8(parts.at(1).body);
        // The key is the policy's dir, a slash, a time stamp of six number groups joined by
        // underscores, a lower-case UUID and the file's extension. The dir appears as the policy
        // gave it, with its space and # unencoded.
        QVERIFY2(QRegularExpression(
                     QStringLiteral(
                         "^inspect/2024 "
                         "shop#7/"
                         "\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\.mp4$"))
                     .match(key)
                     .hasMatch(),
            qPrintable(key));
        QCOMPARE(uploader.ObjectKey(), key);
        // The name field holds only the part of the key after its last slash, although the dir
        // itself contains a slash.
        QCOMPARE(QString::fromUtf8(parts.at(0).body), key.section(QLatin1Char('/'), -1));
        QCOMPARE(parts.at(2).body, QByteArray("cG9saWN5LWRvYw=="));
        QCOMPARE(parts.at(3).body, QByteArray("LTAI-access-id"));
        QCOMPARE(parts.at(4).body, QByteArray("200"));
        QCOMPARE(parts.at(5).body, QByteArray("c2lnbmF0dXJlLXZhbHVl"));
        // A quote would end the quoted file name early, so each is sent as %22; the space stays as
        // it is.
        QCOMPARE(parts.at(6).disposition, QByteArray("form-data; name=\"file\"; filename=\"shop %227%22 clip.mp4\""));
        QCOMPARE(parts.at(6).contentType, QByteArray("application/octet-stream"));
        QCOMPARE(parts.at(6).body, m_fileContents);

        // The link: the key as one percent-encoded query value.
        QCOMPARE(platform.at(1).path, QByteArray(kLinkPath));
        // Slashes, the space and the # are encoded too: inspect/2024 shop#7/ becomes
        // inspect%2F2024%20shop%237%2F. A bare # would begin the URL's fragment and cut the key
        // short.
        QCOMPARE(platform.at(1).query, "url=" + QUrl::toPercentEncoding(key));
        // Skips the four characters of url= and decodes the rest back to the key.
        QCOMPARE(QUrl::fromPercentEncoding(platform.at(1).query.mid(4)), key);
        QCOMPARE(uploader.FileURL(), QString::fromLatin1(kLink));
    }

    // Each row breaks one stage. A default Reply() as policy means a good policy naming the row's
    // host. The two flags tell how far the upload gets, and logged is a fragment that some log
    // line must contain.
    void eachFailureIsReportedOnce_data()
    {
        QTest::addColumn<Reply>("policy");
        QTest::addColumn<int>("host");
        QTest::addColumn<Reply>("storage");
        QTest::addColumn<Reply>("link");
        QTest::addColumn<bool>("reachesStorage");
        QTest::addColumn<bool>("asksForLink");
        QTest::addColumn<QString>("logged");

        const Reply fine(200);
        const Reply link = LinkReply();
        QTest::newRow("policy is not JSON") << Reply(200, "<html>gateway</html>") << int(TrustedHttps) << fine << link
                                            << false << false << "requestPolicy Fail[<html>gateway</html>]";
        QTest::newRow("policy without success") << Reply(200, "{\"data\":{}}") << int(TrustedHttps) << fine << link
                                                << false << false << "requestPolicy Fail[";
        QTest::newRow("policy refused") << Reply(200, "{\"success\":false,\"msg\":\"no right\"}") << int(TrustedHttps)
                                        << fine << link << false << false << "requestPolicy Fail[";
        // The body claims success, so the row shows that the status alone is enough to fail the
        // request.
        QTest::newRow("policy server error") << Reply(500, "{\"success\":true}") << int(TrustedHttps) << fine << link
                                             << false << false << "onNetWorkError[";
        // The gate is never opened, so only the client's own time-out ends this request. The body
        // is not null, which keeps the test from replacing it with a good policy.
        Reply slow(200, "{}"); // never answers within the test
        slow.gate = std::make_shared<LoopbackHttpServer::Gate>();
        QTest::newRow("policy time-out") << slow << int(TrustedHttps) << fine << link << false << false
                                         << "onNetWorkError[-1001],[onNetWorkTimeOut]";
        // The uploader turns this host down before sending anything, so the plain server sees no
        // request and the user gets no notice.
        QTest::newRow("plain http storage host")
            << Reply() << int(PlainHttp) << fine << link << false << false << "refused the storage host";
        // The connection fails before the form is delivered, so the storage counts as not reached,
        // yet the user still gets the storage notice.
        QTest::newRow("storage certificate not trusted")
            << Reply() << int(UntrustedHttps) << fine << link << false << false << "export File error";
        // The form asks for status 200 on success, so other 2xx answers, 204 here and 201 in the
        // next row, count as failures.
        QTest::newRow("storage answers 204")
            << Reply() << int(TrustedHttps) << Reply(204) << link << true << false << "export File error";
        QTest::newRow("storage answers 201") << Reply() << int(TrustedHttps) << Reply(201, "created") << link << true
                                             << false << "export File error: created";
        // The storage echoes a signature in its error text; the log must show asterisks in its
        // place.
        QTest::newRow("storage refuses") << Reply() << int(TrustedHttps)
                                         << Reply(403,
                                                "<Error><Code>SignatureDoesNotMatch</"
                                                "Code><SignatureProvided>c2lnbmF0dXJl</SignatureProvided></Error>")
                                         << link << true << false << "<SignatureProvided>******</SignatureProvided>";
        QTest::newRow("link refused") << Reply() << int(TrustedHttps) << fine << Reply(200, "{\"success\":false}")
                                      << true << true << "requestAliOssFileURL Fail[";
        // Success with an empty address is still a failure, because there is no link to report.
        QTest::newRow("link without address")
            << Reply() << int(TrustedHttps) << fine << Reply(200, "{\"success\":true,\"data\":\"\"}") << true << true
            << "requestAliOssFileURL Fail[";
        QTest::newRow("link not found") << Reply() << int(TrustedHttps) << fine << Reply(404, "no route") << true
                                        << true << "onNetWorkError[";
    }

    // Runs one row: sets the three answers, uploads, waits for the failure and its log line, then
    // checks how far the upload went and what the user and the log were told.
    void eachFailureIsReportedOnce()
    {
        QFETCH(Reply, policy);
        QFETCH(int, host);
        QFETCH(Reply, storage);
        QFETCH(Reply, link);
        QFETCH(bool, reachesStorage);
        QFETCH(bool, asksForLink);
        QFETCH(QString, logged);

        // A default reply stands for a good policy naming the row's storage host.
        if (policy.body.isNull() && policy.status == 200)
            policy.body = PolicyReply(storageUrl(StorageHost(host)));
        m_platform->route(QString::fromLatin1(kPolicyPath), policy);
        m_platform->route(QString::fromLatin1(kLinkPath), link);
        m_storage->route(QStringLiteral("/"), storage);

        QStringList logLines;
        // Set before the upload so that no line escapes the checks below.
        vbl::sim::SetLogCapture(
            [&logLines](const vbl::sim::LogLine &line) { logLines << QString::fromStdString(line.text); });
        CAliOSSUploader uploader;
        Recorder recorder;
        record(uploader, recorder);
        uploader.Upload(m_file, QStringLiteral("rec-9"));
        // The limit has to be longer than the client's own time-out, which the row with the closed
        // gate waits for.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.finals(), 1, 20000);
        // The exchange that failed has ended: a second report of the same failure would be here.
        QTRY_VERIFY_WITH_TIMEOUT(!logLines.filter(logged).isEmpty(), 10000);
        vbl::sim::SetLogCapture({});

        QCOMPARE(recorder.finals(), 1);
        QCOMPARE(recorder.last().state, 3);
        QCOMPARE(recorder.last().id, QStringLiteral("rec-9"));
        QVERIFY(recorder.last().fileURL.isEmpty());
        // The untrusted server is left out of this sum; its row is told apart by the host value
        // below.
        QCOMPARE(m_storage->requestCount() + m_plainStorage->requestCount() > 0, reachesStorage);
        // The policy is requested in every row; the link only once the storage has accepted the
        // form.
        QCOMPARE(m_platform->requestCount(), asksForLink ? 2 : 1);
        // The storage's own failures also show the user a notice.
        const bool storageFailed = (reachesStorage && !asksForLink) || host == UntrustedHttps;
        QCOMPARE(VogGUI::sim::Notifications().size(), storageFailed ? 1 : 0);
        if (storageFailed)
            QCOMPARE(VogGUI::sim::Notifications().at(0).first, QStringLiteral("Fail to HttpUploader!"));
        // No line may carry the token or a signature. The fragment searched for also begins the
        // signature in PolicyReply, so it catches both that one and the one echoed by the storage.
        for (const QString &line : logLines) {
            QVERIFY2(!line.contains(QLatin1String(kToken)) && !line.contains(QLatin1String("c2lnbmF0dXJl")),
                qPrintable(line));
        }
    }

    void anUnreadableFileFailsBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << QStringLiteral("VideoShopTemporaryFolder/gone.mp4");
        QTest::newRow("folder") << QStringLiteral("VideoShopTemporaryFolder");
        QTest::newRow("empty path") << QString();
    }

    // The failure is known early but still arrives through the event loop: nothing is recorded
    // when Upload returns, and the platform is never asked for a policy.
    void anUnreadableFileFailsBeforeAnythingIsSent()
    {
        QFETCH(QString, path);
        CAliOSSUploader uploader;
        Recorder recorder;
        record(uploader, recorder);
        uploader.Upload(path, QStringLiteral("rec-2"));
        QVERIFY(recorder.results.isEmpty());
        QTRY_COMPARE(recorder.finals(), 1);
        QCOMPARE(recorder.last().state, 3);
        QCOMPARE(recorder.last().id, QStringLiteral("rec-2"));
        QCOMPARE(m_platform->requestCount(), 0);
    }

    void aFileGoneBeforeThePolicyArrivesIsNotPosted()
    {
        const QString path = m_folder->writeFile(QStringLiteral("VideoShopTemporaryFolder/short.mp4"), "data");
        Reply policy(200, PolicyReply(storageUrl(TrustedHttps)));
        // Leaves time to delete the file after Upload has accepted it and before the policy comes
        // back.
        policy.delayMs = 300;
        m_platform->route(QString::fromLatin1(kPolicyPath), policy);
        CAliOSSUploader uploader;
        Recorder recorder;
        record(uploader, recorder);
        uploader.Upload(path, QStringLiteral("rec-3"));
        QVERIFY(QFile::remove(path));
        QTRY_COMPARE(recorder.finals(), 1);
        QCOMPARE(recorder.last().state, 3);
        QCOMPARE(recorder.last().id, QStringLiteral("rec-3"));
        // The policy was requested, but neither the form nor the link request followed.
        QCOMPARE(m_platform->requestCount(), 1);
        QCOMPARE(m_storage->requestCount(), 0);
    }

    void aNewUploadAbandonsTheRunningOne()
    {
        // The policies wait until the second upload has begun.
        Reply policy(200, PolicyReply(storageUrl(TrustedHttps)));
        // The gate is a shared pointer, so opening it through this object releases the answers
        // held by the server as well.
        policy.gate = std::make_shared<LoopbackHttpServer::Gate>();
        m_platform->route(QString::fromLatin1(kPolicyPath), policy);
        CAliOSSUploader uploader;
        Recorder recorder;
        record(uploader, recorder);
        uploader.Upload(m_file, QStringLiteral("first"));
        // Makes sure the first upload's request is really under way when the second begins.
        QVERIFY(m_platform->waitForRequests(1));
        uploader.Upload(m_file, QStringLiteral("second"));
        policy.gate->open();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.finals(), 1, 15000);
        QCOMPARE(recorder.last().state, 2);
        // Not even a progress step of the first upload may appear.
        for (const UploadResult_t &result : recorder.results)
            QCOMPARE(result.id, QStringLiteral("second"));
        QCOMPARE(m_storage->requestCount(), 1);
        // An abandoned upload whose file was unreadable stays silent too.
        recorder.results.clear();
        // This failure would be reported from the event loop, and the next Upload starts before
        // control returns there, so the pending report has to be dropped. The gate is already
        // open, so the fourth upload runs straight through.
        uploader.Upload(QStringLiteral("missing.mp4"), QStringLiteral("third"));
        uploader.Upload(m_file, QStringLiteral("fourth"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.finals(), 1, 15000);
        QCOMPARE(recorder.last().id, QStringLiteral("fourth"));
        QCOMPARE(recorder.last().state, 2);
    }

    // The rows fail at different stages, the policy request and the form, because each reports
    // through its own path.
    void theUploaderMayBeDeletedFromItsResult_data()
    {
        QTest::addColumn<Reply>("policy");
        QTest::addColumn<Reply>("storage");
        QTest::newRow("platform error") << Reply(502, "bad gateway") << Reply(200);
        QTest::newRow("storage refusal") << Reply() << Reply(500, "nope");
    }

    void theUploaderMayBeDeletedFromItsResult()
    {
        QFETCH(Reply, policy);
        QFETCH(Reply, storage);
        if (policy.body.isNull())
            policy.body = PolicyReply(storageUrl(TrustedHttps));
        m_platform->route(QString::fromLatin1(kPolicyPath), policy);
        m_storage->route(QStringLiteral("/"), storage);
        auto *uploader = new CAliOSSUploader;
        // Turns null when the uploader is deleted, which is how the test sees that the slot ran.
        QPointer<CAliOSSUploader> watch(uploader);
        int failures = 0;
        // Deletes the sender while its signal is still being delivered, so the uploader must not
        // touch its own members after emitting a failure.
        connect(uploader, &CAliOSSUploader::sgnAliOSSUploaderResult, this, [&failures, uploader](UploadResult_t r) {
            if (r.state == 3) {
                ++failures;
                delete uploader;
            }
        });
        uploader->Upload(m_file, QStringLiteral("rec-4"));
        QTRY_VERIFY(watch.isNull());
        QCOMPARE(failures, 1);
        // Let the released exchanges wind down.
        QTRY_VERIFY(m_platform->requestCount() >= 1);
    }

    // Uses CHttpUploader directly, without policy or link, against a server of its own.
    void multipartFormOfItsOwn()
    {
        LoopbackHttpServer server;
        server.route(QStringLiteral("/form"), Reply(201, "created"));
        const QString path = m_folder->writeFile(QStringLiteral("sub/dir/report.bin"), QByteArray(5000, 'x'));

        CHttpUploader uploader(server.url(QStringLiteral("/form")));
        QVERIFY(uploader.AddTextPart(QStringLiteral("a"), "1"));
        QVERIFY(uploader.AddFilePart(QStringLiteral("f"), path, QStringLiteral("video/mp4")));
        // An empty value is accepted and still sent as a part of its own.
        QVERIFY(uploader.AddTextPart(QStringLiteral("b"), QByteArray()));
        QSignalSpy progress(&uploader, &CHttpUploader::sgnUploadProgress);
        QSignalSpy finished(&uploader, &CHttpUploader::sgnUploaderFinished);
        QSignalSpy failed(&uploader, &CHttpUploader::sgnUploaderFailed);
        QVERIFY(uploader.PostRequest());
        // A form can be posted once; the second call is refused and adds no request.
        QVERIFY(!uploader.PostRequest());
        // The server answers 201, which counts as a failure even though the whole form was
        // received, so the parts can still be checked below.
        QVERIFY(failed.wait(10000));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(VogGUI::sim::Notifications().size(), 1);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0), progress.last().at(1)); // (sent, total), all sent at the end

        const LoopbackHttpServer::Request request = server.requests().at(0);
        // None of these headers may appear on a form.
        for (const char *header :
            { "Authorization", "Content-Signature", "Content-MD5", "nonce", "timestamp", "timeOffset" })
            QVERIFY2(!request.hasHeader(header), header);
        const QList<Part> parts = multipart::Parse(request.header("Content-Type"), request.body);
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(0).disposition, QByteArray("form-data; name=\"a\""));
        // Only the last segment of sub/dir/report.bin is sent, so local folders stay out of the
        // request.
        QCOMPARE(parts.at(1).disposition, QByteArray("form-data; name=\"f\"; filename=\"report.bin\""));
        QCOMPARE(parts.at(1).contentType, QByteArray("video/mp4"));
        QCOMPARE(parts.at(1).body, QByteArray(5000, 'x'));
        QCOMPARE(parts.at(2).disposition, QByteArray("form-data; name=\"b\""));
        QCOMPARE(parts.at(2).body, QByteArray());

        // A file that cannot be read refuses the part, and the form is not sent.
        CHttpUploader refused(server.url(QStringLiteral("/form")));
        QVERIFY(!refused.AddFilePart(QStringLiteral("f"), path + QStringLiteral(".missing"), QStringLiteral("x/y")));
        // The refused file part makes the whole form unsendable; the server's count stays at the
        // one request made earlier.
        QVERIFY(!refused.PostRequest());
        QCOMPARE(server.requestCount(), 1);
    }
};

// Supplies main with an application object, whose event loop the network exchanges need. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestUploader)
#include "test_uploader.moc"
