// Network sources of the media library against a loopback server: http plays, https is checked
// against the system's authorities (a throw-away authority is refused), and neither notices nor
// the log carry a source's account.

#include "FluxarClips.h"
#include "LoopbackHttpServer.h"
#include "vbl/DPrintLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace fluxartest;

class FluxarNetworkTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void httpSourcePlays();
    void httpsSourceWithUntrustedCertificateIsRefused();
    void accountStaysOutOfNoticesAndLog();

private:
    // A library whose device NET plays that source, and a player started on it.
    OwnedPlay Play(const std::string &live, Recorder *observer);
    // The server's source of the clip.
    std::string Serve(LoopbackHttpServer &server);
    ClipFolder m_folder;
    QByteArray m_clip;
};

void FluxarNetworkTest::initTestCase()
{
    // A transport stream plays from the first byte: no seeking over the network.
    QVERIFY(m_folder.Ffmpeg(
        "-f lavfi -i color=c=red:s=160x120:r=25:d=2 -c:v libx264 -g 10 -f mpegts '" + m_folder.File("red.ts") + "'"));
    QFile file(QString::fromStdString(m_folder.File("red.ts")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_clip = file.readAll();
}

void FluxarNetworkTest::cleanup() { Fluxar::sim::Reset(); }

OwnedPlay FluxarNetworkTest::Play(const std::string &live, Recorder *observer)
{
    Fluxar::sim::Reset();
    m_folder.WriteFile("Devices.json",
        "{\"devices\":[{\"deviceId\":\"NET\",\"user\":\"viewer\",\"password\":\"pa55-word\","
        "\"channels\":[{\"channel\":0,\"live\":\""
            + live + "\"}]}]}");
    Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
    library->SetDeviceMap(m_folder.File("Devices.json").c_str());
    library->InitApi("", 0, "", true);
    OwnedPlay play(library->CreateVideoPlay(0));
    play->AddVideoObserver(observer);
    play->StartRealPlay("t", "NET", 0, 0, false);
    return play;
}

std::string FluxarNetworkTest::Serve(LoopbackHttpServer &server)
{
    server.route("/live.ts", LoopbackHttpServer::Reply(200, m_clip, { { "Content-Type", "video/mp2t" } }));
    return server.url("/live.ts").toStdString();
}

void FluxarNetworkTest::httpSourcePlays()
{
    LoopbackHttpServer server;
    Recorder observer;
    const OwnedPlay play = Play(Serve(server), &observer);
    QCOMPARE(Fluxar::sim::DeviceCount(), 1);
    QVERIFY(observer.WaitFor(0, 3, nullptr));
    // A network stream that ends counts as dropped.
    QVERIFY(observer.WaitFor(Fluxar::Notify_LiveClosed, -2, nullptr));
}

void FluxarNetworkTest::httpsSourceWithUntrustedCertificateIsRefused()
{
    LoopbackHttpServer server(LoopbackHttpServer::Https);
    Recorder observer;
    const OwnedPlay play = Play(Serve(server), &observer);
    Recorder::Seen failed;
    QVERIFY(observer.WaitFor(0, 4, &failed));
    QCOMPARE(QString::fromStdString(failed.param.errorText), QString("504000"));
    // The handshake failed: no request for the clip reached the server.
    QCOMPARE(server.requestCount(), 0);
}

void FluxarNetworkTest::accountStaysOutOfNoticesAndLog()
{
    QTemporaryDir dir;
    const QByteArray log = dir.filePath("fluxar.log").toLocal8Bit();
    vbl::DPrintLog::instance()->SetFile(log.constData());
    // An rtsp source without an account gets the map's; one with an account keeps it; neither
    // reaches the notice or the log.
    for (const std::string live : { "rtsp://127.0.0.1:9/main", "rtsp://cam:s3cr3t-inline@127.0.0.1:9/main" }) {
        Recorder observer;
        const OwnedPlay play = Play(live, &observer);
        Recorder::Seen failed;
        QVERIFY(observer.WaitFor(0, 4, &failed));
        QCOMPARE(QString::fromStdString(failed.param.streamUrl), QString("rtsp://127.0.0.1:9/main"));
    }
    vbl::DPrintLog::instance()->SetFile(nullptr);
    QFile file(dir.filePath("fluxar.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("rtsp://127.0.0.1:9/main"));
    QVERIFY(!text.contains("pa55-word"));
    QVERIFY(!text.contains("s3cr3t-inline"));
    QVERIFY(!text.contains("viewer"));
}

QTEST_GUILESS_MAIN(FluxarNetworkTest)
#include "test_fluxar_network.moc"
