/*
 * Presses, moves and releases a simulated mouse on the PTZ pad and checks which start and stop
 * commands come out, which state the pad shows and how it is painted. Tests of the bar alone build
 * it through ReadyBar, and their command checks record sgnPtzBtnClick in a spy and compare the
 * list Commands makes of it. The last two put the bar in a dock: one follows local control into
 * the view, the other turns a simulated camera and reads its pictures. Presses need a pause
 * between them, because the bar drops one that follows the previous press too soon.
 */
#include "PtzCameraStand.h"
#include "PtzCtrl/QPtzCtrlManager.h"
#include "SyntheticMouse.h"
#include "TempProgramFolder.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPtzWnd.h"
#include "VideoWnd/VideoManager.h"
#include "VogGUI/VogGlobal.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

// Milliseconds that carry a press past the debounce gap. With a shorter pause the press may be
// dropped, and the expected command list comes out short.
const int kDebounceGapMs = 320;

QWidget *Pad(QPtzWnd &bar) { return bar.findChild<QWidget *>("wgtPtzBg"); }
// An unset property also reads as 0, the idle value of the eight-direction pad, so only the
// nonzero statuses prove that the pad really sets it.
int PadStatus(QPtzWnd &bar) { return Pad(bar)->property("ptzStatus").toInt(); }

// (direction, action, speed) of each sgnPtzBtnClick.
QList<QList<int>> Commands(const QSignalSpy &spy)
{
    // Plain integers let one QCOMPARE check number, order and values together. Pressing and
    // releasing "up" at speed 4 gives {0, 1, 4}, {0, 2, 4}: action 1 starts, action 2 stops.
    QList<QList<int>> commands;
    for (const QList<QVariant> &args : spy)
        commands << QList<int> { args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt() };
    return commands;
}

// A bar whose construction time lies behind the press debounce.
std::unique_ptr<QPtzWnd> ReadyBar(const QString &kind = QString())
{
    auto bar = std::make_unique<QPtzWnd>();
    bar->SetShow(true);
    // An empty kind gives the eight-direction pad, idle at status 0; "ombrik" gives the
    // four-direction pad, idle at 9.
    bar->OnVideoChange(kind);
    QTest::qWait(kDebounceGapMs);
    return bar;
}

// Share of a picture row's pixels showing the top half of the quadrant clip (red or lime: no blue).
double TopColourShare(const Fluxar::sim::Picture &picture, int row)
{
    int top = 0;
    for (int x = 0; x < picture.width; ++x) {
        // Rows follow each other without padding, four bytes a pixel, blue first. In a picture 640
        // wide, pixel 5 of row 2 starts at byte (2 * 640 + 5) * 4 = 5140.
        const std::uint8_t *p = &picture.bgra[(std::size_t(row) * picture.width + x) * 4];
        top += p[0] < 100 ? 1 : 0;
    }
    // A picture without width yields 0 instead of a division by zero; 480 matching pixels of 640
    // yield 0.75.
    return picture.width ? double(top) / picture.width : 0;
}

// Ranges instead of exact colours. No colour passes both checks: navy needs blue below 100, accent
// blue above 200.
bool IsNavy(const QColor &c) { return c.red() < 70 && c.green() < 80 && c.blue() < 100; }
bool IsAccent(const QColor &c) { return c.blue() > 200 && c.red() < 80 && c.green() < 120; }

} // namespace

// Qt Test runs the private slots one after another, and sectors once for each row of sectors_data.
// There are no members, so no bar or spy carries over between tests.
class TestPtzPad : public QObject
{
    Q_OBJECT
private slots:
    void sectors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("direction"); // -1: no command
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("idle");
        QTest::newRow("up") << "" << QPoint(66, 20) << 0 << 1 << 0;
        // The ring is centred on (66, 66), and a press counts only strictly between 27 and 64
        // pixels from there. "Up" at (66, 20) is 46 away; exactly 27 or 64 gives no command.
        QTest::newRow("inner bound 27") << "" << QPoint(66, 66 - 27) << -1 << 0 << 0;
        QTest::newRow("outer bound 64") << "" << QPoint(66 + 64, 66) << -1 << 0 << 0;
        QTest::newRow("centre") << "" << QPoint(66, 66) << -1 << 0 << 0;
        QTest::newRow("up-right 39 deg") << "" << QPoint(110, 30) << 6 << 2 << 0;
        QTest::newRow("left, level") << "" << QPoint(10, 66) << 2 << 7 << 0;
        QTest::newRow("down-left") << "" << QPoint(30, 100) << 5 << 6 << 0;
        QTest::newRow("down-right") << "" << QPoint(100, 100) << 7 << 4 << 0;
        // The same point as "up-right 39 deg": 44 right and 36 up of the centre. With four
        // sectors, 39 degrees is still on the right side of the 45 degree diagonal, so direction 6
        // becomes 3.
        QTest::newRow("four: 39 deg is right") << "ombrik" << QPoint(110, 30) << 3 << 11 << 9;
        QTest::newRow("four: down") << "ombrik" << QPoint(70, 120) << 1 << 12 << 9;
        // 30 right and 30 up is inside the ring but exactly at 45 degrees, which belongs to
        // neither neighbour, so the pad stays idle.
        QTest::newRow("four: on the diagonal") << "ombrik" << QPoint(96, 36) << -1 << 9 << 9;
    }

    void sectors()
    {
        QFETCH(QString, kind);
        QFETCH(QPoint, point);
        QFETCH(int, direction);
        QFETCH(int, pressed);
        QFETCH(int, idle);
        auto bar = ReadyBar(kind);
        QCOMPARE(PadStatus(*bar), idle);
        QSignalSpy clicks(bar.get(), &QPtzWnd::sgnPtzBtnClick);
        SyntheticMouse mouse(Pad(*bar));
        mouse.press(point);
        QCOMPARE(PadStatus(*bar), pressed);
        mouse.release(point);
        QCOMPARE(PadStatus(*bar), idle);
        if (direction < 0)
            QCOMPARE(clicks.count(), 0);
        else
            QCOMPARE(Commands(clicks), (QList<QList<int>> { { direction, 1, 4 }, { direction, 2, 4 } }));
    }

    // The stop always names the direction that was started, wherever the pointer ends up.
    void stopNamesTheStartedDirection()
    {
        auto bar = ReadyBar();
        QSignalSpy clicks(bar.get(), &QPtzWnd::sgnPtzBtnClick);
        SyntheticMouse mouse(Pad(*bar));
        mouse.press({ 66, 20 });
        mouse.move({ 66, 30 }); // still in the ring
        QCOMPARE(clicks.count(), 1);
        // 65 pixels above the centre, one past the outer bound. The stop comes from the move
        // itself, so the later release must not send a second one.
        mouse.move({ 66, 1 }); // out of the ring: stop at once
        QCOMPARE(PadStatus(*bar), 0);
        mouse.release({ 66, 1 }); // nothing more
        QCOMPARE(Commands(clicks), (QList<QList<int>> { { 0, 1, 4 }, { 0, 2, 4 } }));

        clicks.clear();
        QTest::qWait(kDebounceGapMs);
        mouse.press({ 66, 20 });
        // The release point lies in the sector of direction 3, yet the stop carries 0: the
        // direction is kept from the press, not worked out again on release.
        mouse.release({ 120, 66 }); // let go over the right sector
        QCOMPARE(Commands(clicks), (QList<QList<int>> { { 0, 1, 4 }, { 0, 2, 4 } }));

        clicks.clear();
        QTest::qWait(kDebounceGapMs);
        mouse.press({ 10, 66 });
        // The window loses activation while the button is held. sendEvent delivers before it
        // returns, so the stop can be checked at once, without any release.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(bar.get(), &deactivate);
        QCOMPARE(Commands(clicks), (QList<QList<int>> { { 2, 1, 4 }, { 2, 2, 4 } }));
        QCOMPARE(PadStatus(*bar), 0);
    }

    void debounce()
    {
        auto bar = ReadyBar();
        QSignalSpy clicks(bar.get(), &QPtzWnd::sgnPtzBtnClick);
        SyntheticMouse mouse(Pad(*bar));
        QElapsedTimer sincePress;
        sincePress.start();
        mouse.press({ 66, 20 });
        // Well within the gap, also on a busy machine.
        QTest::qWait(30);
        mouse.press({ 10, 66 }); // too soon: ignored
        QCOMPARE(Commands(clicks), (QList<QList<int>> { { 0, 1, 4 } }));
        QTest::qWait(170);
        mouse.release({ 66, 20 });
        QCOMPARE(clicks.count(), 2);

        // A quick press and release soon after the previous release (past the gap after the
        // previous press) still stops the camera.
        clicks.clear();
        // The waits above used about 200 of the 320 ms, which leaves some 120; qMax keeps a slow
        // machine from asking for a negative wait. A gap counted from the release instead would
        // swallow the next press.
        QTest::qWait(int(qMax<qint64>(0, kDebounceGapMs - sincePress.elapsed())));
        mouse.press({ 120, 66 });
        mouse.release({ 120, 66 });
        QCOMPARE(Commands(clicks), (QList<QList<int>> { { 3, 1, 4 }, { 3, 2, 4 } }));

        // A double click gives one start and one stop.
        clicks.clear();
        QTest::qWait(kDebounceGapMs);
        mouse.doubleClick({ 66, 120 });
        QCOMPARE(Commands(clicks), (QList<QList<int>> { { 1, 1, 4 }, { 1, 2, 4 } }));
    }

    void speedFoldAndDisable()
    {
        auto bar = ReadyBar();
        auto *slider = bar->findChild<QSlider *>("btnPTZSlider");
        // Speed is the slider position plus one, so 7 gives 8, and the number label shows the
        // speed, not the position.
        slider->setValue(7);
        QCOMPARE(bar->Speed(), 8);
        QCOMPARE(bar->findChild<QLabel *>("labelNum")->text(), QString("8"));
        QCOMPARE(bar->findChild<QLabel *>("labelTitle")->text(), QString("Cloud head operation"));

        QSignalSpy shows(bar.get(), &QPtzWnd::sgnShow);
        bar->SetShow(false); // the dock's answer: no report back
        QCOMPARE(shows.count(), 0);
        QVERIFY(!bar->IsShown());
        // value(0) returns null on an empty list, which QVERIFY then reports. The title has to
        // stay the first push button among the bar's children.
        auto *title = bar->findChildren<QPushButton *>().value(0);
        QVERIFY(title);
        title->click();
        QCOMPARE(shows.count(), 1);
        QCOMPARE(shows.at(0).at(0).toBool(), true);
        QVERIFY(bar->findChild<QCheckBox *>("chkShow")->isChecked());

        bar->OnSetPtzDisabled(true);
        QVERIFY(!title->isEnabled());
        QCOMPARE(title->toolTip(), QString("Playing Record, Cannot operate cloud head"));
        QSignalSpy clicks(bar.get(), &QPtzWnd::sgnPtzBtnClick);
        // No release follows, so the list holds a start alone; its 8 is the speed set through the
        // slider above.
        SyntheticMouse(Pad(*bar)).press({ 66, 20 }); // the pad still works
        QCOMPARE(Commands(clicks), (QList<QList<int>> { { 0, 1, 8 } }));
        bar->OnSetPtzDisabled(false);
        QVERIFY(title->isEnabled());
        QCOMPARE(title->toolTip(), QString("Cloud head operation"));
    }

    // With the shipped skin the pad draws its ring, the pressed sector in the accent colour while
    // "ptzStatus" names it, the four-direction pad apart, and the centre button's checked state.
    void skinDrawsEachPadState()
    {
        TempProgramFolder folder;
        QVERIFY(folder.installSkin(NIMBREL_SKIN_DIR));
        const QString previousSkin = VogGUI::GetSkinVersion();
        VogGUI::SetSkinVersion("NimbrelBase");
        auto bar = ReadyBar();
        // The skin version is global, so it is put back as soon as the bar exists. The shipped
        // colours still appear below, as the bar took up its skin while ReadyBar ran.
        VogGUI::SetSkinVersion(previousSkin);
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
        QWidget *pad = Pad(*bar);
        const QImage idle = pad->grab().toImage();
        // Sample points apart from the pressed ones. (80, 66) is 14 pixels from the ring's centre,
        // inside the inner bound, and so shows the centre button.
        const QPoint upSector(58, 14), rightSector(118, 74), centre(80, 66);
        QVERIFY(IsNavy(idle.pixelColor(upSector)));
        QVERIFY(IsNavy(idle.pixelColor(rightSector)));
        QVERIFY(IsNavy(idle.pixelColor(centre)));

        SyntheticMouse mouse(pad);
        mouse.press({ 66, 20 });
        const QImage up = pad->grab().toImage();
        QVERIFY(IsAccent(up.pixelColor(upSector)));
        QVERIFY(IsNavy(up.pixelColor(rightSector)));
        mouse.release({ 66, 20 });
        QCOMPARE(pad->grab().toImage(), idle);

        QTest::qWait(kDebounceGapMs);
        mouse.press({ 120, 66 });
        QVERIFY(IsAccent(pad->grab().toImage().pixelColor(rightSector)));
        mouse.release({ 120, 66 });

        // Changes the kind of a bar already on screen; the new picture becomes the idle reference
        // for the four-direction pad.
        bar->OnVideoChange("ombrik");
        const QImage four = pad->grab().toImage();
        QVERIFY(four != idle);
        QTest::qWait(kDebounceGapMs);
        mouse.press({ 110, 30 }); // right on the four-direction pad
        QVERIFY(IsAccent(pad->grab().toImage().pixelColor(rightSector)));
        mouse.release({ 110, 30 });
        QCOMPARE(pad->grab().toImage(), four);

        bar->findChild<QCheckBox *>("btnCenter")->setChecked(true);
        QVERIFY(IsAccent(pad->grab().toImage().pixelColor(centre)));
    }

    void localControlReachesEveryPane()
    {
        QPtzCtrlManager dock;
        dock.InitUI();
        VideoManager view(nullptr, nullptr, 1);
        dock.SetVideoManager(&view);
        QCOMPARE(dock.PtzBar()->pos(), QPoint(0, 0));
        // One check box on the bar has to switch both the dock's own flag and the PTZ state of the
        // view's panes.
        dock.PtzBar()->findChild<QCheckBox *>("btnCenter")->setChecked(true);
        QVERIFY(dock.IsLocalEnabled());
        QVERIFY(view.IsAllWndPtzEnabled());
        emit dock.sgnVideoChange("ombrik");
        QVERIFY(dock.PtzBar()->IsFourDirection());
        dock.OnSetPtzDisabled(true);
        QVERIFY(!dock.PtzBar()->findChildren<QPushButton *>().value(0)->isEnabled());
    }

    // The pad of a dock bound to a view that plays a PTZ camera: holding "up" turns the camera up
    // (the drawn picture shows the clip's upper half further down), letting go stops it.
    void padSteersThePlayingCamera()
    {
        PtzCameraStand stand;
        QVERIFY(stand.Start("DOME", "admin", "pw"));
        Fluxar::IFluxar *library = stand.Library();
        VideoManager *view = stand.View();
        Fluxar::VideoPlay *player = stand.Player();

        QPtzCtrlManager dock;
        dock.SetMediaLibrary(library);
        dock.InitUI();
        dock.SetVideoManager(view);
        // The camera must be the one the stand plays and the simulator is asked about below,
        // "DOME" with 1; otherwise the pad would steer something else.
        emit dock.sgnSetVideoInfo(0, 3, "DOME", 1, "admin", "pw", "platform-token", 0);
        QPtzWnd *bar = dock.PtzBar();
        bar->findChild<QCheckBox *>("chkShow")->setChecked(true);
        QTest::qWait(kDebounceGapMs);

        const int handle = player->GetObjectHandle();
        Fluxar::sim::Picture picture;
        QTRY_VERIFY(Fluxar::sim::LastPicture(handle, &picture));
        // A row well inside the lower half: in a picture 480 high it is row 420. It changes colour
        // only once the camera has turned far up.
        const int lowRow = picture.height * 7 / 8;
        QVERIFY(TopColourShare(picture, lowRow) < 0.1); // the lower half of the clip at first

        SyntheticMouse mouse(Pad(*bar));
        mouse.press({ 66, 20 });
        // Turning takes time, so this polls for up to 10 seconds, twice the default of
        // QTRY_VERIFY.
        QTRY_VERIFY_WITH_TIMEOUT(Fluxar::sim::CameraPosition("DOME", 1).y < 0.05, 10000);
        // Each poll fetches a new picture before measuring it; testing the old one again could not
        // succeed.
        QTRY_VERIFY(Fluxar::sim::LastPicture(handle, &picture) && TopColourShare(picture, lowRow) > 0.9);
        mouse.release({ 66, 20 });
        // The position is read only after the camera reports rest. If it still drifted, the value
        // after 300 ms would differ.
        QTRY_VERIFY(!Fluxar::sim::CameraPosition("DOME", 1).moving);
        const double stoppedAt = Fluxar::sim::CameraPosition("DOME", 1).y;
        QTest::qWait(300);
        QCOMPARE(Fluxar::sim::CameraPosition("DOME", 1).y, stoppedAt);
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPtzPad)
#include "test_ptz_pad.moc"
