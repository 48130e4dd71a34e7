// Point-of-sale ticket linkage: how a ticket call's values are read, and a real cash-register
// page call through the main window that opens the ticket dialog with the receipt page of a
// loopback platform beside the recording around the sale, one dialog at a time.

#include "BrisvaneTestAccess.h"
#include "FluxarClips.h"
#include "LoopbackHttpServer.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"
#include "WebPageScripts.h"
#include "XStacking.h"

#include "Browser/CBrowser.h"
#include "Fluxar/Sim.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/Kessor/CTicketsLinkVideo.h"
#include "VideoWnd/Kessor/PosCover/CPosCoverWidget.h"
#include "VideoWnd/Kessor/PosLinkManager.h"
#include "VideoWnd/PlayWnd.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using A = BrisvaneTestAccess;

namespace {

constexpr int kLoadTimeoutMs = 60000;
constexpr int kStreamTimeoutMs = 30000;

QString LocalText(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd HH:mm:ss"); }

} // namespace

class TestBrisvaneTicketLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ticketReadings_data();
    void ticketReadings();
    void ticketShowsReceiptAndPlaysAroundTheSale();
    void ticketDialogOpensOverTheWindow();

private:
    void Rpc(const QString &method, const QJsonObject &params);
    QJsonObject Ticket(qint64 saleSeconds, const QString &receiptId) const;

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<LoopbackHttpServer> m_platform;
    std::unique_ptr<Brisvane> m_window;
    qint64 m_recordBegin = 0; // today's one recording, 20 s long
};

void TestBrisvaneTicketLink::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_clips.reset(new fluxartest::ClipFolder);
    const qint64 midnight = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
    qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now - midnight < 300) {
        // The recording and a sale long before it must lie in today's past.
        QTest::qWait(int(midnight + 300 - now) * 1000);
        now = QDateTime::currentSecsSinceEpoch();
    }
    m_recordBegin = now - 100;
    mkdir(m_clips->File("rec").c_str(), 0755);
    QVERIFY(m_clips->SolidClip(
        "rec/" + fluxartest::LocalTimeText(std::time_t(m_recordBegin), "%Y%m%d-%H%M%S") + ".mp4", "green", 20));
    QVERIFY(m_clips->SolidClip("shop.mp4", "blue", 30, 160, 120));
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"POS1","channels":[{"channel":2,"live":"shop.mp4","records":"rec"}]}]})");

    m_platform.reset(new LoopbackHttpServer);
    m_platform->route("/device/", { 200, "<html><body>receipt</body></html>", { { "Content-Type", "text/html" } } });
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    pagewindow::WriteSettings(
        *m_folder, *m_page, m_clips->File("Devices.json"), "NimbrelTicketTest", m_platform->url(QString()).toUtf8());
    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
}

void TestBrisvaneTicketLink::cleanupTestCase()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeleteToastWidgets();
}

void TestBrisvaneTicketLink::Rpc(const QString &method, const QJsonObject &params)
{
    CallFromPage(A::m_pBrowser(*m_window)->page(), PageCallText(method, params));
}

QJsonObject TestBrisvaneTicketLink::Ticket(qint64 saleSeconds, const QString &receiptId) const
{
    // The register's milliseconds ride along and must not move the sale.
    return { { "tickettime", double(saleSeconds * 1000 + 999) }, { "deviceid", "POS1" }, { "channelid", "2" },
        { "id", receiptId }, { "recordlinktime", "5" }, { "zylToken", "" } };
}

void TestBrisvaneTicketLink::ticketReadings_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<qint64>("seconds"); // the sale, before local formatting
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("linkSeconds");
    QTest::addColumn<QString>("deviceId");
    QTest::addColumn<QString>("receiptId");

    QTest::newRow("all values")
        << R"({"tickettime":1700000000123,"deviceid":"D1","channelid":"3","id":"R9","recordlinktime":"30"})"
        << qint64(1700000000) << 3 << 30 << "D1"
        << "R9";
    QTest::newRow("milliseconds dropped, not rounded")
        << R"({"tickettime":1700000000999,"channelid":"3","recordlinktime":"0"})" << qint64(1700000000) << 3 << 0 << ""
        << "";
    QTest::newRow("time as text reads the epoch")
        << R"({"tickettime":"1700000000000","channelid":"3"})" << qint64(0) << 3 << 0 << ""
        << "";
    QTest::newRow("numbers where text is expected read 0")
        << R"({"tickettime":1700000000000,"channelid":3,"recordlinktime":30})" << qint64(1700000000) << 0 << 0 << ""
        << "";
    QTest::newRow("text that is not a decimal number reads 0")
        << R"({"channelid":"3a","recordlinktime":"0x10"})" << qint64(0) << 0 << 0 << ""
        << "";
    QTest::newRow("nothing at all") << "{}" << qint64(0) << 0 << 0 << ""
                                    << "";
    QTest::newRow("seconds beyond 32 bits keep their low 32 bits")
        << R"({"tickettime":5000000000000})" << qint64(5000000000LL - 4294967296LL) << 0 << 0 << ""
        << "";
    QTest::newRow("a time beyond any count reads the epoch") << R"({"tickettime":1e300})" << qint64(0) << 0 << 0 << ""
                                                             << "";
}

void TestBrisvaneTicketLink::ticketReadings()
{
    QFETCH(QString, params);
    QFETCH(qint64, seconds);
    QFETCH(int, channel);
    QFETCH(int, linkSeconds);
    QFETCH(QString, deviceId);
    QFETCH(QString, receiptId);
    QString id = "untouched";
    const RecordLinkInfo ticket = CKessorManager::ReadTicket(QJsonDocument::fromJson(params.toUtf8()).object(), &id);
    QCOMPARE(ticket.time, LocalText(seconds));
    QCOMPARE(ticket.channel, channel);
    QCOMPARE(ticket.seconds, linkSeconds);
    QCOMPARE(ticket.deviceId, deviceId);
    QCOMPARE(id, receiptId);
    QCOMPARE(ticket.recordSource, 0);
    QVERIFY(ticket.channelName.isEmpty() && ticket.deviceName.isEmpty());
}

void TestBrisvaneTicketLink::ticketShowsReceiptAndPlaysAroundTheSale()
{
    Rpc("NotifyLoginSucc", { { "userName", "u" } });
    QTRY_VERIFY(A::m_bLoggedIn(*m_window));

    // A sale 8 s into the recording, searched 5 s either side: playback from t - 5 to t + 5.
    const qint64 sale = m_recordBegin + 8;
    const QString receiptId = "R 7&x=1#y%41+";
    Rpc("PosTicketLinkVideoInfo", Ticket(sale, receiptId));
    QTRY_VERIFY_WITH_TIMEOUT(
        A::m_pKessorManager(*m_window) && A::m_pKessorManager(*m_window)->GetTicketDialog(), kLoadTimeoutMs);
    CKessorManager *kessor = A::m_pKessorManager(*m_window);
    QPointer<CTicketsLinkVideo> first = kessor->GetTicketDialog();
    QVERIFY(first->isVisible() && first->isModal());
    QCOMPARE(first->size(), QSize(955, 503));
    QCOMPARE(first->GetVideoArea()->size(), QSize(632, 457));
    QCOMPARE(first->GetVideoArea()->objectName(), QString("TicketLinkVideo"));
    // The client places nothing: where the dialog goes is the window manager's.
    QVERIFY(!first->testAttribute(Qt::WA_Moved));
    // The till's register box that comes up on the view behind stays under the modal dialog.
    PlayWnd *till = kessor->GetPlayWnd(0);
    till->SetPosMode();
    emit till->sgnPosInfoShow("Total 7.50");
    QVERIFY(till->PosCover()->isVisible());
    QTRY_VERIFY(XStackedAbove(first, till->PosCover()));

    // The receipt page comes from the platform, the id kept whole in the page's route.
    auto receiptRequests = [this] {
        int count = 0;
        for (const LoopbackHttpServer::Request &request : m_platform->requests())
            count += request.path == "/device/" ? 1 : 0;
        return count;
    };
    QTRY_COMPARE_WITH_TIMEOUT(receiptRequests(), 1, kLoadTimeoutMs);
    QWebEnginePage *receipt = first->GetTicketInfo()->page();
    QVERIFY(WaitForJavaScript(receipt, "document.body && document.body.innerText === 'receipt'", kLoadTimeoutMs));
    QCOMPARE(EvaluateJavaScript(receipt, "location.pathname").toString(), QString("/device/"));
    const QString route = EvaluateJavaScript(receipt, "location.hash").toString();
    QVERIFY2(route.startsWith("#/client/receiptDetail?id="), qPrintable(route));
    QCOMPARE(EvaluateJavaScript(receipt, "new URLSearchParams(location.hash.split('?')[1]).get('id')").toString(),
        receiptId);

    // Pane 0 of the one-pane link view plays the ticket's channel from t - 5: the search's answer
    // reached the view, which drops answers while it is hidden.
    PosLinkManager *link = first->GetLinkView();
    QVERIFY(link);
    QCOMPARE(link->GetModuleType(), 8);
    QTRY_VERIFY_WITH_TIMEOUT(link->GetPlayWndInfo(0).pVideoPlay, kStreamTimeoutMs);
    QCOMPARE(link->GetPlayWndInfo(0).deviceId, QString("POS1"));
    QCOMPARE(link->GetPlayWndInfo(0).channel, 2);
    QCOMPARE(link->GetLastPlaybackWnd(), 0);
    QCOMPARE(link->GetLastBegin().toSecsSinceEpoch(), sale - 5);
    QCOMPARE(link->GetLastEnd().toSecsSinceEpoch(), sale + 5);
    auto frameTime = [link] {
        Fluxar::VideoPlay *player = link->GetPlayWndInfo(0).pVideoPlay;
        return player ? qint64(player->GetFrameTime()) : qint64(-1);
    };
    QTRY_VERIFY_WITH_TIMEOUT(frameTime() >= sale - 5, kStreamTimeoutMs);
    QVERIFY2(frameTime() <= sale - 5 + 3, qPrintable(QString::number(frameTime() - sale)));

    // Play on the pane after its stream was closed starts the ticket's range again; keeping it
    // paused does not.
    link->CloseVideo(0, false, true, false);
    QVERIFY(!link->GetPlayWndInfo(0).pVideoPlay);
    link->PauseResume(-1, true);
    QVERIFY(!link->GetPlayWndInfo(0).pVideoPlay);
    link->PauseResume(-1, false);
    QTRY_VERIFY_WITH_TIMEOUT(frameTime() >= sale - 5, kStreamTimeoutMs);
    QVERIFY2(frameTime() <= sale - 5 + 3, qPrintable(QString::number(frameTime() - sale)));
    QCOMPARE(link->GetLastBegin().toSecsSinceEpoch(), sale - 5);
    QCOMPARE(link->GetLastEnd().toSecsSinceEpoch(), sale + 5);
    // A playing pane pauses and resumes as in the playback view.
    QTRY_COMPARE_WITH_TIMEOUT(link->GetPlayWndInfo(0).pVideoPlay->GetVideoState(), 3, kStreamTimeoutMs);
    link->PauseResume(-1, false);
    QVERIFY(link->GetPlayWndInfo(0).paused);
    link->PauseResume(-1, false);
    QVERIFY(!link->GetPlayWndInfo(0).paused);

    // A second ticket, for a sale with no recording around it, drops the first dialog before
    // its own is built; its pane stays closed with the notice.
    VogGUI::sim::ClearNotifications();
    Rpc("PosTicketLinkVideoInfo", Ticket(m_recordBegin - 200, "R8"));
    QTRY_VERIFY_WITH_TIMEOUT(kessor->GetTicketDialog() && kessor->GetTicketDialog() != first.data(), kLoadTimeoutMs);
    QTRY_VERIFY(first.isNull());
    QCOMPARE(kessor->findChildren<CTicketsLinkVideo *>().size(), 1);
    CTicketsLinkVideo *second = kessor->GetTicketDialog();
    QTRY_VERIFY_WITH_TIMEOUT(ToastTexts().contains("No Video Record"), kStreamTimeoutMs);
    QVERIFY(!second->GetLinkView()->GetPlayWndInfo(0).pVideoPlay);
    QVERIFY(!second->GetLinkView()->HasLastPlayback());

    // Its close button only reports; the view hides and deletes it.
    QPointer<CTicketsLinkVideo> closing = second;
    QPushButton *close = second->findChild<QPushButton *>("VogDialogCloseBtn");
    QVERIFY(close);
    close->click();
    QVERIFY(!kessor->GetTicketDialog());
    QVERIFY(!closing.isNull() && !closing->isVisible());
    QTRY_VERIFY(closing.isNull());

    // A dialog still playing when the window shuts down goes before the media library does
    // (cleanupTestCase closes the window).
    Rpc("PosTicketLinkVideoInfo", Ticket(sale, "R9"));
    QTRY_VERIFY_WITH_TIMEOUT(kessor->GetTicketDialog(), kLoadTimeoutMs);
    PosLinkManager *open = kessor->GetTicketDialog()->GetLinkView();
    QTRY_VERIFY_WITH_TIMEOUT(open->GetPlayWndInfo(0).pVideoPlay, kStreamTimeoutMs);
}

// The ticket dialog is the window manager's to place, and it tells the manager it is a dialog (a
// manager takes the first type it knows): on a desktop it opens centred over the main window, not
// where a tool window finds room (the screen's edge, the main window's title bar).
void TestBrisvaneTicketLink::ticketDialogOpensOverTheWindow()
{
    if (!A::m_bLoggedIn(*m_window)) {
        Rpc("NotifyLoginSucc", { { "userName", "u" } });
        QTRY_VERIFY(A::m_bLoggedIn(*m_window));
    }
    CKessorManager *kessor = A::m_pKessorManager(*m_window);
    QPointer<CTicketsLinkVideo> before = kessor ? kessor->GetTicketDialog() : nullptr;
    Rpc("PosTicketLinkVideoInfo", Ticket(m_recordBegin + 8, "R10"));
    QTRY_VERIFY_WITH_TIMEOUT((kessor = A::m_pKessorManager(*m_window)) && kessor->GetTicketDialog()
            && kessor->GetTicketDialog() != before.data() && kessor->GetTicketDialog()->isVisible(),
        kLoadTimeoutMs);
    CTicketsLinkVideo *dialog = kessor->GetTicketDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    if (XWindowManagerRuns()) {
        auto offCentre = [&] { return XScreenRect(dialog).center() - XScreenRect(m_window.get()).center(); };
        QTRY_VERIFY2_WITH_TIMEOUT(XScreenRect(dialog).isValid() && offCentre().manhattanLength() <= 2,
            qPrintable(QStringLiteral("the dialog on %1,%2 %3x%4, %5,%6 off the main window's centre")
                           .arg(XScreenRect(dialog).x())
                           .arg(XScreenRect(dialog).y())
                           .arg(XScreenRect(dialog).width())
                           .arg(XScreenRect(dialog).height())
                           .arg(offCentre().x())
                           .arg(offCentre().y())),
            kLoadTimeoutMs);
    }
    const QStringList types = XWindowTypes(dialog);
    QVERIFY2(types.value(0) == "_NET_WM_WINDOW_TYPE_DIALOG", qPrintable(types.join(' ')));
    dialog->findChild<QPushButton *>("VogDialogCloseBtn")->click();
    QVERIFY(!kessor->GetTicketDialog());
}

QTEST_MAIN(TestBrisvaneTicketLink)
#include "test_brisvane_ticket_link.moc"
