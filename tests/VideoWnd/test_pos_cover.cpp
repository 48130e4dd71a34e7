/*
 * Checks the cover that shows register text over a video pane: which layouts show it, when it
 * hides, how it looks and how text reaches it. Text comes in either through the static library
 * callback, which copies the bytes and emits a signal, or straight into the view's handler, which
 * the tests call for speed and certainty of order. One view with its panes is built once and
 * shared, so the layout, the covers and the panes' mode are put back before each test. The last
 * test plays a generated clip through the simulated library, so that its texts arrive from a
 * stream.
 */
#include "FluxarClips.h"
#include "SplitLayoutFixture.h"
#include "TempProgramFolder.h"

#include "CommonModule/LoginSession.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/Kessor/PosCover/CPosCoverWidget.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/VideoManager.h"
#include "VogGUI/VogGlobal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

constexpr int kStreamTimeoutMs = 20000;
// Entries of the layout tables with 2 and 3 panes, written by the test.
constexpr int kTwoPaneEntry = 10;
constexpr int kThreePaneEntry = 11;
// Table entries are positions, not pane counts: entry 1 shows four panes and entry 4 shows nine,
// so passing a count to ApplySplit would pick another layout.
constexpr int kFourPaneEntry = 1;
constexpr int kNinePaneEntry = 4;

// Two register texts early in a clip long enough that its loop does not bring them back within
// the 10 s the cover stays after the last one.
const char *const kRegisterSrt = "1\n00:00:00,300 --> 00:00:01,000\nMilk 1 x 3.50\n\n"
                                 "2\n00:00:01,800 --> 00:00:02,500\nBread 2 x 1.20\nTotal 5.90\n\n";
// Must match the cues of kRegisterSrt without their numbers and times; the live test compares the
// cover's text with these exactly, line break included.
const char *const kFirstText = "Milk 1 x 3.50";
const char *const kLastText = "Bread 2 x 1.20\nTotal 5.90";

} // namespace

class TestPosCover : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void callbackCopiesUpToZeroByteOrLength_data();
    void callbackCopiesUpToZeroByteOrLength();
    void callbackCrossesToTheGuiThread();
    void textShowsOnlyWhereTheLayoutLeavesRoom_data();
    void textShowsOnlyWhereTheLayoutLeavesRoom();
    void ninePanesHideCoversAndFourShowThemAgain();
    void paneOutsidePosModeOnlyRecordsTheText();
    void onlyTheBoxShowsAndItsTextIsLight();
    void longTextScrollsToItsEndAndKeysAreSwallowed();
    void closingTheVideoHidesItsCover();
    void liveClipShowsRegisterTextAndHidesTenSecondsAfterTheLast();

private:
    // Calls the view's handler directly on the GUI thread, without the callback or its signal, so
    // a test can check the cover on the very next line without running the event loop.
    void Text(int pane, const QByteArray &text)
    {
        m_view->OnCallBackPosInfo(m_view->GetPlayWnd(pane), text, text.size());
    }
    bool CoverShown(int pane) const { return m_view->GetPlayWnd(pane)->PosCover()->isVisible(); }

    // Declared before the other members and so destroyed last: members go in reverse order.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<QWidget> m_host;
    // Not owned here: the view is created inside m_host, and cleanupTestCase uses it for the last
    // time before resetting that widget.
    CKessorManager *m_view = nullptr;
    Fluxar::IFluxar *m_library = nullptr;
};

void TestPosCover::initTestCase()
{
    m_folder.reset(new TempProgramFolder());
    splittest::InstallStandardLayouts();
    // Both the video and the record table get the two extra layouts, under the same entry numbers.
    for (const auto &extra : { std::make_pair(kTwoPaneEntry, splittest::Grid(1, 2)),
             std::make_pair(kThreePaneEntry, splittest::Grid(1, 3)) }) {
        WndSplitStore::Instance()->SetVideoSplit(extra.second, extra.first);
        WndSplitStore::Instance()->SetRecordSplit(extra.second, extra.first);
    }
    m_clips.reset(new fluxartest::ClipFolder());
    // The last text starts at 1.8 s and its 10 s end at about 11.8 s. A clip that looped before
    // about 11.5 s would show the first text, which starts at 0.3 s, again before the cover could
    // hide.
    QVERIFY(m_clips->TextTrackClip("register.mp4", 20, kRegisterSrt));
    // The live test opens this same device id and channel; the map ties them to the clip written
    // above.
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"POS1","channels":[{"channel":0,"live":"register.mp4"}]}]})");
    Fluxar::sim::Reset();
    m_library = Fluxar::IFluxar::GetInstance();
    m_library->SetDeviceMap(m_clips->File("Devices.json").c_str());
    m_library->InitApi("", 0, "", false);
    LoginSession::Instance()->SetZylToken("cloud-token");

    // Set up as the main window sets up its point-of-sale view.
    m_host.reset(new QWidget());
    m_host->setGeometry(100, 100, 900, 700);
    m_view = new CKessorManager(m_host.get(), nullptr);
    m_view->setGeometry(0, 0, 900, 700);
    m_view->SetMediaLibrary(m_library);
    // Creates the full number of panes up front, so that panes the current layout does not show
    // can still be fetched and sent text.
    m_view->CreatePlayWnds(VideoManager::kMaxPanes, false);
    m_view->SetCustomSplit(4, true);
    m_view->EnterKessorMode();
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestPosCover::cleanupTestCase()
{
    // Still null when initTestCase stopped at the clip's check, since cleanup runs even then.
    if (m_view)
        m_view->ReleaseMediaLibrary();
    m_host.reset();
    // No event loop will run from here on, so objects waiting for deleteLater are deleted by hand,
    // before the simulated library is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Fluxar::sim::Reset();
}

// Runs before each test. Hiding a cover also clears its active flag; a flag left set would bring
// an old cover back at the next change to a layout with room.
void TestPosCover::init()
{
    m_view->CloseAllVideo(QString());
    m_view->ApplySplit(kFourPaneEntry, true);
    for (int pane = 0; pane < 9; ++pane) {
        PlayWnd *wnd = m_view->GetPlayWnd(pane);
        wnd->PosCover()->HidePosInfoWgt();
        wnd->SetPosMode();
    }
}

void TestPosCover::callbackCopiesUpToZeroByteOrLength_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("copied");
    // The buffers carry no zero byte past the text: a copy to the zero byte would read on.
    QTest::newRow("length before the end of an unterminated buffer")
        << QByteArray("ABCDEFGH") << 4 << QByteArray("ABCD");
    // The size is given because the constructor would otherwise stop at the zero byte and the row
    // would hold just "AB".
    QTest::newRow("zero byte before the length") << QByteArray("AB\0CD", 5) << 5 << QByteArray("AB");
    QTest::newRow("whole unterminated buffer") << QByteArray("Milk") << 4 << QByteArray("Milk");
    // With a zero or negative length the copy is empty, yet the signal is still expected once.
    QTest::newRow("zero length") << QByteArray("Milk") << 0 << QByteArray();
    QTest::newRow("negative length") << QByteArray("Milk") << -3 << QByteArray();
}

void TestPosCover::callbackCopiesUpToZeroByteOrLength()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, length);
    QFETCH(QByteArray, copied);
    // Heap copy of exactly the buffer's bytes, so that nothing readable follows them.
    std::unique_ptr<char[]> bytes(new char[buffer.size()]);
    std::memcpy(bytes.get(), buffer.constData(), buffer.size());
    QSignalSpy spy(m_view, &VideoManager::sgnPosInfo);
    PlayWnd *wnd = m_view->GetPlayWnd(0);
    VideoManager::OnPosInfoCallback(wnd, m_view, bytes.get(), length);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<void *>(), static_cast<void *>(wnd));
    QCOMPARE(spy.at(0).at(1).toByteArray(), copied);
    // The signal carries the length as the library gave it, not the size of the copy: 5 for the
    // row that copies 2 bytes, -3 for the negative one.
    QCOMPARE(spy.at(0).at(2).toInt(), length);

    // A null pane, view or buffer emits nothing, so the count stays at the one signal from above.
    VideoManager::OnPosInfoCallback(nullptr, m_view, bytes.get(), length);
    VideoManager::OnPosInfoCallback(wnd, nullptr, bytes.get(), length);
    VideoManager::OnPosInfoCallback(wnd, m_view, nullptr, length);
    QCOMPARE(spy.count(), 1);
}

void TestPosCover::callbackCrossesToTheGuiThread()
{
    // The library's buffer is gone once its call returns: the pane shows the copy.
    std::thread library([this] {
        char buffer[] = { 'T', 'e', 'a', ' ', '2' };
        VideoManager::OnPosInfoCallback(m_view->GetPlayWnd(1), m_view, buffer, int(sizeof buffer));
        std::memset(buffer, 'X', sizeof buffer);
    });
    // Joining first means the buffer has been overwritten and is gone before the GUI thread
    // handles the text. The GUI thread is blocked meanwhile, so a connection that waited for it
    // would deadlock; the retrying check then runs the event loop that delivers the copy.
    library.join();
    QTRY_VERIFY(CoverShown(1));
    QCOMPARE(m_view->GetPlayWnd(1)->PosCover()->Text(), QString("Tea 2"));
}

void TestPosCover::textShowsOnlyWhereTheLayoutLeavesRoom_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("fillView");
    QTest::addColumn<bool>("shown");
    QTest::newRow("1 pane") << 0 << false << true;
    QTest::newRow("2 panes") << kTwoPaneEntry << false << false;
    QTest::newRow("3 panes") << kThreePaneEntry << false << false;
    QTest::newRow("4 panes") << kFourPaneEntry << false << true;
    QTest::newRow("9 panes") << kNinePaneEntry << false << false;
    // A pane filling the view counts as a single one, so the layout underneath no longer matters.
    QTest::newRow("9 panes, one filling the view") << kNinePaneEntry << true << true;
    QTest::newRow("3 panes, one filling the view") << kThreePaneEntry << true << true;
}

void TestPosCover::textShowsOnlyWhereTheLayoutLeavesRoom()
{
    QFETCH(int, entry);
    QFETCH(bool, fillView);
    QFETCH(bool, shown);
    QCOMPARE(m_view->ApplySplit(entry, true), 0);
    PlayWnd *wnd = m_view->GetPlayWnd(0);
    if (fillView) {
        m_view->SetActiveWnd(0, false);
        // A double-click toggles between the grid and one pane filling the view; the second one
        // further down returns to the grid, so that the next row does not start enlarged.
        emit wnd->sgnChildActive(wnd, SmartWnd_DoubleClick, QPoint());
        QCOMPARE(m_view->IsGridMode(), 0);
    }
    Text(0, "Coffee 1 x 2.00");
    QCOMPARE(CoverShown(0), shown);
    // Text that arrives where there is no room is dropped: no active flag and no timer. That
    // differs from a cover already showing when the layout shrinks its pane, which keeps both.
    QCOMPARE(wnd->IsPosCoverActive(), shown);
    QCOMPARE(wnd->PosCover()->IsHideTimerActive(), shown);
    if (fillView)
        emit wnd->sgnChildActive(wnd, SmartWnd_DoubleClick, QPoint());

    // A pane the layout does not show drops its text.
    m_view->ApplySplit(kFourPaneEntry, true);
    Text(5, "Coffee");
    QVERIFY(!CoverShown(5));
    QVERIFY(!m_view->GetPlayWnd(5)->IsPosCoverActive());
}

void TestPosCover::ninePanesHideCoversAndFourShowThemAgain()
{
    Text(0, "Water");
    Text(3, "Juice");
    QVERIFY(CoverShown(0) && CoverShown(3));
    QVERIFY(!CoverShown(1));

    m_view->ApplySplit(kNinePaneEntry, true);
    for (int pane = 0; pane < 9; ++pane)
        QVERIFY2(!CoverShown(pane), qPrintable(QString::number(pane)));
    // The layout hides the cover but does not stop its time, so the cover can come back for what
    // is left of it.
    QVERIFY(m_view->GetPlayWnd(0)->PosCover()->IsHideTimerActive());

    m_view->ApplySplit(kFourPaneEntry, true);
    QVERIFY(CoverShown(0) && CoverShown(3));
    QVERIFY(!CoverShown(1) && !CoverShown(2));
    QCOMPARE(m_view->GetPlayWnd(3)->PosCover()->Text(), QString("Juice"));

    // Covers whose time ran out stay hidden on the way back.
    m_view->ApplySplit(kNinePaneEntry, true);
    // Stands in for the ten seconds running out while nine panes are shown; the cleared active
    // flag is what keeps this cover hidden afterwards.
    m_view->GetPlayWnd(3)->PosCover()->HidePosInfoWgt();
    m_view->ApplySplit(kFourPaneEntry, true);
    QVERIFY(CoverShown(0));
    QVERIFY(!CoverShown(3));
    QVERIFY(!m_view->GetPlayWnd(3)->IsPosCoverActive());
}

void TestPosCover::paneOutsidePosModeOnlyRecordsTheText()
{
    PlayWnd plain(0, nullptr, 0, false);
    plain.resize(400, 300);
    plain.show();
    QSignalSpy shown(&plain, &PlayWnd::sgnPosCurrentWndID);
    // Outside that mode the text sets the active flag but shows nothing, starts no timer and emits
    // no signal.
    plain.UpdatePosCoverInfo("Milk");
    QVERIFY(plain.IsPosCoverActive());
    QVERIFY(!plain.PosCover()->isVisible());
    QVERIFY(!plain.PosCover()->IsHideTimerActive());
    QCOMPARE(shown.count(), 0);

    plain.SetPosMode();
    emit plain.sgnPosInfoShow("Milk");
    QVERIFY(plain.PosCover()->isVisible());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(1).toString(), QString("Milk"));
    // The cover sits at the pane's top-right corner and is as high as the pane.
    const QPoint topRight = plain.mapToGlobal(QPoint(plain.width(), 0));
    // The cover is a window of its own, so its position is in screen coordinates and the pane's
    // corner has to be mapped before comparing. It starts 40 pixels below the pane's top.
    QCOMPARE(plain.PosCover()->pos().y(), topRight.y() + 40);
    QVERIFY(plain.PosCover()->geometry().right() < topRight.x());
    QCOMPARE(plain.PosCover()->width(), 280);
    QCOMPARE(plain.PosCover()->height(), 300);
}

// The shipped skin under the kit's dark text colour: the register's lines read light on the dark
// box, and of the cover (a window as high as the pane) only the box shows, inside the pane.
void TestPosCover::onlyTheBoxShowsAndItsTextIsLight()
{
    QVERIFY(m_folder->installSkin(NIMBREL_SKIN_DIR));
    const QString previousSkin = VogGUI::GetSkinVersion();
    const QString previousSheet = qApp->styleSheet();
    VogGUI::SetSkinVersion("NimbrelBase");
    qApp->setStyleSheet("QWidget { color: #333333; }");
    PlayWnd pane(0, nullptr, 0, false);
    // The skin version is needed while the pane is constructed, so it is put back at once.
    VogGUI::SetSkinVersion(previousSkin);
    pane.setGeometry(200, 150, 640, 360);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.SetPosMode();
    emit pane.sgnPosInfoShow("Total 7.50\nCash 10.00\nChange 2.50");
    CPosCoverWidget *cover = pane.PosCover();
    QVERIFY(cover->isVisible());

    QLabel *box = cover->findChild<QLabel *>("lbPosInfo");
    QVERIFY(box);
    // The mask may be set only after the cover is shown, so the test waits for it before
    // measuring.
    QTRY_VERIFY(!cover->mask().isEmpty());
    const QRect shown = cover->mask().boundingRect();
    QCOMPARE(shown, QRect(box->mapTo(cover, QPoint(0, 0)), box->size()));
    QVERIFY2(shown.height() < cover->height() / 3, qPrintable(QString::number(shown.height())));
    const QRect onScreen(cover->mapToGlobal(shown.topLeft()), shown.size());
    QVERIFY(QRect(pane.mapToGlobal(QPoint(0, 0)), pane.size()).contains(onScreen));

    const QImage picture = box->grab().toImage();
    // The box is dark, so its lightest pixel belongs to the text, while a pixel near the corner
    // gives the background. If the sheet's #333333 reached the text, its grey would be 51, far
    // below the 200 asked for.
    int lightest = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            lightest = qMax(lightest, qGray(picture.pixel(x, y)));
    }
    const int background = qGray(picture.pixel(2, 2));
    // Restored before the check, because a failing QVERIFY2 returns at once and would leave the
    // dark text colour to the tests that follow.
    qApp->setStyleSheet(previousSheet);
    QVERIFY2(lightest >= 200 && background <= 90, qPrintable(QString("text %1, box %2").arg(lightest).arg(background)));
}

void TestPosCover::longTextScrollsToItsEndAndKeysAreSwallowed()
{
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QString("Item %1 x 1.00").arg(i);
    Text(0, lines.join('\n').toLocal8Bit());
    CPosCoverWidget *cover = m_view->GetPlayWnd(0)->PosCover();
    QCOMPARE(cover->Text(), lines.join('\n'));
    QScrollBar *bar = cover->ScrollArea()->verticalScrollBar();
    // The scroll range grows only once the long text has been laid out, so the test waits for it;
    // the bar must then already stand at its end.
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(cover->ScrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QVERIFY(QCoreApplication::sendEvent(cover, &press));
    // A key event starts out accepted and QWidget's own handler ignores it, so one still accepted
    // was taken by the cover. Escape must not close it either.
    QVERIFY(press.isAccepted());
    QVERIFY(cover->isVisible());
}

void TestPosCover::closingTheVideoHidesItsCover()
{
    Text(2, "Soap");
    QVERIFY(CoverShown(2));
    // No video was opened in this pane, yet closing it returns 0 and still hides the cover.
    QCOMPARE(m_view->CloseVideo(2, false, true, false), 0);
    QVERIFY(!CoverShown(2));
    QVERIFY(!m_view->GetPlayWnd(2)->IsPosCoverActive());
}

void TestPosCover::liveClipShowsRegisterTextAndHidesTenSecondsAfterTheLast()
{
    QCOMPARE(m_view->GetViewMode(), 7);
    QCOMPARE(m_view->GetPaneCount(), 4);
    QCOMPARE(m_view->OpenVideo(1, "cloud-token", "POS1", 0, 0, QString()), 0);
    PlayWnd *wnd = m_view->GetPlayWnd(1);
    QCOMPARE(wnd->Kind(), 7);
    CPosCoverWidget *cover = wnd->PosCover();

    // The wait covers opening the stream as well. The first text has to be seen before the second
    // replaces it 1.5 s later, so nothing slow may come between these steps.
    QTRY_COMPARE_WITH_TIMEOUT(cover->Text(), QString(kFirstText), kStreamTimeoutMs);
    QVERIFY(cover->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(cover->Text(), QString(kLastText), kStreamTimeoutMs);
    QElapsedTimer sinceLast;
    sinceLast.start();
    // The other panes have no stream and show nothing.
    QVERIFY(!CoverShown(0));

    // The first text's 10 s would end about 1.5 s sooner: the last one started them again. The
    // test sees the last text some polls after it arrived, so a busy machine reads a little less.
    QTRY_VERIFY_WITH_TIMEOUT(!cover->isVisible(), 15000);
    // If the second text did not restart the time, the cover would hide about 8.5 s after it (10 -
    // 1.5), so 9 s tells the two cases apart and still leaves a second for late polling.
    QVERIFY2(sinceLast.elapsed() >= 9000, qPrintable(QString::number(sinceLast.elapsed())));
    QVERIFY(!wnd->IsPosCoverActive());
    QVERIFY(!cover->IsHideTimerActive());
    // Hiding keeps the text, so visibility and the active flag, not an empty text, tell whether a
    // cover is in use.
    QCOMPARE(cover->Text(), QString(kLastText));
}

QTEST_MAIN(TestPosCover)
#include "test_pos_cover.moc"
