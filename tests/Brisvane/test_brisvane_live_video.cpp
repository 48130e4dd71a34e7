/*
 * Drives one running window over real web channels: JSON calls go in through a scripted page, and
 * what the window sends back is read from that page's window.notified list. The streams come from
 * clip files that a device map assigns to camera ids, so both playable and undecodable video can
 * be opened on demand. A check that reads page messages first notes the list's length, then acts,
 * then looks only at entries past that mark. The window, page and clips are shared by all test
 * slots, so pane contents, split and active pane carry over unless a slot resets them.
 */
#include "BrisvaneTestAccess.h"
#include "FluxarClips.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "SyntheticMouse.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "CommonModule/CReportMsgManager.h"
#include "CommonModule/LocalConfig.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/QSliderX.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;

namespace {

constexpr int kLoadTimeoutMs = 60000;
// Separate from the page load limit: it covers the wait for a stream to open or fail, and for the
// messages that follow.
constexpr int kStreamTimeoutMs = 30000;

// Text that is not a JSON object gives an empty object, so a bad message shows up as missing
// values in the comparisons rather than as a crash.
QJsonObject Parse(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// Builds a store's channel list. Each channel has wndID -1, naming no pane, so the view places
// them itself: with pane 0 active, CAM1 and CAM3 land in panes 0 and 1. The channel code is the
// device id plus "$0", for example "CAM3$0", which the click check later expects back.
QString StoreCall(const QStringList &devices)
{
    QJsonArray channels;
    for (const QString &device : devices)
        channels.append(QJsonObject { { "wndID", -1 }, { "deviceID", device }, { "channelID", 0 }, { "token", "tok" },
            { "shopCode", "S9" }, { "shopName", "North store" }, { "channelCode", device + "$0" }, { "module", 1 },
            { "isOnline", 1 } });
    const QJsonObject call { { "method", "OpenVideo" }, { "id", 4 }, { "async", false },
        { "params", QJsonObject { { "module", 1 }, { "isStore", true }, { "channels", channels } } } };
    return QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
}

// Unlike the store list, this opens a single channel in the pane the caller names, so the status
// notices can be matched to that pane.
QString OpenCall(int pane, const QString &device)
{
    const QJsonObject channel { { "wndID", pane }, { "deviceID", device }, { "channelID", 0 }, { "token", "tok" },
        { "shopCode", "S9" }, { "module", 1 }, { "isOnline", 1 } };
    const QJsonObject call { { "method", "OpenVideo" }, { "id", 3 }, { "async", false },
        { "params", QJsonObject { { "module", 1 }, { "channels", QJsonArray { channel } } } } };
    return QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
}

} // namespace

// Qt Test runs the slots in declaration order, and the order matters here: the second and third
// slots take the playback view from the window before sending any call of their own.
class TestBrisvaneLiveVideo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageOpensLiveVideoInThePlaybackView();
    void selectionIsAnnouncedAndTakesTheSound();
    void splitButtonsHideNoStreamAndTheTipFollowsTheSlider();

private:
    // Returns the whole messages, not just their params, because callers also check the ids. An
    // empty list means the expected number did not arrive in time.
    QList<QJsonObject> StatusParams(int from, int count);
    void Rpc(const QString &text);

    // Members are destroyed in reverse order, so the window goes before the page it shows and the
    // folders it reads.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
};

void TestBrisvaneLiveVideo::initTestCase()
{
    // The program folder, split layouts, clips and settings must all be in place before the window
    // starts. A failed check here makes Qt Test skip the test slots, so they can rely on m_window
    // being set.
    m_folder.reset(new TempProgramFolder);
    QVERIFY(InstallShippedSplitLayouts(*m_folder));
    m_clips.reset(new fluxartest::ClipFolder);
    QVERIFY(m_clips->SolidClip("shop.mp4", "blue", 60, 160, 120));
    m_clips->WriteFile("broken.mp4", std::string(8192, '\x33'));
    // CAM1 and CAM3 share the playable clip, so two panes can play at once; CAM2 gets the file of
    // repeated bytes and is there to fail.
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"CAM1","channels":[{"channel":0,"live":"shop.mp4"}]},
        {"deviceId":"CAM2","channels":[{"channel":0,"live":"broken.mp4"}]},
        {"deviceId":"CAM3","channels":[{"channel":0,"live":"shop.mp4"}]}]})");
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    pagewindow::WriteSettings(*m_folder, *m_page, m_clips->File("Devices.json"), "NimbrelLiveVideoTest");

    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
}

void TestBrisvaneLiveVideo::cleanupTestCase()
{
    m_window.reset();
    // No event loop runs after this point, so objects left to deleteLater are deleted here
    // explicitly, while the page and clips still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestBrisvaneLiveVideo::Rpc(const QString &text) { pagewindow::Rpc(*m_window, text); }

QList<QJsonObject> TestBrisvaneLiveVideo::StatusParams(int from, int count)
{
    QWebEnginePage *page = A::m_pBrowser(*m_window)->page();
    // The slice comes before the filter because the mark counts messages of every method: with 5
    // already received, from is 5 and the search starts at the sixth.
    const QString statusTexts
        = QStringLiteral("window.notified.slice(%1).filter(t => JSON.parse(t).method === 'VideoStatusChanged')")
              .arg(from);
    if (!WaitForJavaScript(page, statusTexts + QStringLiteral(".length >= %1").arg(count), kStreamTimeoutMs))
        return {};
    QList<QJsonObject> notices;
    // The list is read again after the wait, so it may hold more than count entries. Callers
    // compare the exact size to catch surplus notices.
    for (const QString &text : EvaluateJavaScript(page, statusTexts).toStringList())
        notices << QJsonDocument::fromJson(text.toUtf8()).object();
    return notices;
}

void TestBrisvaneLiveVideo::pageOpensLiveVideoInThePlaybackView()
{
    QWebEnginePage *page = A::m_pBrowser(*m_window)->page();
    int mark = EvaluateJavaScript(page, "window.notified.length").toInt();
    Rpc(OpenCall(0, "CAM1"));
    QList<QJsonObject> notices = StatusParams(mark, 3);
    QCOMPARE(notices.size(), 3);
    QList<int> statuses;
    int lastId = 0;
    for (const QJsonObject &notice : notices) {
        statuses << notice.value("params").toObject().value("status").toInt();
        // Ids only have to rise, not follow one another.
        QVERIFY(notice.value("id").toInt() > lastId);
        lastId = notice.value("id").toInt();
    }
    // Status 0 reports a closed pane and 3 a playing one. Opening CAM1 gives two closings, the
    // first without a device and the second already naming CAM1, and then the start of play.
    QCOMPARE(statuses, (QList<int> { 0, 0, 3 }));
    QCOMPARE(notices[0].value("params").toObject().value("deviceID").toString(), QString());
    const QJsonObject closing = notices[1].value("params").toObject();
    QCOMPARE(closing.value("deviceID").toString(), QString("CAM1"));
    QCOMPARE(closing.value("definitionMode").toInt(), 1);
    const QJsonObject playing = notices[2].value("params").toObject();
    QCOMPARE(playing.value("module").toInt(), 1);
    QCOMPARE(playing.value("shopCode").toString(), QString("S9"));
    QCOMPARE(playing.value("wndID").toInt(), 0);
    RecordManager *view = A::m_pRecordManager(*m_window);
    QVERIFY(view);
    QCOMPARE(view->GetPlayWndInfo(0).playKind, 0);

    // A clip that cannot be decoded: the sub stream, the one fallback to the main stream, then
    // the failure, each closing the pane.
    CReportMsgManager::Instance()->ClearMsgs();
    mark = EvaluateJavaScript(page, "window.notified.length").toInt();
    // The spy is connected before the call goes out, so that it records the failure from the
    // start.
    QSignalSpy failed(view, &VideoManager::sgnOpenVideoFailed);
    Rpc(OpenCall(1, "CAM2"));
    QVERIFY(failed.wait(kStreamTimeoutMs));
    // All five notices carry status 0 for pane 1: the page is never told that CAM2 plays.
    notices = StatusParams(mark, 5);
    QCOMPARE(notices.size(), 5);
    for (const QJsonObject &notice : notices) {
        QCOMPARE(notice.value("params").toObject().value("status").toInt(), 0);
        QCOMPARE(notice.value("params").toObject().value("wndID").toInt(), 1);
    }
    // CAM1's closing notice had mode 1, the sub stream; mode 0 here shows that the last attempt
    // was on the main stream.
    QCOMPARE(notices.last().value("params").toObject().value("definitionMode").toInt(), 0);
    QString body;
    CReportMsgManager::Instance()->PrepareReportMsg(body);
    // One report for each of the two attempts; the messages were cleared beforehand so that CAM1's
    // opening is not counted.
    QCOMPARE(body.count("realPlay"), 2);
    // Pane 0 still plays.
    QCOMPARE(view->GetPlayWndInfo(0).playKind, 0);
}

void TestBrisvaneLiveVideo::selectionIsAnnouncedAndTakesTheSound()
{
    QWebEnginePage *page = A::m_pBrowser(*m_window)->page();
    RecordManager *view = A::m_pRecordManager(*m_window);
    QVERIFY(view);
    // Empties the panes left by the previous slot and makes pane 0 active, since the store list
    // fills panes from the active one.
    view->CloseAllVideo(QString());
    view->SetActiveWnd(0, false);
    view->SetWndGeometry(0, 60, 1000, 800);
    view->show();
    const int mark = EvaluateJavaScript(page, "window.notified.length").toInt();
    Rpc(StoreCall({ "CAM1", "CAM3" }));
    const QString since = QStringLiteral("window.notified.slice(%1).map(t => JSON.parse(t))").arg(mark);
    // Both channels must be playing before the selection is read.
    QVERIFY(WaitForJavaScript(page,
        since + ".filter(m => m.method === 'VideoStatusChanged' && m.params.status === 3).length >= 2",
        kStreamTimeoutMs));
    // The view moved on after the last channel of the list and said so.
    const QStringList selected = EvaluateJavaScript(page,
        QStringLiteral("window.notified.slice(%1).filter(t => JSON.parse(t).method === "
                       "'PlayWndSelected')")
            .arg(mark))
                                     .toStringList();
    // Two channels were opened, yet only one selection is announced.
    QCOMPARE(selected.size(), 1);
    const QJsonObject next = Parse(selected.first()).value("params").toObject();
    QStringList keys = next.keys();
    keys.sort();
    // Compares the complete key set, so a key added to or dropped from the message fails the test.
    QCOMPARE(keys,
        QStringList(
            { "channelCode", "channelID", "deviceId", "module", "shopCode", "shopName", "videoStatus", "wndID" }));
    QCOMPARE(next.value("wndID").toInt(), view->GetActiveWnd());
    QCOMPARE(next.value("module").toInt(), 1);
    QCOMPARE(view->GetPlayWndInfo(0).deviceId, QString("CAM1"));
    QCOMPARE(view->GetPlayWndInfo(1).deviceId, QString("CAM3"));

    // Sound on pane 0 from the tool bar's sound button.
    view->SetActiveWnd(0, false);
    view->OnToolBarClicked(2);
    // The pointer is kept to check pane 0's sound after the click; it is used only while that
    // pane's video stays open.
    Fluxar::VideoPlay *loud = view->GetPlayWndInfo(0).pVideoPlay;
    QVERIFY(loud && view->GetPlayWndInfo(0).soundOpen);
    QVERIFY(loud->IsOpenAudio());

    // A click on the playing, silent pane 1 selects it, tells the page and closes pane 0's sound.
    const int clickMark = EvaluateJavaScript(page, "window.notified.length").toInt();
    PlayWnd *pane = view->GetPlayWnd(1);
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(pane->width() / 2, pane->height() / 2));
    QVERIFY(WaitForJavaScript(page,
        QStringLiteral("window.notified.slice(%1).some(t => JSON.parse(t).method === 'PlayWndSelected')")
            .arg(clickMark),
        kStreamTimeoutMs));
    const QJsonObject click = Parse(
        EvaluateJavaScript(page,
            QStringLiteral("window.notified.slice(%1).filter(t => JSON.parse(t).method === 'PlayWndSelected')[0]")
                .arg(clickMark))
            .toString())
                                  .value("params")
                                  .toObject();
    QCOMPARE(click.value("wndID").toInt(), 1);
    QCOMPARE(click.value("videoStatus").toInt(), 3);
    QCOMPARE(click.value("deviceId").toString(), QString("CAM3"));
    QCOMPARE(click.value("channelCode").toString(), QString("CAM3$0"));
    QCOMPARE(click.value("shopName").toString(), QString("North store"));
    // Pane 0 loses its sound although its stream was not closed.
    QVERIFY(!loud->IsOpenAudio());
    view->CloseAllVideo(QString());
}

void TestBrisvaneLiveVideo::splitButtonsHideNoStreamAndTheTipFollowsTheSlider()
{
    RecordManager *view = A::m_pRecordManager(*m_window);
    QVERIFY(view);
    view->SetWndGeometry(0, 60, 1000, 800);
    view->show();
    // A split of 2 gives 2 x 2 = 4 panes, enough to show both cameras.
    view->SetCustomSplit(2, true);
    QCOMPARE(view->GetPaneCount(), 4);
    view->SetActiveWnd(0, false);
    const int mark = EvaluateJavaScript(A::m_pBrowser(*m_window)->page(), "window.notified.length").toInt();
    Rpc(StoreCall({ "CAM1", "CAM3" }));
    QVERIFY(WaitForJavaScript(A::m_pBrowser(*m_window)->page(),
        QStringLiteral("window.notified.slice(%1).map(t => JSON.parse(t)).filter(m => m.method === "
                       "'VideoStatusChanged' && m.params.status === 3).length >= 2")
            .arg(mark),
        kStreamTimeoutMs));
    // The handle stays the way to ask about this stream while its pane is hidden.
    const int second = view->GetPlayWndInfo(1).playHandle;
    // The wait is passed in as qWait so that events keep being handled, and the window can paint,
    // while the helper watches the stream.
    const auto paints = [](int handle, bool expected) {
        return fluxartest::PaintsWhileDecoding(handle, expected, [](int ms) { QTest::qWait(ms); });
    };
    QVERIFY(paints(second, true));

    // The small-grid button shows the slider's first layout, one pane; the camera of pane 2 is
    // left out of it, still open, and draws nothing until a larger layout shows it again.
    QPlaybar *bar = view->GetPlaybar();
    auto *smallest = bar->findChild<QToolButton *>("pBtnMinSlip");
    auto *largest = bar->findChild<QToolButton *>("pBtnMaxSlip");
    QVERIFY(smallest && largest);
    QTest::mouseClick(smallest, Qt::LeftButton);
    QCOMPARE(view->GetPaneCount(), 1);
    QVERIFY(!view->GetPlayWnd(1)->isVisible());
    QCOMPARE(view->GetPlayWndInfo(1).deviceId, QString("CAM3"));
    QVERIFY(paints(second, false));
    // The large-grid button: the slider's last layout.
    QTest::mouseClick(largest, Qt::LeftButton);
    QCOMPARE(view->GetPaneCount(), 64);
    QCOMPARE(largest->toolTip().left(2), QString("64"));
    QVERIFY(paints(second, true));

    // The tip over the slider names the layout under the pointer, and follows the slider when the
    // wheel moves it.
    auto *slider = bar->findChild<QSliderX *>("pSplitSlider");
    QVERIFY(slider);
    // Starts from a middle layout, leaving the slider room to move both ways.
    view->SetCustomSplit(3, true);
    QHoverEvent hover(QEvent::HoverMove, QPointF(slider->width() / 2, slider->height() / 2), QPointF(-1, -1));
    QApplication::sendEvent(slider, &hover);
    QLabel *tip = bar->SplitTip();
    QVERIFY(tip->isVisible());
    const QPoint middle(slider->width() / 2, slider->height() / 2);
    // While hovering, the tip goes by the pointer's position, which need not be the slider's
    // value; after a wheel step it goes by the value itself.
    QCOMPARE(tip->text(), QString::number(bar->GetSplitCount(slider->ValueAt(middle))));
    const int before = slider->value();
    SyntheticMouse(slider).wheel(middle, 120);
    QVERIFY(slider->value() != before);
    QCOMPARE(tip->text(), QString::number(bar->GetSplitCount(slider->value())));
    // One notch is 120. After one notch up, two down end one step below the start: from 4, for
    // example, the slider stops at 3.
    SyntheticMouse(slider).wheel(middle, -120);
    SyntheticMouse(slider).wheel(middle, -120);
    QCOMPARE(slider->value(), before - 1);
    QCOMPARE(tip->text(), QString::number(bar->GetSplitCount(slider->value())));
    // Slider, tip and view must agree: the wheel changes the real layout, not just the label.
    QCOMPARE(view->GetPaneCount(), bar->GetSplitCount(slider->value()));
    view->CloseAllVideo(QString());
}

QTEST_MAIN(TestBrisvaneLiveVideo)
#include "test_brisvane_live_video.moc"
