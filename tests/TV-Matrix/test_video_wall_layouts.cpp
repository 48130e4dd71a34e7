// The video-wall page's layout buttons and window tool bar on the offscreen platform: the real
// page over the logic library's simulated decoders in a temporary program folder. The buttons
// follow what the shown screen splits into; layouts, splits, deletes, clears and stream changes
// reach the decoders (their DecoderState.json), and the decoders' answers reach the windows.

#include "DecoderLogic.h"
#include "KeltoLogic/LogicPayload.h"
#include "KeltoLogic/Sim.h"
#include "TV-Matrix/VideoWall/OpenWidgetDialog.h"
#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"
#include "TV-Matrix/VideoWall/VideoWallScreenSwitchDlg.h"
#include "TV-Matrix/VideoWall/VideoWallThumbnailWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "TV-Matrix/wallview/VogTVWallNormalScreen.h"
#include "TV-Matrix/wallview/VogTVWallNormalWindow.h"
#include "TV-Matrix/wallview/VogTVWallNormalWnd.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"
#include "UICommonModule/WaitingWidget.h"
#include "VogGUI/Sim.h"
#include "vbl/CallJournal.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using KeltoLogic::VideoWallRect_t;
using KeltoLogic::VideoWallSource_t;
using KeltoLogic::sim::ScreenView;

namespace {

// A matrix of free windows with a fused 2 x 2 screen and a one-cell screen; an NVD that only
// splits, into 1, 4 or 9 windows.
const char *const kMap = R"({"devices":[
  {"deviceId":"SER-MTX","address":"127.0.0.12","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":8,"outputs":["O1","O2","O3","O4","O5"],"freeWindows":true,"answerDelayMs":1,
              "walls":[{"id":1,"name":"Matrix wall","screens":[
                {"id":"1-1","name":"Fused","cells":[0,0,1,1]},
                {"id":"1-2","name":"Single","cells":[2,0,2,0]}]}]}},
  {"deviceId":"SER-NVD","address":"127.0.0.11","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":7,"outputs":["H1"],"splitCaps":[1,4,9],"answerDelayMs":1,
              "walls":[{"id":1,"name":"NVD wall","screens":[{"id":"1-1","cells":[0,0,0,0]}]}]}}
]})";

// The ids here are small, while init() hands the decoders ids from kLargeIds upwards, so the
// camera and its channel cannot collide with a decoder.
const char *const kOrganization = R"(<Organization>
  <Device id="5" name="Door camera" address="10.0.0.5" port="37777" type="1" streams="3"/>
  <Channel id="6" device="5" name="Door" number="0" kind="1"/>
</Organization>)";

// Device ids beyond 32 bits: the page keeps them whole in every request.
const std::int64_t kLargeIds = (std::int64_t(1) << 32) + 10;

// The stream type is not set here. The tests count on its default of 0, which the window title
// shows as "Main Stream".
VideoWallSource_t Source(int channel, const std::string &name)
{
    VideoWallSource_t source;
    source.bValid = true;
    source.strHost = "platform.example";
    source.iChannel = channel;
    source.iChannelIndex = channel;
    source.strDevName = name;
    source.strDeviceId = "CAM-" + std::to_string(channel);
    return source;
}


// Tests the condition before it waits, so one that already holds costs no time. The wait between
// tries runs the event loop, without which queued signals would not reach the page. A time-out
// returns false and does not fail the test by itself, so the caller has to check the result.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Puts a rectangle into the form used by the expected lists: left, top, right, bottom. The top
// right window of the six-window layout becomes "5461 0 8192 2731".
QString RectText(const VideoWallRect_t &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.iLeft).arg(r.iTop).arg(r.iRight).arg(r.iBottom);
}

// Fills and confirms the window-number dialog as soon as the page opens it.
void AnswerWindowNumberDialog(const QString &rows, const QString &columns)
{
    // Call this before the click that opens the dialog. The click does not return while the modal
    // dialog is open, so the zero timer is what gets to run inside the dialog's own event loop. A
    // failed QVERIFY in here leaves the lambda alone; the test function goes on with the failure
    // recorded.
    QTimer::singleShot(0, [rows, columns] {
        auto *dialog = qobject_cast<OpenWidgetDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>("lineEditRow")->setText(rows);
        dialog->findChild<QLineEdit *>("lineEditColumn")->setText(columns);
        dialog->findChild<QPushButton *>("m_pOKBtn")->click();
    });
}

} // namespace

// Each test opens windows or binds sources on a simulated decoder through m_wall, calls Show() so
// that the page takes over that state, and then acts on the page. Results are read in three
// places: the recorded library calls, the decoder's saved state and the page's own view. Settle()
// lies between an action and the reading of its results, because the answers arrive
// asynchronously.
class TestVideoWallLayouts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every test function and every data row, so each row
    // starts with a new folder, new decoders and a new page.
    void init();
    void cleanup();

    void theButtonsFollowTheScreensSplits();
    void splits_data();
    void splits();
    void layoutsReachTheDecoder_data();
    void layoutsReachTheDecoder();
    void streamChanges_data();
    void streamChanges();
    void sourceAnswers_data();
    void sourceAnswers();
    void deletingAndClearingWindows();
    void selectionNumbersAndTooltips();
    void freeWindowsOnASplitDecoder();
    void theScreenSwitchShowsTheShownWall();

private:
    void Settle();
    // Opens that many small windows on a screen of the decoder, as another client would.
    bool OpenOnDecoder(std::int64_t device, const char *screenId, int count);
    // Chooses the device's wall 1 as a user does on the wall list and waits until the page shows
    // its scene.
    bool Show(std::int64_t device);
    // The screen is a position in the decoder's first wall, not a screen id: 0 is "1-1" and 1 is
    // "1-2" on the matrix.
    ScreenView DecoderScreen(std::int64_t device, int screen) const;
    VideoWallOperateWidget *View() const { return m_page->Form().pTVWallOperateWnd; }
    QString WindowText(int screen, int window) const;

    std::unique_ptr<TempProgramFolder> m_folder;
    DecoderLogic m_logic;
    // Both interfaces belong to m_logic; they are fetched again by each init().
    KeltoLogic::IOrganizationLogic *m_org = nullptr;
    KeltoLogic::IVideoWallLogic *m_wall = nullptr;
    std::unique_ptr<VideoWallWidget> m_page;
    std::int64_t m_matrix = -1, m_nvd = -1;
};

// The order matters: the files have to exist before the library starts on them, the id counter has
// to be set before the decoders are added, and the page is built last, over a library that already
// knows both decoders.
void TestVideoWallLayouts::init()
{
    VogGUI::sim::ClearNotifications();
    VogGUI::sim::ClearShownBoxes();
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Devices.json", kMap);
    m_folder->writeFile("Organization/Organization.xml", kOrganization);
    QVERIFY(m_logic.Start(m_folder->filePath("Devices.json"), m_folder->filePath("Organization/Organization.xml")));
    m_org = m_logic.Org();
    m_wall = m_logic.Wall();
    // The first id is 4294967306. Cut to 32 bits it would become 10, so a request that narrows the
    // id would miss its decoder and the tests would notice.
    KeltoLogic::sim::SetNextDeviceId(kLargeIds);
    m_matrix = m_logic.AddDecoder("127.0.0.12");
    m_nvd = m_logic.AddDecoder("127.0.0.11");
    QVERIFY(m_matrix >= kLargeIds && m_nvd >= kLargeIds);

    m_page.reset(new VideoWallWidget);
    m_page->Init(m_wall, m_org, nullptr);
    m_page->resize(1158, 795);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    Settle();
}

void TestVideoWallLayouts::cleanup()
{
    // The page goes first because it works with the interfaces of m_logic. The library stops
    // before the folder that holds its files is removed.
    m_page.reset();
    m_logic.Stop();
    m_folder.reset();
    DeleteToastWidgets();
}

void TestVideoWallLayouts::Settle()
{
    // One round is not enough: an answer handled by the page can make it send another request,
    // such as asking for the scene again, whose answer needs a further round. Four rounds cover a
    // chain of that length; longer waits use QTRY_ macros.
    for (int round = 0; round < 4; ++round) {
        KeltoLogic::sim::WaitDelivered();
        QCoreApplication::processEvents();
    }
}

// The windows are 800 wide and start 1000 apart, so they never overlap. Four of them, the largest
// number used here, end at 3800, well inside the wall's 8192 units.
bool TestVideoWallLayouts::OpenOnDecoder(std::int64_t device, const char *screenId, int count)
{
    std::vector<VideoWallRect_t> rects;
    for (int i = 0; i < count; ++i)
        rects.push_back({ i * 1000, 0, i * 1000 + 800, 800 });
    // Without this, the wait below could be satisfied by the message of an earlier opening, and
    // the test would go on before these windows exist.
    KeltoLogic::sim::ClearSentMessages();
    m_wall->OpenWindow(device, screenId, {}, rects);
    return DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_WINDOWS_OPENED, device, 0);
}

// Goes through the thumbnail list's signal, so the page makes its usual requests for the wall.
// Windows and sources that a test wants to find on the page are best set up before this call,
// since the scene fetched here brings them in.
bool TestVideoWallLayouts::Show(std::int64_t device)
{
    auto *thumbnails = m_page->findChild<VideoWallThumbnailWidget *>();
    if (!thumbnails || !WaitUntil([&] { return thumbnails->HasThumbnail(device, 1); }))
        return false;
    emit thumbnails->SignalTVWallShow(device, 1, QStringLiteral("Wall"));
    // The device alone is not enough: the screens come with the scene's answer, and the tests
    // address screens by index right after this.
    if (!WaitUntil([&] { return View()->ShownDevice() == device && View()->GetScreenCount() > 0; }))
        return false;
    Settle();
    // Forgets the toasts and library calls of the set-up and of the showing itself. Tests can
    // therefore compare WallCalls() and ToastTexts() with exact lists, but calls made before
    // Show() no longer count.
    VogGUI::sim::ClearNotifications();
    vbl::sim::ClearJournal();
    return m_page->CurrentDevice() == device;
}

// Reads what the decoder itself holds, independent of what the page believes.
ScreenView TestVideoWallLayouts::DecoderScreen(std::int64_t device, int screen) const
{
    // The state is read back from a file, so pending changes have to be written out first;
    // otherwise an older state would be compared.
    KeltoLogic::sim::FlushDecoderState();
    const KeltoLogic::sim::DecoderView decoder = KeltoLogic::sim::ReadDecoderState(device);
    // A wall or screen that is not there yields a default ScreenView instead of an access out of
    // range.
    if (decoder.walls.empty() || int(decoder.walls.front().screens.size()) <= screen)
        return ScreenView();
    return decoder.walls.front().screens.at(std::size_t(screen));
}

// The window is an index in the view's screen, not the decoder's window id.
QString TestVideoWallLayouts::WindowText(int screen, int window) const
{
    return View()->NormalView()->Screen(screen)->Window(window)->GetWindowText();
}

// ---- The layout buttons ----

void TestVideoWallLayouts::theButtonsFollowTheScreensSplits()
{
    const VideoWallWidgetForm &form = m_page->Form();
    // Collects the object names of the visible buttons in their order. The multi-selection button
    // is added to the layout buttons, so its absence from the expected lists also checks that it
    // stays hidden.
    auto shown = [this, &form] {
        QStringList names;
        for (QPushButton *button : form.LayoutButtons() + QList<QPushButton *> { form.pMultiSelectBtn }) {
            if (button->isVisibleTo(m_page.get()))
                names << button->objectName();
        }
        return names;
    };
    // The NVD answered its splits when its wall was chosen.
    QVERIFY(Show(m_nvd));
    QCOMPARE(shown(), QStringList({ "pLayout1Btn", "pLayout4Btn", "pLayout9Btn" }));
    // Nothing is known of the matrix's screens: the splits every screen takes and rows x columns.
    QVERIFY(Show(m_matrix));
    QCOMPARE(shown(), QStringList({ "pLayout1Btn", "pLayout4Btn", "pLayoutMxNBtn" }));
    // A split answer for a device the page does not show is not taken.
    m_wall->QuerySplitCaps(m_nvd, "1-1");
    // Lets the NVD's answer arrive while the matrix is shown. Selecting a screen then makes the
    // page work out its buttons again; had the answer been taken, the button for 9 windows would
    // appear and the one for rows x columns would go.
    Settle();
    View()->SelectScreen(0);
    emit View()->SignalScreenSelectedChanged(0);
    QCOMPARE(shown(), QStringList({ "pLayout1Btn", "pLayout4Btn", "pLayoutMxNBtn" }));
}

// A layout button or the window-number dialog on a screen that holds some windows already: what
// the decoder holds afterwards, or the refusal.
void TestVideoWallLayouts::splits_data()
{
    QTest::addColumn<bool>("nvd");
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("action"); // a layout group id, or "rows x columns" for the dialog
    QTest::addColumn<int>("after"); // windows on the decoder's screen
    QTest::addColumn<int>("mode"); // the split mode sent, 0 for none
    QTest::addColumn<QString>("toast");
    const QString refused = "Failed to open window!maxNum 4";
    // A one-cell screen takes 4 windows from the layout buttons. One is there already and 2x2 adds
    // four, so 5 is over the limit and nothing is opened.
    QTest::newRow("one cell, one window: 2x2 refused") << false << 1 << 1 << "2" << 1 << 0 << refused;
    // The new window joins the one already there: 1 + 1 = 2.
    QTest::newRow("one cell, one window: 1x1 taken") << false << 1 << 1 << "1" << 2 << 0 << "";
    // Exactly at the limit: 0 + 4 = 4 is still taken.
    QTest::newRow("one cell, empty: 2x2 taken") << false << 1 << 0 << "2" << 4 << 0 << "";
    // The fused screen spans four cells and takes more: 4 + 9 = 13.
    QTest::newRow("fused, four windows: 3x3 taken") << false << 0 << 4 << "3" << 13 << 0 << "";
    QTest::newRow("fused, empty: 4x4 taken") << false << 0 << 0 << "4" << 16 << 0 << "";
    // Six windows on the one-cell screen and no toast: the limit of 4 that stops the layout button
    // does not stop the dialog.
    QTest::newRow("free windows: 2 x 3 by the dialog") << false << 1 << 0 << "2 x 3" << 6 << 0 << "";
    // A split replaces the windows instead of adding to them, so the result is 9 and not 1 + 9.
    QTest::newRow("split decoder: 3x3 sends mode 9") << true << 0 << 1 << "3" << 9 << 9 << "";
    QTest::newRow("split decoder: 2x2 sends mode 4") << true << 0 << 1 << "2" << 4 << 4 << "";
    // 16 is not in the NVD's splitCaps of 1, 4 and 9. The request is dropped without a toast, and
    // the single window stays.
    QTest::newRow("split decoder: 4x4 is not among its splits") << true << 0 << 1 << "4" << 1 << 0 << "";
    // The dialog's product decides: 2 x 3 = 6 is no split of this decoder, while 3 x 3 = 9 in the
    // next row is.
    QTest::newRow("split decoder: 2 x 3 by the dialog sends nothing") << true << 0 << 1 << "2 x 3" << 1 << 0 << "";
    QTest::newRow("split decoder: 3 x 3 by the dialog sends mode 9") << true << 0 << 1 << "3 x 3" << 9 << 9 << "";
}

void TestVideoWallLayouts::splits()
{
    QFETCH(bool, nvd);
    QFETCH(int, screen);
    QFETCH(int, before);
    QFETCH(QString, action);
    QFETCH(int, after);
    QFETCH(int, mode);
    QFETCH(QString, toast);
    const std::int64_t device = nvd ? m_nvd : m_matrix;
    // The NVD needs no preparation: its unsplit screen already holds one window, which is the
    // "before" of its rows.
    if (!nvd && before > 0)
        QVERIFY(OpenOnDecoder(device, screen == 0 ? "1-1" : "1-2", before));
    QVERIFY(Show(device));
    View()->SelectScreen(screen);
    // Makes sure the page has taken over the prepared windows, since the limit is worked out from
    // what is there before the click.
    QCOMPARE(View()->GetWindowCount(screen), before);
    const QString screenId = View()->GetScreenIdText(screen);

    // "2 x 3" gives two parts and goes to the dialog; a plain "3" stays in one part and is used as
    // the button's id in the layout group.
    const QStringList dims = action.split(" x ");
    if (dims.size() == 2) {
        // Armed before the click, which returns only after the dialog has closed. On the NVD the
        // rows x columns button is hidden, but click() still works on a hidden button that is
        // enabled.
        AnswerWindowNumberDialog(dims[0], dims[1]);
        m_page->Form().pLayoutMxNBtn->click();
    } else {
        m_page->Form().layoutGroup->button(action.toInt())->click();
    }
    Settle();
    QCOMPARE(WallCalls("SetSplitMode"),
        mode ? QStringList { QString("SetSplitMode(%1, \"%2\", %3)").arg(device).arg(screenId).arg(mode) }
             : QStringList());
    QCOMPARE(ToastTexts(), toast.isEmpty() ? QStringList() : QStringList { toast });
    const ScreenView decoder = DecoderScreen(device, screen);
    QCOMPARE(int(decoder.windows.size()), after);
    // With no mode sent, the NVD has to be left in mode 1, its single window.
    if (nvd)
        QCOMPARE(decoder.splitMode, mode ? mode : 1);
    // The view follows the decoder.
    QTRY_COMPARE(View()->GetWindowCount(screen), after);
}

void TestVideoWallLayouts::layoutsReachTheDecoder_data()
{
    QTest::addColumn<QString>("button");
    // Rectangles in RectText's form and in the order in which the decoder holds the windows.
    // Neighbours share their rounded edges, so there are no gaps: the three columns are 2731, 2730
    // and 2731 wide.
    QTest::addColumn<QStringList>("rects");
    // Two thirds of 8192 open at 5461, one third at 2731.
    QTest::newRow("6 windows") << "pLayout6Btn"
                               << QStringList { "0 0 5461 5461", "5461 0 8192 2731", "5461 2731 8192 5461",
                                      "0 5461 2731 8192", "2731 5461 5461 8192", "5461 5461 8192 8192" };
    // One large window takes three quarters of each side, 8192 * 3 / 4 = 6144. Three windows of
    // 2048 stand to its right and four lie below it, which makes 1 + 3 + 4 = 8.
    QTest::newRow("8 windows") << "pLayout8Btn"
                               << QStringList { "0 0 6144 6144", "6144 0 8192 2048", "6144 2048 8192 4096",
                                      "6144 4096 8192 6144", "0 6144 2048 8192", "2048 6144 4096 8192",
                                      "4096 6144 6144 8192", "6144 6144 8192 8192" };
    // Rows outer, columns inner.
    QTest::newRow("2 rows x 3 columns") << "pLayoutMxNBtn"
                                        << QStringList { "0 0 2731 4096", "2731 0 5461 4096", "5461 0 8192 4096",
                                               "0 4096 2731 8192", "2731 4096 5461 8192", "5461 4096 8192 8192" };
}

void TestVideoWallLayouts::layoutsReachTheDecoder()
{
    QFETCH(QString, button);
    QFETCH(QStringList, rects);
    QVERIFY(Show(m_matrix));
    if (button == "pLayoutMxNBtn")
        AnswerWindowNumberDialog("2", "3");
    // No screen is selected beforehand; the layout is expected on the first one, the fused screen.
    // The buttons for 6 and 8 windows are not offered for the matrix, but a click from code
    // reaches them all the same.
    m_page->findChild<QPushButton *>(button)->click();
    Settle();
    QStringList opened;
    for (const KeltoLogic::sim::WindowView &window : DecoderScreen(m_matrix, 0).windows)
        opened << RectText(window.window.stuRect);
    QCOMPARE(opened, rects);
    QTRY_COMPARE(View()->GetWindowCount(0), rects.size());
}

// ---- A window's stream ----

void TestVideoWallLayouts::streamChanges_data()
{
    QTest::addColumn<int>("sources"); // the window's sources: none, one bound, or a tour of two
    QTest::addColumn<QString>("call");
    QTest::newRow("a window without sources sends nothing") << 0 << "";
    QTest::newRow("one source is bound again") << 1 << "SetWindowSource";
    QTest::newRow("a tour changes its shown source") << 2 << "SetWindowTourSources";
}

void TestVideoWallLayouts::streamChanges()
{
    QFETCH(int, sources);
    QFETCH(QString, call);
    QVERIFY(OpenOnDecoder(m_matrix, "1-1", 1));
    // The decoder assigns window ids, so the id is read back from its state instead of being
    // assumed.
    const int id = DecoderScreen(m_matrix, 0).windows.front().window.iWindowId;
    if (sources == 1)
        m_wall->SetWindowSource(m_matrix, "1-1", id, Source(4, "Gate"));
    else if (sources == 2)
        m_wall->SetWindowTourSources(m_matrix, "1-1", id, { Source(4, "Gate"), Source(5, "Yard") });
    // The sources have to be on the decoder before the page asks for the scene, because the page
    // decides from them whether a stream change binds one source again, replaces the tour or sends
    // nothing.
    Settle();
    QVERIFY(Show(m_matrix));
    WaitingWidget *waiting = m_page->Waiting();
    QVERIFY(waiting);

    // Screen 0, window 0, stream type 1. The checks that follow do not run the event loop, so the
    // queued answer cannot have ended the wait before they look.
    emit View()->SignalChangeCurwndStream(0, 0, 1);
    QCOMPARE(waiting->GetTimeout(), 15);
    QVERIFY(waiting->isVisible());
    QCOMPARE(WallCalls("SetWindowSource").size(), call == "SetWindowSource" ? 1 : 0);
    QCOMPARE(WallCalls("SetWindowTourSources").size(), call == "SetWindowTourSources" ? 1 : 0);
    if (sources == 0) {
        // Nothing will answer: the wait ends by its time-out (made short here).
        waiting->StopWaiting(true);
        m_page->SetStreamWaitSeconds(1);
        QSignalSpy ended(waiting, &WaitingWidget::sgnUnNormalExit);
        emit View()->SignalChangeCurwndStream(0, 0, 1);
        QVERIFY(waiting->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!waiting->isVisible(), 3000);
        QCOMPARE(ended.count(), 1);
        QVERIFY(WallCalls("SetWindowSource").isEmpty() && WallCalls("SetWindowTourSources").isEmpty());
        return;
    }
    // The decoder's answer ends the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!waiting->isVisible(), 5000);
    const ScreenView decoder = DecoderScreen(m_matrix, 0);
    const KeltoLogic::sim::WindowView &window = decoder.windows.front();
    // The source is sent again with its channel kept and its stream type changed from 0 to 1.
    QCOMPARE(window.window.stuSource.iChannel, 4);
    QCOMPARE(window.window.stuSource.iStreamType, 1);
    QCOMPARE(window.window.stuSource.iStayTime, 10);
    // In a tour, only the source being shown gets the new stream; the second keeps type 0, and the
    // list keeps its length.
    if (sources == 2) {
        QCOMPARE(int(window.tourSources.size()), 2);
        QCOMPARE(window.tourSources[0].iStreamType, 1);
        QCOMPARE(window.tourSources[1].iStreamType, 0);
    }
}

// ---- Source answers ----

void TestVideoWallLayouts::sourceAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("toast");
    // The title has to stay with "Gate": a refused binding must not leave the requested "Other" on
    // the window.
    QTest::newRow("a refused binding") << "bind refused"
                                       << "Gate\nChannel 4\nMain Stream"
                                       << "Failed to bind source!";
    QTest::newRow("a cleared source empties the title") << "cleared"
                                                        << ""
                                                        << "";
    QTest::newRow("a tour shows its next source") << "tour shows"
                                                  << "Yard\nChannel 5\nAssist Stream1"
                                                  << "";
    // The failed message also carries "Yard" as its source, so this row shows that the result is
    // looked at before the title is changed.
    QTest::newRow("a failed tour source") << "tour failed"
                                          << "Gate\nChannel 4\nMain Stream"
                                          << "Failed to bind  tour source!";
}

void TestVideoWallLayouts::sourceAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QString, title);
    QFETCH(QString, toast);
    QVERIFY(OpenOnDecoder(m_matrix, "1-2", 1));
    const int id = DecoderScreen(m_matrix, 1).windows.front().window.iWindowId;
    // Two windows are needed: this one, with a source, receives the answers under test, and the
    // empty one on the fused screen starts the wait.
    m_wall->SetWindowSource(m_matrix, "1-2", id, Source(4, "Gate"));
    QVERIFY(OpenOnDecoder(m_matrix, "1-1", 1));
    Settle();
    QVERIFY(Show(m_matrix));
    QCOMPARE(WindowText(1, 0), QString("Gate\nChannel 4\nMain Stream"));
    // A stream change waits (its window has no source, so nothing of it answers): any source
    // answer ends the wait.
    emit View()->SignalChangeCurwndStream(0, 0, 1);
    QVERIFY(m_page->Waiting()->isVisible());

    if (answer == "bind refused") {
        // The refusal has to be set up before the request it is meant for is sent.
        KeltoLogic::sim::ScriptAnswer(KeltoLogic::LOGIC_CODE_WINDOW_SOURCE, { 1, 0, false });
        m_wall->SetWindowSource(m_matrix, "1-2", id, Source(9, "Other"));
    } else if (answer == "cleared") {
        m_wall->ClearWindowSources(m_matrix, "1-2", id);
    } else {
        // No tour runs on the decoder, so its message is built by hand: the screen, window and
        // source go into the payload, the device into the message id, and a result other than 0
        // stands for failure.
        KeltoLogic::VideoWallAnswer_t event;
        event.strScreenId = "1-2";
        event.iWindowId = id;
        event.stuSource = Source(5, "Yard");
        event.stuSource.iStreamType = 1;
        KeltoLogic::LogicMessage message;
        message.code = KeltoLogic::LOGIC_CODE_TOUR_SOURCE;
        message.result = answer == "tour failed" ? 1 : 0;
        message.id = m_matrix;
        KeltoLogic::Payload::WriteWallAnswer(message, event);
        QVERIFY(KeltoLogic::sim::PostNotify(KeltoLogic::LOGIC_MODULE_VIDEOWALL, message));
    }
    Settle();
    QCOMPARE(WindowText(1, 0), title);
    QCOMPARE(ToastTexts(), toast.isEmpty() ? QStringList() : QStringList { toast });
    QVERIFY(!m_page->Waiting()->isVisible());
}

// ---- The window tool bar ----

void TestVideoWallLayouts::deletingAndClearingWindows()
{
    // Free windows are closed on the decoder, and the page goes back to single selection.
    QVERIFY(OpenOnDecoder(m_matrix, "1-1", 3));
    QVERIFY(Show(m_matrix));
    // The slot is called directly, since the button itself is not shown on the page.
    m_page->OnMultiSelectBtnCheckChanged(true);
    View()->SelectWindow(0, 0, true);
    View()->NormalView()->Screen(0)->Window(2)->setSelected(true); // as a click adds it
    QCOMPARE(View()->GetSelectedWindows().size(), 2);
    // The middle window is the one not selected. Its id is taken now, because indexes shift once
    // the other two are closed.
    const int kept = View()->GetWindowData(0, 1).toInt();
    QVERIFY(m_page->Form().pDeleteWindowBtn->isEnabled());
    m_page->Form().pDeleteWindowBtn->click();
    QCOMPARE(WallCalls("CloseWindow").size(), 2);
    QVERIFY(WallCalls("CloseWindow").first().startsWith(QString("CloseWindow(%1, \"1-1\", ").arg(m_matrix)));
    // Operate mode 1 is single selection and 2 is multi-selection.
    QCOMPARE(View()->GetOperateMode(), 1);
    QVERIFY(!m_page->Form().pMultiSelectBtn->isChecked());
    Settle();
    ScreenView decoder = DecoderScreen(m_matrix, 0);
    QCOMPARE(int(decoder.windows.size()), 1);
    QCOMPARE(decoder.windows.front().window.iWindowId, kept);
    QTRY_COMPARE(View()->GetWindowCount(0), 1);

    // Clearing the wall closes every free window.
    QVERIFY(OpenOnDecoder(m_matrix, "1-2", 2));
    // Two screens hold windows at this point, so the checks show that the button works on the
    // whole wall and not just on the selected screen.
    m_page->Form().pLayoutClearBtn->click();
    Settle();
    QVERIFY(DecoderScreen(m_matrix, 0).windows.empty());
    QVERIFY(DecoderScreen(m_matrix, 1).windows.empty());
    QTRY_COMPARE(View()->GetWindowCount(0), 0);

    // The windows of a split stay; they lose their sources.
    m_wall->SetSplitMode(m_nvd, "1-1", 4);
    Settle();
    // The view may order its windows differently from the decoder, so the window is followed by
    // its id and turned into an index only for the selection.
    const int first = DecoderScreen(m_nvd, 0).windows.front().window.iWindowId;
    m_wall->SetWindowSource(m_nvd, "1-1", first, Source(4, "Gate"));
    Settle();
    QVERIFY(Show(m_nvd));
    View()->SelectWindow(0, View()->FindWindowIndex(0, first), true);
    m_page->Form().pDeleteWindowBtn->click();
    Settle();
    // Show() emptied the journal, so the CloseWindow calls of the matrix part do not count here.
    QVERIFY(WallCalls("CloseWindow").isEmpty());
    decoder = DecoderScreen(m_nvd, 0);
    QCOMPARE(int(decoder.windows.size()), 4);
    QVERIFY(!decoder.windows.front().window.stuSource.bValid);
}

void TestVideoWallLayouts::selectionNumbersAndTooltips()
{
    QVERIFY(OpenOnDecoder(m_matrix, "1-2", 1));
    QVERIFY(Show(m_matrix));
    const VideoWallWidgetForm &form = m_page->Form();
    // Enabled with the shown wall; delete only with windows selected on the selected screen.
    View()->SelectScreen(1);
    // The signal is emitted by hand so that the page refreshes its buttons for the selection just
    // set from code.
    emit View()->SignalWindowSelectedChanged(1);
    QVERIFY(form.pLayout1Btn->isEnabled() && form.pLayoutClearBtn->isEnabled() && form.btnSupportMove->isEnabled());
    QVERIFY(!form.pDeleteWindowBtn->isEnabled());
    View()->SelectWindow(1, 0, true);
    emit View()->SignalWindowSelectedChanged(1);
    QVERIFY(form.pDeleteWindowBtn->isEnabled());

    // Multi-selection: the view's mode, the button's state and its tooltip.
    QCOMPARE(form.pMultiSelectBtn->toolTip(), QString("Multi Selected"));
    m_page->OnMultiSelectBtnCheckChanged(true);
    QCOMPARE(View()->GetOperateMode(), 2);
    QVERIFY(form.pMultiSelectBtn->isChecked());
    // The tooltip names the mode that a click would switch to, not the current one, hence "Single
    // Selected" during multi-selection.
    QCOMPARE(form.pMultiSelectBtn->toolTip(), QString("Single Selected"));
    // Clearing the windows while several are selected ends the multi-selection.
    m_page->Form().pLayoutClearBtn->click();
    Settle();
    QCOMPARE(View()->GetOperateMode(), 1);
    QCOMPARE(form.pMultiSelectBtn->toolTip(), QString("Multi Selected"));
    QVERIFY(!form.pDeleteWindowBtn->isEnabled());

    // Window and screen numbers.
    QCOMPARE(form.btnShowNum->toolTip(), QString("Show Window and Screen Num"));
    form.btnShowNum->click();
    QVERIFY(View()->NormalView()->Screen(0)->IsShowNum());
    QCOMPARE(form.btnShowNum->toolTip(), QString("Hide Window and Screen Num"));
    form.btnShowNum->click();
    // The other screen is checked this time: the numbers are switched for the wall's screens
    // together.
    QVERIFY(!View()->NormalView()->Screen(1)->IsShowNum());
    QCOMPARE(form.btnShowNum->toolTip(), QString("Show Window and Screen Num"));
}

void TestVideoWallLayouts::freeWindowsOnASplitDecoder()
{
    QVERIFY(Show(m_nvd));
    QPushButton *button = m_page->Form().btnSupportMove;
    QVERIFY(button->isVisibleTo(m_page.get()));
    QVERIFY(!View()->IsScreenOperable(0));
    QVERIFY(!button->isChecked());
    button->click();
    // Mode 2000 is what the page sends to free the screen, in place of a number of windows. The
    // button becomes checked by the decoder's answer and not by the click.
    QCOMPARE(WallCalls("SetSplitMode"), QStringList { QString("SetSplitMode(%1, \"1-1\", 2000)").arg(m_nvd) });
    // Checked once the decoder frees the screen; the scene asked again makes it operable.
    QTRY_VERIFY_WITH_TIMEOUT(button->isChecked(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(View()->IsScreenOperable(0), 5000);
    QCOMPARE(DecoderScreen(m_nvd, 0).splitMode, 2000);
    // A screen already free is left as it is.
    vbl::sim::ClearJournal();
    button->click();
    // A click would normally uncheck a checkable button; here it has to stay checked, because the
    // screen is still free.
    QVERIFY(button->isChecked());
    QVERIFY(WallCalls("SetSplitMode").isEmpty());
}

void TestVideoWallLayouts::theScreenSwitchShowsTheShownWall()
{
    QVERIFY(Show(m_matrix));
    // Starting at -1 makes the comparisons fail if the dialog never opens.
    int fusedTiles = -1;
    int singleTiles = -1;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<VideoWallScreenSwitchDlg *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // A fused screen has one tile for each cell: columns 0 to 1 by rows 0 to 1 make 4, and the
        // single screen has 1.
        fusedTiles = dialog->Tiles("1-1").size();
        singleTiles = dialog->Tiles("1-2").size();
        // Closes the dialog; otherwise the click below would not return. As it returns only after
        // this, the locals captured by reference are still alive here.
        dialog->reject();
    });
    m_page->Form().pScreenSwitchBtn->click();
    QCOMPARE(fusedTiles, 4);
    QCOMPARE(singleTiles, 1);
}

// The test class is declared in this source file, so the moc output has to be included after it
// for its signals and slots to link.
QTEST_MAIN(TestVideoWallLayouts)
#include "test_video_wall_layouts.moc"
