#include "../Browser/BrowserTestLog.h"
#include "CommonExportManager/ExportFileName.h"
#include "CommonExportManager/FileTransferWorker.h"
#include "CommonModule/ProgressLog.h"
#include "CommonModule/RequestSigner.h"
#include "DownCenter/CCommonDownloadThread.h"
#include "DownCenter/CDownloadAlarmExcel.h"
#include "DownCenter/CDownloadAlarmExcelThread.h"
#include "DownCenter/CDownloadConfig.h"
#include "DownCenter/CDownloadPic.h"
#include "DownCenter/CDownloadPicThread.h"
#include "DownCenter/SetPicWaterMask.h"
#include "ExportFixtures.h"
#include "LoopbackHttpServer.h"
#include "PeakMemory.h"
#include "SmallVolume.h"
#include "TempProgramFolder.h"
#include "platform/DiskSpace.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QPointer>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <ctime>
#include <dlfcn.h>
#include <memory>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <utility>

using Reply = LoopbackHttpServer::Reply;
using Headers = LoopbackHttpServer::Headers;
Q_DECLARE_METATYPE(LoopbackHttpServer::Reply)

namespace {

// Whether the thread has ended, waiting up to ms for it. The spy records from the thread itself:
// a thread that ended before the wait began has its signal recorded already.
bool Ended(QSignalSpy &ended, int ms) { return !ended.isEmpty() || ended.wait(ms); }

// Starts the job and waits for its end; true when it finished, false when it failed.
template <class Job> bool Run(Job &job, QString *error = nullptr)
{
    QSignalSpy finished(&job, &CDownloadJob::SignalFinishDownload);
    QSignalSpy failed(&job, &CDownloadJob::SgnDownloadError);
    QSignalSpy ended(&job, &QThread::finished);
    job.start();
    if (!Ended(ended, 15000))
        return false;
    QCoreApplication::processEvents();
    if (error && !failed.isEmpty())
        *error = failed.at(0).at(0).toString();
    return finished.count() == 1 && failed.isEmpty();
}

// A ZIP task of the download centre: the archive at the address, into the folder under the name.
void SetZipTask(CDownloadPicThread &job, const QString &url, bool relative, const QString &folder, const QString &name)
{
    job.SetUrl(url, relative);
    job.SetSaveDir(folder);
    job.SetZipName(name);
}

// What the test lets the process grow by while a transfer or a picture runs.
constexpr qint64 kGrowth = qint64(64) << 20;
// AddressSanitizer keeps freed blocks in its quarantine and adds shadow memory of its own, so there
// the process's resident size says nothing of what a transfer holds; the normal build checks it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuresGrowth = false;
#else
constexpr bool kMeasuresGrowth = true;
#endif

quint32 Crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A black PNG of that size, one bit a pixel: small as a file, huge once decoded.
QByteArray BlackPng(int width, int height)
{
    const auto chunk = [](const QByteArray &type, const QByteArray &data) {
        return BigEndian32(quint32(data.size())) + type + data + BigEndian32(Crc32(type + data));
    };
    // Bit depth 1, grey, no interlace.
    const QByteArray header
        = BigEndian32(quint32(width)) + BigEndian32(quint32(height)) + QByteArray("\x01\0\0\0\0", 5);
    const QByteArray row(1 + (width + 7) / 8, '\0');
    QByteArray rows;
    rows.reserve(row.size() * height);
    for (int y = 0; y < height; ++y)
        rows += row;
    // qCompress puts the length before the zlib stream.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(rows, 9).mid(4))
        + chunk("IEND", QByteArray());
}

// The first bytes of a JPEG whose header says it is width x height: a huge picture cut off.
QByteArray JpegHead(int width, int height, int bytes)
{
    QImage noise(128, 128, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            noise.setPixel(x, y, seed >> 8);
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "jpg", 100);
    // The frame header: marker, length, precision, height, width.
    const int frame = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    if (frame < 0 || jpeg.size() < bytes)
        return QByteArray();
    qToBigEndian(quint16(height), jpeg.data() + frame + 5);
    qToBigEndian(quint16(width), jpeg.data() + frame + 7);
    return jpeg.left(bytes);
}

// The processor time the thread of that clock has spent (pthread_getcpuclockid), in ns.
qint64 ProcessorNs(clockid_t clock)
{
    timespec spent {};
    clock_gettime(clock, &spent);
    return qint64(spent.tv_sec) * 1000000000 + spent.tv_nsec;
}

qint64 ThreadProcessorNs() { return ProcessorNs(CLOCK_THREAD_CPUTIME_ID); }

// What the GUI thread did over a stretch: the longest time it went without running its 10 ms
// timer for reasons of its own, which is how long a page call would have waited for its answer
// (the time the kernel counts it waiting for a processor, which says only how busy the machine
// is, is left out), and the processor time it spent, to which no waiting adds.
class GuiThreadWatch : public QObject
{
public:
    GuiThreadWatch()
    {
        pthread_getcpuclockid(pthread_self(), &m_processor);
        m_processorStart = ProcessorNs(m_processor);
        m_tick.setInterval(10);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            m_longest = longestGapMs();
            m_clock.restart();
            m_waited = WaitedForProcessorMs();
        });
        m_waited = WaitedForProcessorMs();
        m_clock.start();
        m_tick.start();
    }
    // The stretch since the last tick counts too: a thread held up at the end never ticked again.
    qint64 longestGapMs() const { return qMax(m_longest, m_clock.elapsed() - (WaitedForProcessorMs() - m_waited)); }
    qint64 processorMs() const { return (ProcessorNs(m_processor) - m_processorStart) / 1000000; }

private:
    // The calling thread's time on a run queue so far; 0 where the kernel does not tell.
    static qint64 WaitedForProcessorMs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        return stat.readAll().split(' ').value(1).toLongLong() / 1000000;
    }

    QTimer m_tick;
    QElapsedTimer m_clock;
    clockid_t m_processor {};
    qint64 m_processorStart = 0;
    qint64 m_longest = 0;
    qint64 m_waited = 0;
};

// What a gap of the GUI thread may exceed the longest of an idle stretch by: a few periods of
// the scheduler, for which a thread of the client holding a lock the GUI thread wants may wait.
constexpr qint64 kGapSlackMs = 50;

// The longest gap of the GUI thread over an idle stretch that long, under the machine's load
// of the moment: what the gaps of a stretch of work are held against.
qint64 IdleGapMs(qint64 ms)
{
    GuiThreadWatch idle;
    QTest::qWait(int(ms));
    return idle.longestGapMs();
}

// A picture the client decoded: the size its header told, the thread it was decoded on and the
// processor time the decode cost that thread.
struct Decode
{
    QSize size;
    QThread *thread = nullptr;
    qint64 processorMs = 0;
};

// The pictures decoded so far, in their order, from any thread.
struct DecodeLog
{
    QMutex mutex;
    QList<Decode> decodes;
};

DecodeLog &Decodes()
{
    static DecodeLog log;
    return log;
}

// The pictures decoded since the last call.
QList<Decode> TakeDecodes()
{
    QMutexLocker locked(&Decodes().mutex);
    return std::exchange(Decodes().decodes, QList<Decode>());
}

QString Describe(const QList<Decode> &decodes)
{
    QStringList text;
    for (const Decode &decode : decodes)
        text << QStringLiteral("%1 x %2 on %3")
                    .arg(decode.size.width())
                    .arg(decode.size.height())
                    .arg(decode.thread == qApp->thread() ? QStringLiteral("the GUI thread")
                                                         : QStringLiteral("another thread"));
    return text.join(QStringLiteral(", "));
}

} // namespace

// The client decodes every picture from outside with QImageReader::read(). This program defines
// that function itself and reads as Qt's own does, through read(QImage *), which stays Qt's: the
// dynamic linker binds the client's libraries to a definition of the program before one of Qt's,
// so each picture the client decodes is recorded here with its thread and cost.
QImage QImageReader::read()
{
    const QSize told = size();
    const qint64 start = ThreadProcessorNs();
    QImage image;
    const bool decoded = read(&image);
    const Decode decode { told, QThread::currentThread(), (ThreadProcessorNs() - start) / 1000000 };
    QMutexLocker locked(&Decodes().mutex);
    Decodes().decodes << decode;
    return decoded ? image : QImage();
}

namespace {

// The port of the server whose bytes the client reads are counted (0: none), and their count.
std::atomic<int> g_readPort { 0 };
std::atomic<qint64> g_read { 0 };

// The bytes the client reads from its connections to a server, while this lives. What the server
// wrote would count what the systems at both ends still held as well: a client that takes what it
// should and goes may leave half a megabyte unread in its own on a busy machine.
struct ReadCount
{
    explicit ReadCount(const LoopbackHttpServer &server)
    {
        g_read = 0;
        g_readPort = server.port();
    }
    ~ReadCount() { g_readPort = 0; }
    qint64 Bytes() const { return g_read; }
};

// A chunked reply of the "size" given: the body, then that many bytes of the piece over and
// over, as fast as the client reads them, then the last chunk.
Reply ChunkStream(const QByteArray &body, const QByteArray &piece, qint64 bytes, qint64 size)
{
    Reply reply(200, body, { { "Transfer-Encoding", "chunked" }, { "size", QByteArray::number(size) } });
    reply.streamBytes = bytes;
    reply.streamPiece = piece;
    reply.streamEnd = "0\r\n\r\n";
    return reply;
}

} // namespace

// libcurl reads a plain connection with recv(). This program defines it and reads with the
// system's own (the next definition the dynamic linker knows), so every byte the client takes
// from a counted server's connection is counted here, whatever the client makes of it.
extern "C" ssize_t recv(int socket, void *buffer, size_t length, int flags)
{
    using Recv = ssize_t (*)(int, void *, size_t, int);
    static const Recv system = reinterpret_cast<Recv>(dlsym(RTLD_NEXT, "recv"));
    const ssize_t read = system(socket, buffer, length, flags);
    const int port = g_readPort;
    sockaddr_in peer {};
    socklen_t size = sizeof peer;
    if (read > 0 && port != 0 && getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &size) == 0
        && peer.sin_family == AF_INET && ntohs(peer.sin_port) == port)
        g_read += read;
    return read;
}

class TestDownloadTransfers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { m_platform->clearRequests(); }

    void announcedSizes_data();
    void announcedSizes();
    void signedDownloadWritesTheDecodedFile();
    void downloadFailuresLeaveNoFile_data();
    void downloadFailuresLeaveNoFile();
    void oversizeBodiesFailAndLeaveNoFile_data();
    void oversizeBodiesFailAndLeaveNoFile();
    void statusesOutside2xxFailWithoutAFile_data();
    void statusesOutside2xxFailWithoutAFile();
    void onlyHttpAndHttpsAreFetched_data();
    void onlyHttpAndHttpsAreFetched();
    void tokenOnlyForThePlatform();
    void httpsIsVerified();
    void brokenRepliesFail_data();
    void brokenRepliesFail();
    void wireBesideTheBodyEndsWithinItsBudget_data();
    void wireBesideTheBodyEndsWithinItsBudget();
    void progressIsLoggedAtItsOwnPace();
    void cancelEndsTheThreadAndRemovesThePartialFile();
    void workbookNames_data();
    void workbookNames();
    void workbookExports();
    void workbookExportReplacedWhileRunning();
    void zipPackages_data();
    void zipPackages();
    void picturesAreWaterMarked();
    void freshPicturesTakeNoExistingFile();
    void theUsersFileStays_data();
    void theUsersFileStays();
    void stalledTransferTimesOut();
    void waterMarkForThePage();
    void hugePicturesAreRefused();
    void picturesAreDrawnOffTheGuiThread();
    void slowServersTimeOut_data();
    void slowServersTimeOut();
    void waterMarksWaitTheirTurn();
    void aReserveStaysFree_data();
    void aReserveStaysFree();
    void roomIsAskedAgainAsTheFileGrows();
    void roomIsKeptForTheOtherTransfers();

private:
    QString NewFolder();

    std::unique_ptr<TempProgramFolder> m_program;
    std::unique_ptr<LoopbackHttpServer> m_platform;
    int m_folders = 0;
};

void TestDownloadTransfers::initTestCase()
{
    m_program.reset(new TempProgramFolder);
    // A temporary folder of this test's own: it checks that nothing is left there.
    QDir().mkpath(m_program->filePath("tmp"));
    qputenv("TMPDIR", m_program->filePath("tmp").toUtf8());
    m_platform.reset(new LoopbackHttpServer);
    m_program->writeFile("Localcfg.ini", "[URL]\nPlatformUrl=" + m_platform->url("").toUtf8() + "\n");
    // The user's bound of downloads that announce no size, read at the first download.
    m_program->writeFile("Config.ini", "[Download]\nMaxSizeMB=256\n");
    RequestSigner::Instance()->SetKey("download-signing-key");
}

QString TestDownloadTransfers::NewFolder()
{
    const QString folder = m_program->filePath(QStringLiteral("out%1").arg(++m_folders));
    QDir().mkpath(folder);
    return folder;
}

void TestDownloadTransfers::announcedSizes_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<qint64>("size");
    QTest::newRow("absent") << QByteArray() << qint64(0);
    QTest::newRow("plain") << QByteArray(" 1234 ") << qint64(1234);
    QTest::newRow("past 32 bits") << QByteArray("3000000000") << qint64(3000000000);
    QTest::newRow("negative") << QByteArray("-5") << qint64(0);
    QTest::newRow("not a number") << QByteArray("12kB") << qint64(0);
    QTest::newRow("exponent") << QByteArray("1e9") << qint64(0);
    QTest::newRow("absurd") << QByteArray("99999999999999999999") << qint64(0);
    QTest::newRow("beyond a terabyte") << QByteArray::number(FileTransferWorker::kMaxAnnouncedSize + 1) << qint64(0);
}

void TestDownloadTransfers::announcedSizes()
{
    QFETCH(QByteArray, header);
    QFETCH(qint64, size);
    QCOMPARE(FileTransferWorker::AnnouncedSize(header), size);
}

// ---- the page's signed file download ----

void TestDownloadTransfers::signedDownloadWritesTheDecodedFile()
{
    const QByteArray file = QByteArray(200000, 'w') + "tail";
    const QByteArray body = Base64Envelope(file);
    Reply reply(200, body, { { "size", QByteArray::number(body.size()) } });
    reply.chunks = { body.left(100000), body.mid(100000, 100000), body.mid(200000) };
    reply.chunkIntervalMs = 20;
    m_platform->route("/gateway/report", reply);

    const QString path = NewFolder() + "/report_x.xlsx";
    CCommonDownloadThread job;
    job.SetToken("t-9");
    job.SetUrl(m_platform->url("/gateway/report"));
    job.SetRequestType(1);
    job.SetRequestBody(R"({"shop":"HS"})");
    job.SetFilePath(path);
    QSignalSpy progress(&job, &CDownloadJob::SignalDownloadProgress);
    QVERIFY(Run(job));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), file);
    QVERIFY(progress.count() >= 2);
    QCOMPARE(progress.last().at(0).toLongLong(), 100);

    const LoopbackHttpServer::Request request = m_platform->requests().at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.body, QByteArray(R"({"shop":"HS"})"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer t-9"));
    QVERIFY(!request.header("Content-Signature").isEmpty());
    QVERIFY(!request.hasHeader("timeOffset"));

    // "type" other than "post": a GET, no body; no "size": no progress, the file still written.
    m_platform->route("/gateway/report", Reply(200, body));
    CCommonDownloadThread get;
    get.SetUrl(m_platform->url("/gateway/report"));
    get.SetFilePath(path + ".2");
    QSignalSpy none(&get, &CDownloadJob::SignalDownloadProgress);
    QVERIFY(Run(get));
    QCOMPARE(m_platform->requests().at(1).method, QByteArray("GET"));
    QCOMPARE(QFile(path + ".2").size(), qint64(file.size()));
    QCOMPARE(none.count(), 0);
}

void TestDownloadTransfers::downloadFailuresLeaveNoFile_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("error"); // empty: any text
    QTest::newRow("not JSON") << Reply(200, "<html>gateway</html>") << "data from server error！";
    QTest::newRow("not an object") << Reply(200, R"(["x"])") << "data jsonobject from server error！";
    QTest::newRow("success false") << Reply(200, Base64Envelope("x", "false")) << "data jsonobject from server error！";
    QTest::newRow("data not Base64") << Reply(200, R"({"success":true,"data":"%%%"})")
                                     << "data jsonobject from server error！";
    QTest::newRow("data not text") << Reply(200, R"({"success":true,"data":{"a":1}})")
                                   << "data jsonobject from server error！";
    QTest::newRow("shorter than its size")
        << Reply(200, Base64Envelope("abc"), { { "size", "100000" } }) << "download incomplete";
    QTest::newRow("server error") << Reply(500, Base64Envelope("abc")) << "";
    Reply endless(200, QByteArray(), { { "size", "100000" } });
    endless.streamBytes = LoopbackHttpServer::kEndless;
    QTest::newRow("longer than its size") << endless << FileTransferWorker::TooLargeError();
}

void TestDownloadTransfers::downloadFailuresLeaveNoFile()
{
    QFETCH(Reply, reply);
    QFETCH(QString, error);
    m_platform->route("/gateway/bad", reply);
    const QString folder = NewFolder();
    CCommonDownloadThread job;
    job.SetUrl(m_platform->url("/gateway/bad"));
    job.SetFilePath(folder + "/f.xlsx");
    QString failure;
    QVERIFY(!Run(job, &failure));
    if (error.isEmpty())
        QVERIFY(!failure.isEmpty());
    else
        QCOMPARE(failure, error);
    QCOMPARE(FolderEntries(folder), QStringList());
}

// A page-chosen address that sends without end: the transfer stops at its bound, in flat memory,
// and nothing of it stays.
void TestDownloadTransfers::oversizeBodiesFailAndLeaveNoFile_data()
{
    QTest::addColumn<Headers>("headers");
    QTest::addColumn<qint64>("bytes");
    const qint64 endless = LoopbackHttpServer::kEndless;
    // Config.ini's Download/MaxSizeMB is 256.
    const qint64 twiceTheBound = qint64(512) << 20;
    QTest::newRow("no size: the user's bound") << Headers() << endless;
    QTest::newRow("past its size") << Headers { { "size", "1000000" } } << endless;
    // The server's own size does not lift the user's bound, even when the body keeps to it.
    QTest::newRow("a size past the user's bound")
        << Headers { { "size", QByteArray::number(twiceTheBound) } } << twiceTheBound;
    QTest::newRow("a terabyte") << Headers { { "size", QByteArray::number(FileTransferWorker::kMaxAnnouncedSize) } }
                                << endless;
}

void TestDownloadTransfers::oversizeBodiesFailAndLeaveNoFile()
{
    QFETCH(Headers, headers);
    QFETCH(qint64, bytes);
    const QString error = FileTransferWorker::TooLargeError();
    const QString folder = NewFolder();
    LoopbackHttpServer elsewhere;
    Reply endless(200, QByteArray(), headers);
    endless.streamBytes = bytes;
    elsewhere.route("/endless", endless);

    CDownloadPicThread job;
    SetZipTask(job, elsewhere.url("/endless"), false, folder, "r.zip");
    QVERIFY(PeakMemory::Reset());
    const qint64 before = PeakMemory::ResidentBytes();
    QString failure;
    QVERIFY(!Run(job, &failure));
    QCOMPARE(failure, error);
    QCOMPARE(job.downloadState(), int(Download_Failed));
    QCOMPARE(FolderEntries(folder), QStringList());
    const qint64 growth = PeakMemory::Bytes() - before;
    QVERIFY2(!kMeasuresGrowth || growth < kGrowth, qPrintable(QString::number(growth)));
}

// A redirect (not followed) or an error page is no file.
void TestDownloadTransfers::statusesOutside2xxFailWithoutAFile_data()
{
    QTest::addColumn<Reply>("reply");
    const Headers elsewhere { { "Location", "/served.zip" } };
    QTest::newRow("302 without a body") << Reply(302, QByteArray(), elsewhere);
    QTest::newRow("301 with a page") << Reply(301, "<html>moved</html>", elsewhere);
    QTest::newRow("307") << Reply(307, QByteArray(), elsewhere);
    QTest::newRow("404 with a page") << Reply(404, "<html>no such file</html>");
    QTest::newRow("503") << Reply(503, "busy");
}

void TestDownloadTransfers::statusesOutside2xxFailWithoutAFile()
{
    QFETCH(Reply, reply);
    m_platform->route("/gateway/moved.zip", reply);
    m_platform->route("/served.zip", Reply(200, "PK an archive"));
    const QString folder = NewFolder();
    CDownloadPicThread job;
    job.SetUrl("/gateway/moved.zip", true);
    job.SetRequestBody("{}");
    job.SetSaveDir(folder);
    job.SetZipName("m.zip");
    QString failure;
    QVERIFY(!Run(job, &failure));
    QVERIFY(!failure.isEmpty());
    QCOMPARE(job.downloadState(), int(Download_Failed));
    QCOMPARE(FolderEntries(folder), QStringList());
    QCOMPARE(m_platform->requestCount(), 1);
}

// Addresses the page gives that are not http or https, or not valid ones, are refused before
// anything is read: by the watermark for the page, the picture and ZIP tasks and the signed file
// download alike. A port past 65535 is no port of its own, nor the default one, nor the one it
// would wrap around to.
void TestDownloadTransfers::onlyHttpAndHttpsAreFetched_data()
{
    QTest::addColumn<QString>("url");
    const QString secret = m_program->filePath("secret.jpg");
    QTest::newRow("a local file") << QUrl::fromLocalFile(secret).toString();
    QTest::newRow("a local file in capitals") << "FILE://" + secret;
    QTest::newRow("a resource of the program") << "qrc:///qt-project.org/qmessagebox/images/qtlogo-64.png";
    QTest::newRow("inline data") << "data:image/jpeg;base64," + QString::fromLatin1(DarkJpeg(16, 16).toBase64());
    QTest::newRow("a path") << secret;
    QTest::newRow("ftp") << "ftp://127.0.0.1:9/secret.jpg";
    QTest::newRow("a port out of range") << "http://127.0.0.1:99999/x";
    QTest::newRow("a port that wraps around to the platform's")
        << QStringLiteral("http://127.0.0.1:%1/oss/p.jpg").arg(m_platform->port() + 65536);
}

void TestDownloadTransfers::onlyHttpAndHttpsAreFetched()
{
    QFETCH(QString, url);
    m_program->writeFile("secret.jpg", DarkJpeg(64, 64));

    SetPicWaterMask service(nullptr, 5000);
    service.SetWaterMaskText("alice");
    QSignalSpy results(&service, &SetPicWaterMask::SignalSetWaterMaskResult);
    service.StartDownload("u", url);
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 10000);
    QCOMPARE(results.at(0).at(0).toString(), QStringLiteral("u"));
    QCOMPARE(results.at(0).at(1).toString(), QString());
    QCOMPARE(results.at(0).at(2).toString(), FileTransferWorker::RefusedError());

    const QString folder = NewFolder();
    CDownloadPicThread zip;
    SetZipTask(zip, url, false, folder, "z.zip");
    QString failure;
    QVERIFY(!Run(zip, &failure));
    QCOMPARE(failure, FileTransferWorker::RefusedError());

    CCommonDownloadThread download;
    download.SetUrl(url);
    download.SetFilePath(folder + "/f.xlsx");
    QVERIFY(!Run(download, &failure));
    QCOMPARE(failure, FileTransferWorker::RefusedError());
    QCOMPARE(FolderEntries(folder), QStringList());
    QCOMPARE(m_platform->requestCount(), 0);
}

void TestDownloadTransfers::tokenOnlyForThePlatform()
{
    LoopbackHttpServer elsewhere;
    elsewhere.route("/f", Reply(200, Base64Envelope("file")));
    elsewhere.route("/zip", Reply(200, "zip"));
    const QString folder = NewFolder();

    CCommonDownloadThread download;
    download.SetToken("t-1");
    download.SetUrl(elsewhere.url("/f"));
    download.SetRequestType(1);
    download.SetRequestBody("{}");
    download.SetFilePath(folder + "/f");
    QVERIFY(Run(download));

    CDownloadPicThread zip;
    zip.SetToken("t-1");
    SetZipTask(zip, elsewhere.url("/zip"), false, folder, "z.zip");
    QVERIFY(Run(zip));
    QCOMPARE(QFile(folder + "/z.zip").size(), qint64(3));

    QCOMPARE(elsewhere.requestCount(), 2);
    for (const LoopbackHttpServer::Request &request : elsewhere.requests()) {
        for (const char *header :
            { "Authorization", "Content-Signature", "Content-MD5", "nonce", "timestamp", "timeOffset" })
            QVERIFY2(!request.hasHeader(header), header);
    }
    QCOMPARE(m_platform->requestCount(), 0);
}

// The transfers read their bodies over connections of their own: https is verified all the same.
void TestDownloadTransfers::httpsIsVerified()
{
    LoopbackHttpServer trusted(LoopbackHttpServer::Https);
    trusted.trustInDefaultConfiguration();
    LoopbackHttpServer stranger(LoopbackHttpServer::Https);
    const QByteArray archive(300000, 'S');
    Reply chunked(200, archive, { { "size", QByteArray::number(archive.size()) } });
    chunked.chunks = { archive.left(100000), archive.mid(100000) };
    chunked.chunkIntervalMs = 10;
    trusted.route("/s.zip", chunked);
    stranger.route("/s.zip", Reply(200, archive));
    const QString folder = NewFolder();

    CDownloadPicThread good;
    SetZipTask(good, trusted.url("/s.zip"), false, folder, "good.zip");
    QVERIFY(Run(good));
    QCOMPARE(QFile(folder + "/good.zip").size(), qint64(archive.size()));

    CDownloadPicThread bad;
    SetZipTask(bad, stranger.url("/s.zip"), false, folder, "bad.zip");
    QString failure;
    QVERIFY(!Run(bad, &failure));
    QVERIFY(!failure.isEmpty());
    QCOMPARE(stranger.requestCount(), 0);
    QCOMPARE(FolderEntries(folder), QStringList { "good.zip" });
}

// What a server sends is read as HTTP and nothing else: a reply that is not, that sends what
// HTTP does not allow (libcurl lets some of it pass: the client refuses it all the same), or that
// ends before its body does, fails and leaves no file, and the page is told why.
void TestDownloadTransfers::brokenRepliesFail_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("file"); // null: the download fails
    QTest::addColumn<QString>("error"); // of a failure; empty: any text
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const QString invalid = FileTransferWorker::InvalidReplyError();
    const QString refused = FileTransferWorker::RefusedError();
    const QByteArray none;
    QTest::newRow("no HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << none << invalid;
    QTest::newRow("a head without end") << ok + "X-Long: " + QByteArray(100000, 'h') + "\r\n\r\nabc" << none << invalid;
    QTest::newRow("a header line without a name") << ok + ": x\r\n\r\nabc" << none << invalid;
    QTest::newRow("a blank before the colon") << ok + "Content-Length : 3\r\n\r\nabcdef" << none << invalid;
    QTest::newRow("a folded header") << ok + "X-A: 1\r\n 2\r\nContent-Length: 3\r\n\r\nabc" << QByteArray("abc")
                                     << QString();
    QTest::newRow("bare line feeds") << QByteArray("HTTP/1.1 200 OK\nContent-Length: 3\n\nabc") << none << invalid;
    QTest::newRow("a bare carriage return") << ok + "X-A: 1\rContent-Length: 3\r\n\r\nabc" << none << invalid;
    QTest::newRow("two different lengths")
        << ok + "Content-Length: 3\r\nContent-Length: 5\r\n\r\nabcde" << none << invalid;
    QTest::newRow("the same length twice")
        << ok + "Content-Length: 3\r\nContent-Length: 3\r\n\r\nabc" << QByteArray("abc") << QString();
    QTest::newRow("an encoding that is not chunked")
        << ok + "Transfer-Encoding: notchunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"
        << none << invalid;
    QTest::newRow("a negative length") << ok + "Content-Length: -3\r\n\r\nabc" << none << invalid;
    QTest::newRow("closed before its length")
        << ok + "Content-Length: 100\r\n\r\nabc" << none << FileTransferWorker::ShortBodyError();
    QTest::newRow("a chunk size that is no number") << ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n"
                                                    << none << QString();
    QTest::newRow("a chunk longer than it says") << ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n"
                                                 << none << QString();
    QTest::newRow("chunks closed before the last") << ok + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n"
                                                   << none << QString();
    QTest::newRow("chunks with a trailer")
        << ok + "Transfer-Encoding: chunked\r\n\r\n3;x=1\r\nabc\r\n2\r\nde\r\n0\r\nT: 1\r\n\r\n"
        << QByteArray("abcde") << QString();
    QTest::newRow("trailers without end")
        << ok + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n" + QByteArray("T: 1\r\n").repeated(20000) + "\r\n"
        << none << invalid;
    QTest::newRow("an interim answer first")
        << "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 3\r\n\r\nabcdef" << QByteArray("abc") << QString();
    QTest::newRow("interim answers without end")
        << QByteArray("HTTP/1.1 102 Processing\r\n\r\n").repeated(3000) + ok + "Content-Length: 3\r\n\r\nabc" << none
        << invalid;
    QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << none << refused;
    QTest::newRow("a piece never asked for")
        << QByteArray("HTTP/1.1 206 Partial Content\r\nContent-Length: 3\r\n\r\nabc") << none << refused;
    QTest::newRow("a body up to the close")
        << QByteArray("HTTP/1.0 200 OK\r\n\r\nabc") << QByteArray("abc") << QString();
    // A folded value is read as one; a fold where no header is, or of what libcurl reads
    // unfolded, is refused.
    QTest::newRow("a fold right after the status line")
        << ok + " X: 1\r\nContent-Length: 3\r\n\r\nabc" << none << invalid;
    QTest::newRow("a folded length") << ok + "Content-Length:\r\n 3\r\n\r\nabc" << none << invalid;
    QTest::newRow("a tab inside a value")
        << ok + "X-A: 1\t2\r\nContent-Length: 3\r\n\r\nabc" << QByteArray("abc") << QString();
    // Lengths are numbers, in HTTP's digits.
    QTest::newRow("the same length with a leading zero")
        << ok + "Content-Length: 3\r\nContent-Length: 03\r\n\r\nabc" << QByteArray("abc") << QString();
    QTest::newRow("a length with a sign") << ok + "Content-Length: +3\r\n\r\nabc" << none << invalid;
    QTest::newRow("a list of lengths") << ok + "Content-Length: 3, 3\r\n\r\nabc" << none << invalid;
    // A megabyte of chunk extensions for a hundred bytes of body.
    QByteArray extended = ok + "Transfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 100; ++i)
        extended += "1;x=" + QByteArray(10000, 'e') + "\r\nz\r\n";
    QTest::newRow("chunk extensions past the budget") << extended + "0\r\n\r\n" << none << invalid;
    // What ordinary servers send.
    QByteArray cookies = ok;
    for (int i = 0; i < 400; ++i)
        cookies += "Set-Cookie: c" + QByteArray::number(i) + "=" + QByteArray(80, 'v') + "; Path=/; HttpOnly\r\n";
    QTest::newRow("40 KiB of cookies") << cookies + "Content-Length: 3\r\n\r\nabc" << QByteArray("abc") << QString();
    QTest::newRow("small chunks") << ok + "Transfer-Encoding: chunked\r\n\r\n"
            + QByteArray("4\r\nabcd\r\n").repeated(5000) + "0\r\n\r\n"
                                  << QByteArray("abcd").repeated(5000) << QString();
}

void TestDownloadTransfers::brokenRepliesFail()
{
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    Reply reply;
    reply.raw = raw;
    m_platform->route("/gateway/raw.zip", reply);
    const QString folder = NewFolder();
    CDownloadPicThread job;
    SetZipTask(job, "/gateway/raw.zip", true, folder, "r.zip");
    QString failure;
    const bool done = Run(job, &failure);
    if (!file.isNull()) {
        QVERIFY2(done, qPrintable(failure));
        QFile saved(folder + "/r.zip");
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), file);
        return;
    }
    QVERIFY(!done);
    QVERIFY(!failure.isEmpty());
    if (!error.isEmpty())
        QCOMPARE(failure, error);
    QCOMPARE(FolderEntries(folder), QStringList());

    // The page's picture from such a server: no picture, and the same reason.
    SetPicWaterMask service(nullptr, 5000);
    QSignalSpy results(&service, &SetPicWaterMask::SignalSetWaterMaskResult);
    service.StartDownload("p", m_platform->url("/gateway/raw.zip"));
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 10000);
    QCOMPARE(results.at(0).at(1).toString(), QString());
    QCOMPARE(results.at(0).at(2).toString(), failure);
}

// Chunk framing and extensions bring no body: a transfer whose wire brings more beside its body
// than its budget (256 KiB and a quarter of the body) ends where the bytes come, before it has
// read twice the budget from a server that sends as fast as it reads, long before its stall time
// would end it, and leaves no file; the log keeps a few lines of it, not one a chunk.
void TestDownloadTransfers::wireBesideTheBodyEndsWithinItsBudget_data()
{
    QTest::addColumn<QByteArray>("body"); // before the stream
    QTest::addColumn<QByteArray>("piece"); // what the stream repeats; empty: 'e' over and over
    QTest::addColumn<qint64>("bytes"); // of the stream
    const qint64 endless = LoopbackHttpServer::kEndless;
    QTest::newRow("a chunk extension without end") << QByteArray("1;x=") << QByteArray() << endless;
    QTest::newRow("1-byte chunks with 60,000-byte extensions")
        << QByteArray() << "1;x=" + QByteArray(60000 - 3, 'e') + "\r\nz\r\n"
        << endless;
    // 4 MiB of body in 262,144 chunks.
    const QByteArray small = "10;x=" + QByteArray(36 - 3, 'e') + "\r\n" + QByteArray(16, 'a') + "\r\n";
    QTest::newRow("16-byte chunks with 36-byte extensions")
        << QByteArray() << small << (qint64(4) << 20) / 16 * small.size();
}

void TestDownloadTransfers::wireBesideTheBodyEndsWithinItsBudget()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, piece);
    QFETCH(qint64, bytes);
    LoopbackHttpServer elsewhere;
    // A "size" of 4 MiB: the transfer logs its progress.
    Reply reply = ChunkStream(body, piece, bytes, qint64(4) << 20);
    reply.streamFill = 'e';
    elsewhere.route("/extended.zip", reply);
    const QString folder = NewFolder();
    CDownloadPicThread job;
    SetZipTask(job, elsewhere.url("/extended.zip"), false, folder, "x.zip");
    CapturedLog log;
    const ReadCount read(elsewhere);
    QElapsedTimer took;
    took.start();
    QString failure;
    QVERIFY(!Run(job, &failure));
    const int lines = log.Lines().size();
    QCOMPARE(failure, FileTransferWorker::InvalidReplyError());
    QVERIFY2(took.elapsed() < TransferLimits::kStallMs / 2, qPrintable(QString::number(took.elapsed())));
    QVERIFY2(read.Bytes() < 2 * TransferLimits::kMaxFramingBytes,
        qPrintable(QStringLiteral("%1 bytes read, the client: %2")
                       .arg(read.Bytes())
                       .arg(log.All().section("download stopped:", 1, 1).section(QLatin1Char('\n'), 0, 0))));
    QVERIFY2(lines < 100, qPrintable(QStringLiteral("%1 lines").arg(lines)));
    QCOMPARE(FolderEntries(folder), QStringList());
}

// A body in a great many small chunks, within its budget, comes whole; its progress fills the log
// with a line when it starts, then one a second or every few MiB, and one when it is whole.
void TestDownloadTransfers::progressIsLoggedAtItsOwnPace()
{
    const qint64 size = qint64(4) << 20;
    const QByteArray chunk = "40\r\n" + QByteArray(64, 'a') + "\r\n";
    LoopbackHttpServer elsewhere;
    elsewhere.route("/small.zip", ChunkStream(QByteArray(), chunk, size / 64 * chunk.size(), size));
    const QString folder = NewFolder();
    CDownloadPicThread job;
    SetZipTask(job, elsewhere.url("/small.zip"), false, folder, "s.zip");
    QSignalSpy progress(&job, &CDownloadPicThread::SignalZipDownloadProcess);
    CapturedLog log;
    QElapsedTimer took;
    took.start();
    QString failure;
    QVERIFY2(Run(job, &failure), qPrintable(failure));
    const qint64 seconds = took.elapsed() / 1000;
    QCOMPARE(QFileInfo(folder + "/s.zip").size(), size);
    QStringList lines;
    for (const CapturedLog::Line &line : log.Lines()) {
        if (line.text.contains(QLatin1String("m_currentSize")))
            lines << line.text;
    }
    // Whatever it logs, the progress the download centre shows comes with every piece of body.
    QVERIFY2(progress.size() >= int(size / 64), qPrintable(QString::number(progress.size())));
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.size() <= 2 + seconds + size / ProgressLog::kBytes,
        qPrintable(QStringLiteral("%1 lines in %2 s").arg(lines.size()).arg(seconds)));
    QVERIFY2(lines.last().endsWith(QStringLiteral("%1 %1").arg(size)), qPrintable(lines.last()));
}

void TestDownloadTransfers::cancelEndsTheThreadAndRemovesThePartialFile()
{
    Reply stall(200, QByteArray(100000, 'x'));
    stall.stallAfterBytes = 2000;
    m_platform->route("/gateway/slow", stall);
    const QString folder = NewFolder();
    CCommonDownloadThread job;
    job.SetUrl(m_platform->url("/gateway/slow"));
    job.SetFilePath(folder + "/partial.xlsx");
    QSignalSpy finished(&job, &CDownloadJob::SignalFinishDownload);
    QSignalSpy failed(&job, &CDownloadJob::SgnDownloadError);
    QSignalSpy ended(&job, &QThread::finished);
    job.start();
    // The body goes into the temporary file.
    QTRY_COMPARE(FolderEntries(folder).size(), 1);
    emit job.SignalDownloadStop();
    QVERIFY(Ended(ended, 10000));
    QCoreApplication::processEvents();
    QCOMPARE(FolderEntries(folder), QStringList());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 0);
}

// ---- report workbooks ----

void TestDownloadTransfers::workbookNames_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("alarms") << 0 << QString::fromUtf8("报警消息_2024-01-02_10_11_12.xlsx")
                            << "/gateway/messagecenter/message/export";
    QTest::newRow("questionnaires") << 2 << QString::fromUtf8("考评问卷_2024-01-02_10_11_12.xlsx") << "";
    QTest::newRow("region flow") << 4 << QString::fromUtf8("区域客流详情表_2024-01-02_10-11-12.xlsx")
                                 << "/gateway/passengerflow/regionalflow/exportRegionalFlowChart";
    QTest::newRow("car stations") << 6 << QString::fromUtf8("工位绑定_2024-01-02_10-11-12.xlsx")
                                  << "/gateway/car/bindStation/export";
    QTest::newRow("no such kind") << 1 << ""
                                  << "";
}

void TestDownloadTransfers::workbookNames()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(CDownloadAlarmExcel::FileName(kind, QDateTime(QDate(2024, 1, 2), QTime(10, 11, 12))), name);
    QCOMPARE(CDownloadAlarmExcel::GatewayPath(kind), path);
}

void TestDownloadTransfers::workbookExports()
{
    const QByteArray workbook("PK\x03\x04 a workbook", 16);
    m_platform->route("/gateway/messagecenter/message/export", Reply(200, Base64Envelope(workbook)));
    const QString folder = NewFolder();
    CDownloadAlarmExcelThread job;
    job.SetToken("t-2");
    job.SetExportKind(0);
    job.SetRequestBody(R"({"msgTypes":[1]})");
    job.SetTimeOffset("-28800000");
    job.SetFilePath(folder);
    QVERIFY(Run(job));
    const QStringList files = FolderEntries(folder);
    QCOMPARE(files.size(), 1);
    QVERIFY2(QRegularExpression(QString::fromUtf8("^报警消息_\\d{4}-\\d\\d-\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.xlsx$"))
                 .match(files.first())
                 .hasMatch(),
        qPrintable(files.first()));
    QFile saved(folder + "/" + files.first());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), workbook);
    const LoopbackHttpServer::Request request = m_platform->requests().at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.header("timeOffset"), QByteArray("-28800000"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer t-2"));
    QVERIFY(!request.header("Content-Signature").isEmpty());

    // "success" true with an empty "data": an empty workbook, reported as done; the
    // questionnaires are a GET of the address given.
    m_platform->route("/gateway/patrolshop/questionnaire/export/q-1", Reply(200, R"({"success":true,"data":""})"));
    const QString second = NewFolder();
    CDownloadAlarmExcelThread records;
    records.SetExportKind(2);
    records.SetUrl(m_platform->url("/gateway/patrolshop/questionnaire/export/q-1?type=1"));
    records.SetFilePath(second);
    QVERIFY(Run(records));
    QCOMPARE(m_platform->requests().at(1).method, QByteArray("GET"));
    QCOMPARE(m_platform->requests().at(1).query, QByteArray("type=1"));
    const QFileInfoList made = QDir(second).entryInfoList(QDir::Files);
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.first().size(), qint64(0));
}

void TestDownloadTransfers::workbookExportReplacedWhileRunning()
{
    Reply stall(200, Base64Envelope(QByteArray(80000, 'w')));
    stall.stallAfterBytes = 2000;
    m_platform->route("/gateway/passengerflow/dataquery/export", stall);
    ExportExcelParam first;
    first.kind = 5;
    first.folder = NewFolder();
    auto config = std::make_unique<CDownloadConfig>();
    config->StartExportExcel(first);
    QPointer<CPicDlg> firstDialog = config->Dialog();
    QVERIFY(firstDialog && firstDialog->isVisible());
    QTRY_COMPARE(FolderEntries(first.folder).size(), 1);

    // The next export cancels the running one: its partial file and its dialog go.
    ExportExcelParam second = first;
    second.folder = NewFolder();
    config->StartExportExcel(second);
    QVERIFY(!firstDialog);
    QCOMPARE(FolderEntries(first.folder), QStringList());
    QTRY_COMPARE(FolderEntries(second.folder).size(), 1);
    QPointer<CPicDlg> secondDialog = config->Dialog();
    config.reset();
    QVERIFY(!secondDialog);
    QCOMPARE(FolderEntries(second.folder), QStringList());
}

// ---- pictures and ZIP packages ----

void TestDownloadTransfers::zipPackages_data()
{
    QTest::addColumn<QString>("zipName");
    QTest::addColumn<Headers>("headers");
    QTest::addColumn<QString>("file");
    QTest::newRow("the reply names it") << "" << Headers { { "name", "a.zip" } } << "a.zip";
    QTest::newRow("our own name wins") << "x.zip" << Headers { { "name", "a.zip" } } << "x.zip";
    QTest::newRow("a climbing name stays in the folder") << "" << Headers { { "name", "../../b.zip" } } << "b.zip";
    QTest::newRow("no name at all") << "" << Headers() << "NoName";
    QTest::newRow("a climbing name of ours") << "../c.zip" << Headers() << "c.zip";
}

void TestDownloadTransfers::zipPackages()
{
    QFETCH(QString, zipName);
    QFETCH(Headers, headers);
    QFETCH(QString, file);
    const QByteArray archive(120000, 'Z');
    headers.append({ "size", QByteArray::number(archive.size()) });
    Reply reply(200, archive, headers);
    reply.chunks = { archive.left(40000), archive.mid(40000, 40000), archive.mid(80000) };
    reply.chunkIntervalMs = 20;
    m_platform->route("/gateway/patrolshop/export/pictures", reply);

    // A folder whose name has a dot: no matter for the archive's name.
    const QString folder = NewFolder() + "/pics.d";
    QDir().mkpath(folder);
    CDownloadPicThread job;
    job.SetToken("t-3");
    job.SetUrl("/gateway/patrolshop/export/pictures", true);
    job.SetRequestBody(R"({"startDate":"2024-01-01"})");
    job.SetSaveDir(folder);
    job.SetZipName(zipName);
    QSignalSpy info(&job, &CDownloadPicThread::SignalDownloadGetZipInfo);
    QSignalSpy progress(&job, &CDownloadPicThread::SignalZipDownloadProcess);
    QCOMPARE(job.downloadState(), int(Download_NotStarted));
    QVERIFY(Run(job));
    QCOMPARE(job.downloadState(), int(Download_Finished));
    QCOMPARE(FolderEntries(folder), QStringList { file });
    QCOMPARE(QFile(folder + "/" + file).size(), qint64(archive.size()));
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.at(0).at(0).toLongLong(), qint64(archive.size()));
    QVERIFY(progress.count() >= 2);
    QCOMPARE(progress.last().at(0).toLongLong(), 100);
    QCOMPARE(progress.last().at(1).toLongLong(), qint64(archive.size()));

    // A relative address is a path under the platform, posted signed with the local offset.
    const LoopbackHttpServer::Request request = m_platform->requests().at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.body, QByteArray(R"({"startDate":"2024-01-01"})"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer t-3"));
    QVERIFY(request.hasHeader("timeOffset"));
    QVERIFY(!request.header("Content-Signature").isEmpty());
}

void TestDownloadTransfers::picturesAreWaterMarked()
{
    m_platform->route("/oss/p.jpg", Reply(200, DarkJpeg(300, 300)));
    m_platform->route("/oss/t.txt", Reply(200, "just text"));
    const QString folder = NewFolder();

    CDownloadPicThread picture;
    picture.SetUrl("/oss/p.jpg", true);
    picture.SetSaveDir(folder + "/Shop_A_10-20");
    picture.SetPictureMode(1);
    picture.SetWaterMarkText("alice 2024-01-02 10:11:12");
    QSignalSpy progress(&picture, &CDownloadJob::SignalDownloadProgress);
    QVERIFY(Run(picture));
    QCOMPARE(picture.downloadState(), int(Download_Finished));
    QCOMPARE(progress.count(), 1);
    QCOMPARE(progress.at(0).at(0).toLongLong(), 100);
    const QImage marked(folder + "/Shop_A_10-20.jpg");
    QCOMPARE(marked.size(), QSize(300, 300));
    QVERIFY(BrightPixels(marked) > 200);
    // A picture download sends no headers of the platform.
    QVERIFY(!m_platform->requests().at(0).hasHeader("Authorization"));
    QCOMPARE(m_platform->requests().at(0).method, QByteArray("GET"));

    // Something that is no picture is an error, and its file goes.
    CDownloadPicThread text;
    text.SetUrl("/oss/t.txt", true);
    text.SetSaveDir(folder + "/note");
    text.SetPictureMode(1);
    text.SetWaterMarkText("alice");
    QString error;
    QVERIFY(!Run(text, &error));
    QCOMPARE(error, SetPicWaterMask::NotAPictureError());
    QCOMPARE(text.downloadState(), int(Download_Failed));
    QCOMPARE(FolderEntries(folder), QStringList { "Shop_A_10-20.jpg" });
}

// A fresh picture (the page's, in the shared temporary folder) is created where nothing is: a
// file or a link someone put at its name is neither written through nor removed.
void TestDownloadTransfers::freshPicturesTakeNoExistingFile()
{
    m_platform->route("/oss/fresh.jpg", Reply(200, DarkJpeg(64, 48)));
    const QString folder = NewFolder();
    const QString out = QDir(m_program->path()).relativeFilePath(folder);
    m_program->writeFile(out + "/theirs.jpg", "theirs");
    m_program->writeFile(out + "/kept.txt", "kept");
    QVERIFY(QFile::link(folder + "/kept.txt", folder + "/linked.jpg"));
    for (const QString name : { "theirs", "linked", "new" }) {
        CDownloadPicThread fresh;
        fresh.SetUrl("/oss/fresh.jpg", true);
        fresh.SetSaveDir(folder + "/" + name);
        fresh.SetPictureMode(1);
        fresh.SetExisting(FileTransferWorker::Existing::Refuse);
        QVERIFY2(Run(fresh) == (name == "new"), qPrintable(name));
    }
    QCOMPARE(m_program->readFile(out + "/theirs.jpg"), QByteArray("theirs"));
    QCOMPARE(m_program->readFile(out + "/kept.txt"), QByteArray("kept"));
    QVERIFY(QFileInfo(folder + "/linked.jpg").isSymLink());
    QCOMPARE(QImage(folder + "/new.jpg").size(), QSize(64, 48));
}

// A file the user keeps in the folder under the name an export takes is never opened: the
// export is written beside it and, once whole, takes the first free "(n)" of the name; a failed
// one leaves the folder as it was.
void TestDownloadTransfers::theUsersFileStays_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("succeeds");
    for (const char *kind : { "download", "workbook", "package" }) {
        QTest::addRow("%s that succeeds", kind) << QString::fromLatin1(kind) << true;
        QTest::addRow("%s that fails", kind) << QString::fromLatin1(kind) << false;
    }
}

void TestDownloadTransfers::theUsersFileStays()
{
    QFETCH(QString, kind);
    QFETCH(bool, succeeds);
    const QByteArray theirs("the user's own bytes");
    const QByteArray ours("the export's bytes");
    // Failing as the JSON reply says, after the whole body; the package, a body short of its size.
    const Reply envelope(200, Base64Envelope(ours, succeeds ? "true" : "false"));
    const QString folder = NewFolder();
    QStringList names; // every name the export may take, each the user's
    std::unique_ptr<CDownloadJob> job;
    if (kind == QLatin1String("download")) {
        m_platform->route("/gateway/report", envelope);
        auto download = std::make_unique<CCommonDownloadThread>();
        download->SetUrl(m_platform->url("/gateway/report"));
        download->SetFilePath(folder + "/report.xlsx");
        names << "report.xlsx";
        job = std::move(download);
    } else if (kind == QLatin1String("workbook")) {
        m_platform->route("/gateway/messagecenter/message/export", envelope);
        auto workbook = std::make_unique<CDownloadAlarmExcelThread>();
        workbook->SetExportKind(0);
        workbook->SetFilePath(folder);
        // Named by the second its reply comes: within this minute, as Run waits 15 s at most.
        const QDateTime now = QDateTime::currentDateTime();
        for (int second = 0; second < 60; ++second)
            names << CDownloadAlarmExcel::FileName(0, now.addSecs(second));
        job = std::move(workbook);
    } else {
        const int size = ours.size() + (succeeds ? 0 : 10);
        m_platform->route("/gateway/package", Reply(200, ours, { { "size", QByteArray::number(size) } }));
        auto package = std::make_unique<CDownloadPicThread>();
        SetZipTask(*package, "/gateway/package", true, folder, "package.zip");
        names << "package.zip";
        job = std::move(package);
    }
    const QString out = QDir(m_program->path()).relativeFilePath(folder);
    for (const QString &name : names)
        m_program->writeFile(out + "/" + name, theirs);

    QString error;
    QVERIFY2(Run(*job, &error) == succeeds, qPrintable(error));
    for (const QString &name : names)
        QVERIFY2(m_program->readFile(out + "/" + name) == theirs, qPrintable(name));
    QStringList left = FolderEntries(folder);
    for (const QString &name : names)
        left.removeOne(name);
    if (!succeeds) {
        QCOMPARE(left, QStringList());
        return;
    }
    QCOMPARE(left.size(), 1);
    QVERIFY2(std::any_of(names.cbegin(), names.cend(),
                 [&](const QString &name) { return ExportFileName::Numbered(name, 1) == left.first(); }),
        qPrintable(left.first()));
    QCOMPARE(m_program->readFile(out + "/" + left.first()), ours);
}

void TestDownloadTransfers::stalledTransferTimesOut()
{
    Reply stall(200, QByteArray(50000, 'p'), { { "size", "50000" } });
    stall.stallAfterBytes = 1000;
    m_platform->route("/gateway/stall.zip", stall);
    const QString folder = NewFolder();
    CDownloadPicThread job;
    SetZipTask(job, "/gateway/stall.zip", true, folder, "s.zip");
    job.SetStallTimeout(300);
    QString error;
    QElapsedTimer took;
    took.start();
    QVERIFY(!Run(job, &error));
    QCOMPARE(error, QStringLiteral("timeout"));
    QVERIFY(took.elapsed() >= 300);
    QCOMPARE(FolderEntries(folder), QStringList());
}

void TestDownloadTransfers::waterMarkForThePage()
{
    m_platform->route("/oss/w.jpg", Reply(200, DarkJpeg(320, 180)));
    m_platform->route("/oss/w.txt", Reply(200, "no picture"));
    QCOMPARE(QDir::tempPath(), m_program->filePath("tmp"));
    SetPicWaterMask service(nullptr, 5000);
    service.SetWaterMaskText("alice 2024-01-02 10:11:12");
    QSignalSpy results(&service, &SetPicWaterMask::SignalSetWaterMaskResult);
    service.StartDownload("pic.one.jpg", m_platform->url("/oss/w.jpg"));
    service.StartDownload("txt", m_platform->url("/oss/w.txt"));
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 2, 15000);
    QMap<QString, QList<QVariant>> byUid;
    for (const QList<QVariant> &result : results)
        byUid.insert(result.at(0).toString(), result);

    // The picture comes back as a JPEG of its own size, brighter along the slanted lines.
    QVERIFY(byUid.contains("pic"));
    QCOMPARE(byUid["pic"].at(2).toString(), QString());
    const QImage marked = QImage::fromData(QByteArray::fromBase64(byUid["pic"].at(1).toString().toLatin1()), "JPG");
    QCOMPARE(marked.size(), QSize(320, 180));
    QVERIFY(BrightPixels(marked) > 100);
    // Text is no picture: an error for its uid.
    QVERIFY(byUid.contains("txt"));
    QCOMPARE(byUid["txt"].at(1).toString(), QString());
    QCOMPARE(byUid["txt"].at(2).toString(), SetPicWaterMask::NotAPictureError());
    // Nothing is left in the temporary folder.
    QTRY_COMPARE(FolderEntries(QDir::tempPath()), QStringList());
}

// Pictures whose header says they are past 8192 pixels a side are refused unread, in bounded
// memory, and a picture that never ends stops at its bound; the GUI thread goes on answering
// meanwhile.
void TestDownloadTransfers::hugePicturesAreRefused()
{
    const QByteArray cut = JpegHead(16000, 16000, 2000);
    QCOMPARE(cut.size(), 2000);
    Reply endless(200);
    endless.streamBytes = LoopbackHttpServer::kEndless;
    struct Case
    {
        QString uid;
        Reply reply;
        QString error;
    };
    const QList<Case> cases = {
        { "huge", Reply(200, BlackPng(23000, 23000)), SetPicWaterMask::TooLargeError() },
        { "cut", Reply(200, cut), SetPicWaterMask::TooLargeError() },
        { "too-wide", Reply(200, BlackPng(SetPicWaterMask::kMaxPictureSide + 1, 16)),
            SetPicWaterMask::TooLargeError() },
        { "widest", Reply(200, BlackPng(SetPicWaterMask::kMaxPictureSide, 16)), QString() },
        { "endless", endless, FileTransferWorker::TooLargeError() },
    };
    for (const Case &c : cases)
        m_platform->route("/oss/" + c.uid, c.reply);

    SetPicWaterMask service(nullptr, 5000);
    service.SetWaterMaskText("alice");
    QHash<QString, QStringList> answers;
    connect(&service, &SetPicWaterMask::SignalSetWaterMaskResult, this,
        [&](const QString &uid, const QString &data, const QString &error) {
            answers.insert(uid, { data, error });
        });
    QVERIFY(PeakMemory::Reset());
    const qint64 before = PeakMemory::ResidentBytes();
    TakeDecodes();
    QElapsedTimer took;
    took.start();
    GuiThreadWatch gui;
    for (const Case &c : cases)
        service.StartDownload(c.uid, m_platform->url("/oss/" + c.uid));
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), cases.size(), 20000);
    const qint64 longestGap = gui.longestGapMs();
    const qint64 idleGap = IdleGapMs(took.elapsed());

    for (const Case &c : cases) {
        QCOMPARE(answers[c.uid].at(1), c.error);
        QCOMPARE(answers[c.uid].at(0).isEmpty(), !c.error.isEmpty());
    }
    // Only the picture within the bounds was decoded, off the GUI thread: the others went by
    // their header alone.
    const QList<Decode> decoded = TakeDecodes();
    QVERIFY2(decoded.size() == 1 && decoded.at(0).size == QSize(SetPicWaterMask::kMaxPictureSide, 16)
            && decoded.at(0).thread != qApp->thread(),
        qPrintable(Describe(decoded)));
    const qint64 growth = PeakMemory::Bytes() - before;
    QVERIFY2(!kMeasuresGrowth || growth < kGrowth, qPrintable(QString::number(growth)));
    QVERIFY2(longestGap <= idleGap + kGapSlackMs,
        qPrintable(QStringLiteral("%1 ms, idle %2 ms").arg(longestGap).arg(idleGap)));
    QTRY_COMPARE(FolderEntries(QDir::tempPath()), QStringList());
}

// A large picture within the bounds is decoded and drawn while the GUI thread goes on.
void TestDownloadTransfers::picturesAreDrawnOffTheGuiThread()
{
    m_platform->route("/oss/large.jpg", Reply(200, DarkJpeg(6000, 6000)));
    SetPicWaterMask service(nullptr, 30000);
    service.SetWaterMaskText("alice 2024-01-02 10:11:12");
    QSignalSpy results(&service, &SetPicWaterMask::SignalSetWaterMaskResult);
    TakeDecodes();
    QElapsedTimer took;
    took.start();
    GuiThreadWatch gui;
    service.StartDownload("large", m_platform->url("/oss/large.jpg"));
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 30000);
    const qint64 longestGap = gui.longestGapMs();
    const qint64 processorMs = gui.processorMs();
    const qint64 idleGap = IdleGapMs(took.elapsed());
    QCOMPARE(results.at(0).at(2).toString(), QString());
    QVERIFY(!results.at(0).at(1).toString().isEmpty());

    const QList<Decode> decoded = TakeDecodes();
    QVERIFY2(decoded.size() == 1 && decoded.at(0).size == QSize(6000, 6000) && decoded.at(0).thread != qApp->thread(),
        qPrintable(Describe(decoded)));
    // Nor was it drawn or written out there: the GUI thread spent less processor time on the
    // whole picture than the decode alone cost the thread that did it.
    QVERIFY2(processorMs < decoded.at(0).processorMs / 2,
        qPrintable(QStringLiteral("%1 ms, the decode %2 ms").arg(processorMs).arg(decoded.at(0).processorMs)));
    QVERIFY2(longestGap <= idleGap + kGapSlackMs,
        qPrintable(QStringLiteral("%1 ms, idle %2 ms").arg(longestGap).arg(idleGap)));
}

// ---- slow servers and full volumes ----

// A server may answer as slowly as it likes: every transfer keeps a least rate and, from ten
// stall times on, a least average rate; a picture comes whole in time. Neither a drip, silence
// nor a trickle a little above the least rate holds a transfer beyond its bounds.
void TestDownloadTransfers::slowServersTimeOut_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<Reply>("reply");
    // Ten bytes a second, with a million announced.
    Reply drip(200, QByteArray(1000000, 'd'), { { "size", "1000000" } });
    drip.trickleBytes = 1;
    drip.trickleIntervalMs = 100;
    Reply silent(200, Base64Envelope("late"));
    silent.delayMs = 60000;
    // 40 KiB a second, well above the least rate: ten seconds for the whole picture.
    Reply slowPicture(200, QByteArray(400000, 'p'));
    slowPicture.trickleBytes = 4096;
    slowPicture.trickleIntervalMs = 100;
    // 1.5 KB a second, above the least rate: ten minutes for a megabyte.
    Reply trickle(200, QByteArray(1000000, 't'), { { "size", "1000000" } });
    trickle.trickleBytes = 150;
    trickle.trickleIntervalMs = 100;
    QTest::newRow("a ZIP package dripping") << "zip" << drip;
    QTest::newRow("a ZIP package trickling") << "zip" << trickle;
    QTest::newRow("a signed download trickling") << "download" << trickle;
    QTest::newRow("a workbook trickling") << "workbook" << trickle;
    QTest::newRow("a ZIP package from a silent server") << "zip" << silent;
    QTest::newRow("a picture dripping") << "picture" << drip;
    QTest::newRow("a picture not whole in time") << "picture" << slowPicture;
    QTest::newRow("a signed download dripping") << "download" << drip;
    QTest::newRow("a workbook from a silent server") << "workbook" << silent;
}

void TestDownloadTransfers::slowServersTimeOut()
{
    QFETCH(QString, job);
    QFETCH(Reply, reply);
    m_platform->route("/gateway/slow", reply);
    const QString folder = NewFolder();
    // The least average rate counts from three seconds on.
    const int stallMs = 300;
    QString error;
    bool done = false;
    QElapsedTimer took;
    took.start();
    if (job == "zip" || job == "picture") {
        CDownloadPicThread pictures;
        SetZipTask(pictures, "/gateway/slow", true, folder, "s.zip");
        if (job == "picture") {
            pictures.SetSaveDir(folder + "/picture");
            pictures.SetPictureMode(1);
        }
        pictures.SetStallTimeout(stallMs);
        done = Run(pictures, &error);
    } else if (job == "download") {
        CCommonDownloadThread download;
        download.SetUrl(m_platform->url("/gateway/slow"));
        download.SetFilePath(folder + "/f.xlsx");
        download.SetStallTimeout(stallMs);
        done = Run(download, &error);
    } else {
        CDownloadAlarmExcelThread workbook;
        workbook.SetExportKind(2);
        workbook.SetUrl(m_platform->url("/gateway/slow"));
        workbook.SetFilePath(folder);
        workbook.SetStallTimeout(stallMs);
        done = Run(workbook, &error);
    }
    QVERIFY(!done);
    QCOMPARE(error, FileTransferWorker::StallError());
    QVERIFY2(took.elapsed() < 10000, qPrintable(QString::number(took.elapsed())));
    QCOMPARE(FolderEntries(folder), QStringList());
}

// However often the page asks for water-marked pictures, only a few are under way at once, each
// with its thread and temporary file; the others wait their turn, and every call is answered.
void TestDownloadTransfers::waterMarksWaitTheirTurn()
{
    Reply drip(200, QByteArray(100000, 'd'));
    drip.trickleBytes = 1;
    drip.trickleIntervalMs = 100;
    m_platform->route("/oss/drip.jpg", drip);
    SetPicWaterMask service(nullptr, 1000);
    QSignalSpy results(&service, &SetPicWaterMask::SignalSetWaterMaskResult);
    int mostJobs = 0;
    int mostFiles = 0;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, this, [&]() {
        int jobs = 0;
        for (CDownloadPicThread *job : service.findChildren<CDownloadPicThread *>())
            jobs += job->downloadState() == Download_NotStarted || job->downloadState() == Download_Running;
        mostJobs = qMax(mostJobs, jobs);
        mostFiles = qMax(mostFiles, FolderEntries(QDir::tempPath()).size());
    });
    sampler.start(10);
    const int calls = 3 * SetPicWaterMask::kMaxDownloads;
    for (int i = 0; i < calls; ++i)
        service.StartDownload(QStringLiteral("w%1").arg(i), m_platform->url("/oss/drip.jpg"));
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), calls, 30000);
    sampler.stop();

    QSet<QString> answered;
    for (const QList<QVariant> &result : results) {
        answered << result.at(0).toString();
        QCOMPARE(result.at(1).toString(), QString());
        QCOMPARE(result.at(2).toString(), FileTransferWorker::StallError());
    }
    QCOMPARE(answered.size(), calls);
    QCOMPARE(m_platform->requestCount(), calls);
    QVERIFY2(mostJobs > 0 && mostJobs <= SetPicWaterMask::kMaxDownloads, qPrintable(QString::number(mostJobs)));
    QVERIFY2(mostFiles <= SetPicWaterMask::kMaxDownloads, qPrintable(QString::number(mostFiles)));
    QTRY_COMPARE(FolderEntries(QDir::tempPath()), QStringList());
}

namespace {

// A ZIP task of the download centre from the address into the folder, on its own thread.
class VolumeJob
{
public:
    VolumeJob(const QString &url, const QString &folder, const QString &name)
        : finished(&job, &CDownloadJob::SignalFinishDownload)
        , failed(&job, &CDownloadJob::SgnDownloadError)
        , ended(&job, &QThread::finished)
    {
        SetZipTask(job, url, false, folder, name);
        job.start();
    }
    // The error the task ended with, once it has ended; "done" when it finished well.
    QString Outcome()
    {
        if (!Ended(ended, 15000))
            return QStringLiteral("still running");
        QCoreApplication::processEvents();
        if (finished.count() == 1 && failed.isEmpty())
            return QStringLiteral("done");
        return failed.isEmpty() ? QStringLiteral("no report") : failed.at(0).at(0).toString();
    }

    CDownloadPicThread job;
    QSignalSpy finished;
    QSignalSpy failed;
    QSignalSpy ended;
};

constexpr qint64 MiB = qint64(1) << 20;

// A chunked body of that many MiB without a "Content-Length", which holds after its first MiB
// until the gate opens.
Reply GatedPackage(int mebibytes, const std::shared_ptr<LoopbackHttpServer::Gate> &gate, const Headers &headers = {})
{
    Reply package(200, QByteArray(), headers);
    for (int i = 0; i < mebibytes; ++i)
        package.chunks << QByteArray(int(MiB), 'a');
    package.chunkIntervalMs = 0;
    package.gate = gate;
    package.gateAt = 1;
    return package;
}

} // namespace

// A transfer keeps a reserve free on its volume, the smaller of 1 GiB and a twentieth of the
// volume (2.8 MiB of 56): a reply that would leave less fails at its head, however it tells its
// size, and leaves no file; one that leaves the reserve is written whole.
void TestDownloadTransfers::aReserveStaysFree_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("chunked"); // told by "size" alone, or by its "Content-Length"
    QTest::addColumn<QString>("outcome");
    const qint64 volume = 56 * MiB;
    QCOMPARE(FileTransferWorker::ReserveBytes(volume), qint64(2936012));
    QCOMPARE(FileTransferWorker::ReserveBytes(qint64(100) << 30), FileTransferWorker::kMaxReserveBytes);
    QTest::newRow("a length leaving 2 MiB") << volume - 2 * MiB << false << FileTransferWorker::NoSpaceError();
    QTest::newRow("a size leaving 2 MiB") << volume - 2 * MiB << true << FileTransferWorker::NoSpaceError();
    QTest::newRow("a length leaving the reserve") << volume - 4 * MiB << false << "done";
}

void TestDownloadTransfers::aReserveStaysFree()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, chunked);
    QFETCH(QString, outcome);
    SmallVolume volume(NewFolder(), 56 * MiB);
    if (!volume.mounted())
        QSKIP(qPrintable(volume.error()));
    QCOMPARE(platform::VolumeBytesAvailable(volume.folder()), 56 * MiB);
    LoopbackHttpServer elsewhere;
    Reply reply(200, QByteArray(int(bytes), 'r'));
    // A reply refused at its head never sends its body.
    if (outcome != "done")
        reply.stallAfterBytes = 0;
    if (chunked)
        reply = GatedPackage(
            int(bytes / MiB), std::make_shared<LoopbackHttpServer::Gate>(), { { "size", QByteArray::number(bytes) } });
    elsewhere.route("/package.zip", reply);
    VolumeJob package(elsewhere.url("/package.zip"), volume.folder(), "p.zip");
    QCOMPARE(package.Outcome(), outcome);
    const QFileInfoList files = QDir(volume.folder()).entryInfoList(QDir::Files);
    QCOMPARE(files.size(), outcome == "done" ? 1 : 0);
    if (outcome == "done")
        QCOMPARE(files.first().size(), bytes);
}

// The room on the volume is asked again as the file grows: a package of 30 MiB on a volume of
// 48 MiB, which another program fills by 24 MiB once the package has begun, fails when it asks
// again, rather than overflowing the volume. The server holds the package after its first MiB
// until the other program has written.
void TestDownloadTransfers::roomIsAskedAgainAsTheFileGrows()
{
    SmallVolume volume(NewFolder(), 48 * MiB);
    if (!volume.mounted())
        QSKIP(qPrintable(volume.error()));
    LoopbackHttpServer elsewhere;
    const auto gate = std::make_shared<LoopbackHttpServer::Gate>();
    elsewhere.route("/package.zip", GatedPackage(30, gate, { { "size", QByteArray::number(30 * MiB) } }));
    VolumeJob package(elsewhere.url("/package.zip"), volume.folder(), "a.zip");
    QTRY_VERIFY_WITH_TIMEOUT(gate->arrivals() > 0 && FolderEntries(volume.folder()).size() == 1, 10000);
    QFile other(volume.folder() + "/other.bin");
    QVERIFY(other.open(QIODevice::WriteOnly));
    QCOMPARE(other.write(QByteArray(int(24 * MiB), 'o')), qint64(24 * MiB));
    other.close();
    gate->open();
    QCOMPARE(package.Outcome(), FileTransferWorker::NoSpaceError());
    QCOMPARE(FolderEntries(volume.folder()), QStringList { "other.bin" });
}

// Room is kept for the next stretch of every other transfer running: with a package of unknown
// size under way on a volume of 56 MiB, one of 40 MiB does not fit, and the first goes on.
// Two packages without end at once fill a volume of 100 MiB no further than its reserve.
void TestDownloadTransfers::roomIsKeptForTheOtherTransfers()
{
    SmallVolume volume(NewFolder(), 56 * MiB);
    if (!volume.mounted())
        QSKIP(qPrintable(volume.error()));
    LoopbackHttpServer elsewhere;
    const auto gate = std::make_shared<LoopbackHttpServer::Gate>();
    elsewhere.route("/first.zip", GatedPackage(30, gate));
    elsewhere.route("/second.zip", Reply(200, QByteArray(int(40 * MiB), 's')));
    VolumeJob first(elsewhere.url("/first.zip"), volume.folder(), "1.zip");
    QTRY_VERIFY_WITH_TIMEOUT(gate->arrivals() > 0 && FolderEntries(volume.folder()).size() == 1, 10000);
    VolumeJob second(elsewhere.url("/second.zip"), volume.folder(), "2.zip");
    QCOMPARE(second.Outcome(), FileTransferWorker::NoSpaceError());
    gate->open();
    QCOMPARE(first.Outcome(), QStringLiteral("done"));
    QCOMPARE(FolderEntries(volume.folder()), QStringList { "1.zip" });
    QCOMPARE(QFileInfo(volume.folder() + "/1.zip").size(), 30 * MiB);

    SmallVolume large(NewFolder(), 100 * MiB);
    QVERIFY2(large.mounted(), qPrintable(large.error()));
    Reply endless(200);
    endless.streamBytes = LoopbackHttpServer::kEndless;
    elsewhere.route("/endless", endless);
    VolumeJob one(elsewhere.url("/endless"), large.folder(), "1.zip");
    VolumeJob two(elsewhere.url("/endless"), large.folder(), "2.zip");
    // A full volume would fail a write instead, with the system's own text.
    QCOMPARE(one.Outcome(), FileTransferWorker::NoSpaceError());
    QCOMPARE(two.Outcome(), FileTransferWorker::NoSpaceError());
    QCOMPARE(FolderEntries(large.folder()), QStringList());
}

int main(int argc, char *argv[])
{
    // Before any thread starts: the small volumes' mounts are this program's own.
    SmallVolume::OwnMounts();
    QTEST_MAIN_IMPL(TestDownloadTransfers)
}
#include "test_download_transfers.moc"
