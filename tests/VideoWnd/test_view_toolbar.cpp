/*
 * Drives the video view's tool bar, pane selection, split table, full screen, overlays and door
 * bar, and compares the resulting signals, tool tips, visible children, geometry and painted
 * pixels. The bar tests build a QPlaybar, find its children by object name and spy on its signals;
 * the view tests call VideoManager or emit a pane's signal in place of a user's action. Tests that
 * need players reset and initialise the shared library, hand it to the view, and release it from
 * the view before the closing reset. The split store and the permissions are shared between tests
 * as well, so a test that changes them puts them back.
 */
#include "CommonModule/CPermissionManagement.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "FluxarClips.h"
#include "PublicManager/QShadowWidget.h"
#include "SplitLayoutFixture.h"
#include "TempProgramFolder.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "UICommonModule/RemoteDoorPreview/QRemoteDoorPlayBar.h"
#include "VideoWnd/CVideoWndToolBar.h"
#include "VideoWnd/PlayVideo.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/PtzStep.h"
#include "VideoWnd/QCustomSplitDlg.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/VideoGeometry.h"
#include "VideoWnd/VideoManager.h"
#include "VideoWnd/VideoPlayBtn.h"
#include "vbl/CallJournal.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

namespace {

// Uses isVisibleTo, which asks whether a child would show if the bar did, so the bar itself need
// not be on screen. A child inside a hidden group counts as hidden. Unnamed widgets are left out,
// and the sorting makes two results comparable whatever order the children were created in.
QStringList VisibleWidgets(QWidget *bar)
{
    QStringList names;
    for (QWidget *child : bar->findChildren<QWidget *>()) {
        if (!child->objectName().isEmpty() && child->isVisibleTo(bar))
            names << child->objectName();
    }
    names.sort();
    return names;
}

// The alarm video view's shape: the members-only form of the view, driving a tool bar of its own.
class AlarmShapedView : public VideoManager
{
    Q_OBJECT
public:
    // Mode changes run from the view to the bar, clicks and slider moves from the bar back to the
    // view's own slots. The base class is built before the member, so "this" can already serve as
    // the bar's parent, and the bar is deleted with the view.
    explicit AlarmShapedView(QWidget *parent)
        : VideoManager(1, parent, nullptr, 5)
        , bar(new QPlaybar(this))
    {
        bar->SetViewName("alarmLink");
        connect(this, &VideoManager::sgnSetMode, bar, &QPlaybar::SetMode);
        connect(bar, &QPlaybar::sgnButtonClicked, this, &VideoManager::OnToolBarClicked);
        connect(bar, &QPlaybar::sgnSlipChanged, this, &VideoManager::OnSlipChanged);
    }
    // Notes the pane index and reports success without touching a player, so a test can read from
    // the list which panes were to be closed, and in which order.
    int CloseVideo(int pane, bool, bool, bool) override
    {
        closed << pane;
        return 0;
    }
    QPlaybar *bar;
    QList<int> closed;
    QList<int> activations;

protected:
    // Replaces the base handler without calling it, so a press here does not select a pane; the
    // active pane stays what it was. A double click still switches between the grid (1) and one
    // filling pane (0).
    void OnChildActive(PlayWnd *wnd, SmartWnd_ActiveType type, QVariant) override
    {
        activations << int(type);
        if (type == SmartWnd_DoubleClick)
            SetGridMode(IsGridMode() == 0 ? 1 : 0);
        Q_UNUSED(wnd);
    }
    void OnVideoStatusNotify(const Param &) override { }
};

// A view of four panes in a shown window (700 x 500 unless given), at the given place in it.
struct HostedView
{
    explicit HostedView(const QRect &place, const QSize &window = QSize(700, 500))
        : view(&host, nullptr, 1)
    {
        host.setGeometry(QRect(QPoint(0, 0), window));
        // The view gets its place before its panes are created and split, and the window is shown
        // last, so a test starts with the layout done. It must still wait for the window to be
        // exposed before it looks at painting.
        view.SetWndGeometry(place.x(), place.y(), place.width(), place.height());
        view.CreatePlayWnds(4, false);
        view.SetSplit(4, true);
        host.show();
    }
    // Must stay declared before view. Members are built in this order, so the parent exists when
    // the view is made, and destroyed in reverse, so the view is gone before host deletes its
    // remaining children; swapped, host would delete a member.
    QWidget host;
    VideoManager view;
};

// What a widget was asked to paint, summed over its paint events.
struct PaintedRegion : QObject
{
    explicit PaintedRegion(QWidget *widget) { widget->installEventFilter(this); }
    // Sees the events of the one widget it was installed on, not those of its children, so a pane
    // painting itself adds nothing to a filter on the view. Passing the event on to the base
    // returns false, and the painting goes ahead as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return QObject::eventFilter(watched, event);
    }
    QRegion region;
};

// Reaches the view's protected encoding-change slot to ask after its connection.
struct EncodingChangeSlot : VideoManager
{
    // Asking uses up the answer: disconnect returns true where it removed a connection, so a
    // second call on the same view gives false and the notice no longer reaches its slot. Naming
    // the slot through this derived type is what makes the protected member accessible.
    static bool Connected(VideoManager &view)
    {
        return QObject::disconnect(
            &view, &VideoManager::sgnVideoEncChangeNotify, &view, &EncodingChangeSlot::OnVideoEncChangeNotify);
    }
};

} // namespace

class TestViewToolbar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Held in a member because the folder has to last for the whole run; a local would be gone
        // when this function returns.
        m_folder.reset(new TempProgramFolder());
        splittest::InstallStandardLayouts();
    }

    // ---- tool bar ----

    void eachButtonReportsItsId_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("id");
        // Some ids are shared: btnAudio and btnAudioRecord both report 2, and the two split
        // buttons both report 12, so a receiver can't tell from the id which of the pair was
        // clicked. An id of -1 marks a button that exists but must report nothing.
        const QList<QPair<QString, int>> table = { { "btnRecord", 0 }, { "btnPlayback", 1 }, { "btnAudio", 2 },
            { "btnAudioRecord", 2 }, { "btnTalk", 3 }, { "btnStream", 4 }, { "btnSrceen", 5 }, { "btnCloseAll", 6 },
            { "btnPlay", 7 }, { "btnStop", 8 }, { "btnDownload", 9 }, { "btnSnap", 10 }, { "btnRecordSrc", 11 },
            { "pBtnMinSlip", 12 }, { "pBtnMaxSlip", 12 }, { "btnSpeedSel", 13 }, { "btnBack", 14 },
            { "btnForward", 15 }, { "btnCirclePlayEdit", 16 }, { "btnResolution", 18 }, { "btnCustom", 19 },
            { "btnPrePage", 20 }, { "btnNextPage", 21 }, { "btnOverTurn", 22 }, { "btnShowRecordWidget", 23 },
            { "btnSlow", -1 }, { "btnSpeed", -1 } };
        for (const auto &row : table)
            QTest::newRow(qPrintable(row.first)) << row.first << row.second;
    }

    void eachButtonReportsItsId()
    {
        QFETCH(QString, button);
        QFETCH(int, id);
        QPlaybar bar;
        // click() does nothing on a disabled button. Enabling the flip explicitly keeps the row
        // for id 22 from depending on the state the button starts in.
        bar.SetOverTurnEnabled(true);
        QSignalSpy clicked(&bar, &QPlaybar::sgnButtonClicked);
        // Looked up as QAbstractButton because the table mixes push buttons with the tool buttons
        // pBtnMinSlip and pBtnMaxSlip. A renamed button gives null and fails at the check instead
        // of crashing at click().
        QAbstractButton *widget = bar.findChild<QAbstractButton *>(button);
        QVERIFY(widget);
        widget->click();
        if (id < 0) {
            QCOMPARE(clicked.count(), 0);
        } else {
            QCOMPARE(clicked.count(), 1);
            QCOMPARE(clicked.at(0).at(0).toInt(), id);
        }
    }

    // Called directly instead of through a signal, the slots have a null sender() and so no button
    // to take an id from. They have to return without emitting and without using that pointer.
    void buttonSlotWithoutSenderEmitsNothing()
    {
        QPlaybar bar;
        QSignalSpy clicked(&bar, &QPlaybar::sgnButtonClicked);
        bar.OnButtonClicked();
        bar.OnSlipClicked();
        QCOMPARE(clicked.count(), 0);
    }

    // The tip has two states that alternate with the clicks, and the second click brings the first
    // tip back. The id reported is 23 in either state, so a receiver has to track for itself which
    // state it is in.
    void recordWidgetButtonFlipsItsTooltip()
    {
        QPlaybar bar;
        QSignalSpy clicked(&bar, &QPlaybar::sgnButtonClicked);
        QPushButton *button = bar.findChild<QPushButton *>("btnShowRecordWidget");
        QCOMPARE(button->toolTip(), QString("Open Record Video"));
        button->click();
        QCOMPARE(button->toolTip(), QString("Open Real Video"));
        button->click();
        QCOMPARE(button->toolTip(), QString("Open Record Video"));
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(clicked.at(1).at(0).toInt(), 23);
    }

    // The tour button keeps the tool tip it was built with in every mode, the tour screen's (10)
    // too.
    void tourButtonSaysWhereItLeads_data()
    {
        // A list and not one mode, since the modes are applied in order to the same bar. The row
        // with 10 and then 1 checks what remains after the tour screen has been left.
        QTest::addColumn<QList<int>>("modes");
        QTest::addColumn<QString>("tip");
        QTest::newRow("record view") << QList<int> { 3 } << "Details of Circle Display plan";
        QTest::newRow("tour screen") << QList<int> { 10 } << "Details of Circle Display plan";
        QTest::newRow("back from the tour screen") << QList<int> { 10, 1 } << "Details of Circle Display plan";
    }

    void tourButtonSaysWhereItLeads()
    {
        QFETCH(QList<int>, modes);
        QFETCH(QString, tip);
        QPlaybar bar;
        for (int mode : modes)
            bar.SetMode(mode);
        QCOMPARE(bar.findChild<QPushButton *>("btnCirclePlayEdit")->toolTip(), tip);
    }

    // Slider positions and reported split entries differ by 12: position 11 is sent as 23,
    // position 0 as 12. The two end buttons report their click (id 12) whether or not the slider
    // moves, while sgnSlipChanged needs a real change, so clicking the maximum at position 11 adds
    // a click but no slip.
    void splitButtonsMoveTheSliderOnlyWhenItChanges()
    {
        QPlaybar bar;
        QSignalSpy slip(&bar, &QPlaybar::sgnSlipChanged);
        QSignalSpy clicked(&bar, &QPlaybar::sgnButtonClicked);
        bar.SetSplitValue(11);
        QCOMPARE(slip.count(), 1);
        QCOMPARE(slip.at(0).at(0).toInt(), 23);
        bar.findChild<QToolButton *>("pBtnMaxSlip")->click();
        QCOMPARE(slip.count(), 1); // already at 11
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 12);
        bar.findChild<QToolButton *>("pBtnMinSlip")->click();
        QCOMPARE(slip.count(), 2);
        QCOMPARE(slip.at(1).at(0).toInt(), 12);
        QCOMPARE(bar.GetSplitValue(), 0);
        // 40 lies beyond the last position, 11. The slot does not pass on 40 + 12 but reports
        // entry 15, the number that position 3 stands for.
        bar.OnSplitValueChanged(40);
        QCOMPARE(slip.last().at(0).toInt(), 15);
    }

    // The tips of the two end buttons come from the counts stored for positions 0 and 11, and read
    // zero panes until those are set. The test calls UpdateSplitTips after storing the counts and
    // before reading the tips; a change of counts should be followed by it too.
    void splitTipsReadTheCounts()
    {
        QPlaybar bar;
        bar.UpdateSplitTips();
        QCOMPARE(bar.findChild<QToolButton *>("pBtnMinSlip")->toolTip(), QString("0分屏"));
        QCOMPARE(bar.findChild<QToolButton *>("pBtnMaxSlip")->toolTip(), QString("0分屏"));
        bar.SetSplitCount(0, 4);
        bar.SetSplitCount(11, 64);
        bar.UpdateSplitTips();
        QCOMPARE(bar.findChild<QToolButton *>("pBtnMinSlip")->toolTip(), QString("4分屏"));
        QCOMPARE(bar.findChild<QToolButton *>("pBtnMaxSlip")->toolTip(), QString("64分屏"));
    }

    // The bar is shown at a fixed size so that the slider has its real width when the press is
    // placed near its right end. A press at x = -3 must have no effect. The one at width - 2 jumps
    // straight to 11 instead of moving by a page step, and press and release together send one
    // signal: 11 + 12 = 23.
    void sliderPressOutsideIsSwallowedAndOnTheGrooveJumps()
    {
        QPlaybar bar;
        bar.resize(1288, 47);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QSlider *slider = bar.findChild<QSlider *>("pSplitSlider");
        QSignalSpy slip(&bar, &QPlaybar::sgnSlipChanged);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(-3, 10));
        QCOMPARE(slip.count(), 0);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() - 2, 10));
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() - 2, 10));
        QCOMPARE(slider->value(), 11);
        QCOMPARE(slip.count(), 1);
        QCOMPARE(slip.at(0).at(0).toInt(), 23);
    }

    // Slow speeds are shown as one of two fractions: 0.5 reads 1/2X, while 0.25, 0.3 and a third
    // all read 1/4X, so the label is not an exact inverse of the speed. Whole speeds are printed
    // without decimals, 8.0 as 8X.
    void speedLabel_data()
    {
        QTest::addColumn<float>("speed");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 0.5f << "1/2X";
        QTest::newRow("quarter") << 0.25f << "1/4X";
        QTest::newRow("0.3") << 0.3f << "1/4X";
        QTest::newRow("a third") << 0.33333334f << "1/4X";
        QTest::newRow("one") << 1.0f << "1X";
        QTest::newRow("eight") << 8.0f << "8X";
    }

    void speedLabel()
    {
        QFETCH(float, speed);
        QFETCH(QString, text);
        QPlaybar bar;
        PlayWndInfo info;
        info.speed = speed;
        bar.UpdateState(info);
        QCOMPARE(bar.findChild<QLabel *>("labelSpeed")->text(), text);
    }

    // The tool tips name what a click will do, not the present state: with sound open the tip
    // offers to close it, and while recording it offers to stop. The stream button shows the
    // current definition as its text and the other one in its tip.
    void stateShowsOnTheButtons()
    {
        QPlaybar bar;
        PlayWndInfo info;
        info.soundOpen = true;
        info.recording = true;
        info.definitionMode = 0;
        info.recordSource = 1;
        bar.UpdateState(info);
        QCOMPARE(bar.findChild<QPushButton *>("btnAudio")->toolTip(), QString("关闭声音"));
        QCOMPARE(bar.findChild<QPushButton *>("btnRecord")->toolTip(), QString("停止录像"));
        QVERIFY(bar.findChild<QPushButton *>("btnRecord")->styleSheet().contains("recording-normal.png"));
        QCOMPARE(bar.findChild<QPushButton *>("btnStream")->text(), QString("高清"));
        QCOMPARE(bar.findChild<QPushButton *>("btnRecordSrc")->text(), QString("云"));
        // A definition mode of neither stream leaves the button as it was.
        info.definitionMode = 2;
        // The same record is passed again with just the definition changed from 0 to 2, so the
        // text and tip checked next are what the first update left behind.
        bar.UpdateState(info);
        QCOMPARE(bar.findChild<QPushButton *>("btnStream")->text(), QString("高清"));
        QCOMPARE(bar.findChild<QPushButton *>("btnStream")->toolTip(), QString("切换标清"));
    }

    // The record source's word lies on the button's grey plate with room to spare, in English
    // too, where the button widens for it: the plate picture has a clear frame, and "Device",
    // drawn right to the widened button's edges, ran past the plate.
    void recordSourceWordLiesOnItsPlate_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("word");
        QTest::newRow("device") << 0 << "Device";
        QTest::newRow("cloud") << 1 << "Cloud";
    }
    void recordSourceWordLiesOnItsPlate()
    {
        QFETCH(int, source);
        QFETCH(QString, word);
        // The translator has to be installed while the bar is built and updated, as that is when
        // the word is put on the button. It is removed before the next check that could end the
        // test early, so that English texts do not leak into other tests; the button keeps its
        // word.
        QTranslator english;
        QVERIFY(english.load(NIMBREL_LANGUAGE_DIR "/Nimbrel_en.qm"));
        QCoreApplication::installTranslator(&english);
        QPlaybar bar;
        PlayWndInfo info;
        info.recordSource = source;
        bar.UpdateState(info);
        QCoreApplication::removeTranslator(&english);
        QPushButton *button = bar.findChild<QPushButton *>("btnRecordSrc");
        QCOMPARE(button->text(), word);

        // The painted columns of the plate picture, stretched to the button as its style sheet
        // stretches the picture.
        const QImage plate(NIMBREL_SKIN_DIR "/NimbrelBase/stream-normal.png");
        QVERIFY(!plate.isNull());
        // Scans the middle row of the picture for pixels that are not fully transparent. The start
        // values are the wrong way round on purpose: the first painted column pulls "first" down
        // and "last" up.
        int first = plate.width(), last = -1;
        for (int x = 0; x < plate.width(); ++x) {
            if (qAlpha(plate.pixel(x, plate.height() / 2)) > 0) {
                first = qMin(first, x);
                last = x;
            }
        }
        // Scales picture columns to button pixels; the + 1 turns the index of the last painted
        // column into its right edge. For a 60 px picture painted from column 4 to 55 on a 90 px
        // button, the stretch is 1.5 and the plate runs from 6 to 84.
        const double stretch = double(button->width()) / plate.width();
        const double plateLeft = first * stretch, plateRight = (last + 1) * stretch;
        // The word's ink, centred in the button.
        const QFontMetrics metrics(button->font());
        const QRect ink = metrics.boundingRect(word);
        // Text is centred by its advance, but its ink starts at ink.left() from there, so both
        // figures are needed. With a 90 px button, an advance of 40, an ink offset of 1 and an ink
        // width of 38, the word runs from 26 to 64. At least 2 px of plate must remain on both
        // sides.
        const double left = (button->width() - metrics.horizontalAdvance(word)) / 2.0 + ink.left();
        const double right = left + ink.width();
        QVERIFY2(left - plateLeft >= 2 && plateRight - right >= 2,
            qPrintable(QString("\"%1\" from %2 to %3 on a plate from %4 to %5 (button %6 wide)")
                           .arg(word)
                           .arg(left)
                           .arg(right)
                           .arg(plateLeft)
                           .arg(plateRight)
                           .arg(button->width())));
    }

    void modesShowTheirButtons_data()
    {
        QTest::addColumn<QString>("viewName");
        QTest::addColumn<int>("mode");
        // Each list is complete: a widget too many fails a row just as a missing one does. It
        // names containers such as widgetVideoBtn and m_groupBoxSlip beside the buttons, because
        // VisibleWidgets returns named widgets of whatever type. The order of the names is free,
        // since the test sorts them.
        QTest::addColumn<QStringList>("visible");
        // Full screen is left as it was by every one of these modes.
        const QStringList slip = { "btnSrceen", "m_groupBoxSlip", "pBtnMaxSlip", "pBtnMinSlip", "pSplitSlider" };
        QTest::newRow("live page 10") << "videoShop" << 10
                                      << QStringList { "btnAudioRecord", "btnCirclePlayEdit", "btnSrceen" };
        QTest::newRow("playback 3") << "recordBack" << 3
                                    << (QStringList { "btnCirclePlayEdit", "btnCloseAll", "btnCustom", "btnDownload",
                                            "btnAudioRecord", "btnRecordSrc", "btnResolution", "widgetVideoBtn" }
                                           + slip);
        QTest::newRow("shop 3") << "videoShop" << 3
                                << (QStringList { "btnCloseAll", "btnCustom", "btnDownload", "btnNextPage",
                                        "btnOverTurn", "btnPrePage", "btnRecord", "btnRecordSrc", "btnResolution",
                                        "btnShowRecordWidget", "btnSnap", "btnStream", "btnTalk", "widgetVideoBtn" }
                                       + slip);
        QTest::newRow("tracing 2") << "logisticTracing" << 2
                                   << (QStringList { "btnAudioRecord", "btnCloseAll", "btnCustom", "btnDownload",
                                           "btnOverTurn", "btnRecord", "btnResolution", "btnSnap", "btnStream",
                                           "btnTalk", "widgetVideoBtn" }
                                          + slip);
        QTest::newRow("point of sale 7") << "recordBack" << 7
                                         << (QStringList { "btnCloseAll", "btnCustom", "btnResolution" } + slip);
        // The inspection's embedded view (0): live buttons, the flip by permission, the pages.
        QTest::newRow("inspection 0") << "videoShop" << 0
                                      << (QStringList { "btnAudio", "btnCloseAll", "btnCustom", "btnNextPage",
                                              "btnOverTurn", "btnPrePage", "btnRecord", "btnResolution",
                                              "btnShowRecordWidget", "btnSnap", "btnStream", "btnTalk",
                                              "widgetVideoBtn" }
                                             + slip);
        // Common to the modes 1, 100 and 101, which differ in btnBack and btnForward alone. A
        // button added to or taken from one of these modes but not the others has to move out of
        // this list.
        const QStringList playing = { "btnAudioRecord", "btnCirclePlayEdit", "btnCloseAll", "btnCustom", "btnDownload",
            "btnPlay", "btnRecord", "btnRecordSrc", "btnResolution", "btnSnap", "btnSpeedSel", "btnStop", "labelSpeed",
            "widgetRecordBtn", "widgetVideoBtn" };
        QTest::newRow("record plays 1") << "recordBack" << 1
                                        << (playing + slip + QStringList { "btnBack", "btnForward" });
        // 100 and 101 (gateway and cloud records) keep the play button, not the skips.
        QTest::newRow("gateway record 100") << "recordBack" << 100 << (playing + slip);
        QTest::newRow("cloud record 101") << "recordBack" << 101 << (playing + slip);
        // The video dialog (8): snapshot, play and stop, record source and sound; no slider.
        QTest::newRow("dialog 8") << "recordBack" << 8
                                  << QStringList { "btnAudioRecord", "btnPlay", "btnRecordSrc", "btnSnap", "btnStop",
                                         "widgetRecordBtn", "widgetVideoBtn" };
        QTest::newRow("playback form 11") << "recordBack" << 11
                                          << QStringList { "btnBack", "btnForward", "btnPlay", "btnSpeedSel", "btnStop",
                                                 "labelSpeed", "widgetRecordBtn" };
        // The alarm dialog's one-pane views: no split controls, no tour button.
        QTest::newRow("alarm record 3") << "alarmLink" << 3
                                        << QStringList { "btnAudioRecord", "btnCloseAll", "btnDownload", "btnRecordSrc",
                                               "btnResolution", "btnSrceen", "widgetVideoBtn" };
        QTest::newRow("alarm record plays 1")
            << "alarmLink" << 1
            << QStringList { "btnAudioRecord", "btnBack", "btnCloseAll", "btnDownload", "btnForward", "btnPlay",
                   "btnRecord", "btnRecordSrc", "btnResolution", "btnSnap", "btnSpeedSel", "btnSrceen", "btnStop",
                   "labelSpeed", "widgetRecordBtn", "widgetVideoBtn" };
        // Against mode 2 of the same view, this one drops btnCloseAll and btnOverTurn and gains
        // the play, skip and speed controls with their group. btnStop stays hidden, unlike in the
        // record modes above that show btnPlay.
        QTest::newRow("tracing 12") << "logisticTracing" << 12
                                    << (QStringList { "btnAudioRecord", "btnBack", "btnCustom", "btnDownload",
                                           "btnForward", "btnPlay", "btnRecord", "btnResolution", "btnSnap",
                                           "btnSpeedSel", "btnSrceen", "btnStream", "btnTalk", "labelSpeed",
                                           "m_groupBoxSlip", "pBtnMaxSlip", "pBtnMinSlip", "pSplitSlider",
                                           "widgetRecordBtn", "widgetVideoBtn" });
    }

    void modesShowTheirButtons()
    {
        QFETCH(QString, viewName);
        QFETCH(int, mode);
        QFETCH(QStringList, visible);
        QPlaybar bar;
        // The name is set before the mode, because the same mode shows different buttons under
        // different names: mode 3 offers btnTalk for videoShop but not for recordBack. The other
        // tests that set both keep to this order.
        bar.SetViewName(viewName);
        bar.SetMode(mode);
        QCOMPARE(bar.GetMode(), mode);
        QStringList expected = visible;
        expected.sort();
        // Widgets inside a hidden group are not visible either.
        QStringList shown;
        for (const QString &name : VisibleWidgets(&bar)) {
            QWidget *widget = bar.findChild<QWidget *>(name);
            if (widget->isVisibleTo(&bar))
                shown << name;
        }
        QCOMPARE(shown, expected);
    }

    // A bar narrower than its buttons at the form's spacing draws them closer, each whole and on
    // none of the others; with room it keeps the form's 14 px.
    void narrowBarDrawsItsButtonsCloser_data()
    {
        QTest::addColumn<int>("width");
        // A gap of -1 stands for "no exact figure": the narrow row then accepts 4 to 13 px, closer
        // than the form's 14 but not touching.
        QTest::addColumn<int>("gap");
        QTest::newRow("room") << 1288 << 14;
        QTest::newRow("narrow") << 420 << -1;
    }
    void narrowBarDrawsItsButtonsCloser()
    {
        QFETCH(int, width);
        QFETCH(int, gap);
        // In a view, as a bar is: a window of its own would take its layout's minimum width.
        QWidget view;
        view.resize(width, 41);
        QPlaybar bar(&view);
        bar.SetViewName("alarmLink");
        bar.SetMode(3);
        // For alarmLink, mode 1 adds the play controls to what mode 3 shows, 13 buttons in place
        // of 6, so this is the crowded case the spacing has to cope with.
        bar.SetMode(1);
        bar.setGeometry(0, 0, width, 41);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QList<QRect> buttons;
        for (QPushButton *button : bar.findChildren<QPushButton *>()) {
            if (button->isVisibleTo(&bar))
                buttons << QRect(button->mapTo(&bar, QPoint(0, 0)), button->size());
        }
        // Guards the loops below, which would pass without comparing anything if the buttons had
        // not been found or shown.
        QVERIFY(buttons.size() > 10);
        for (int i = 0; i < buttons.size(); ++i) {
            QVERIFY2(bar.rect().contains(buttons.at(i)), qPrintable(QString::number(buttons.at(i).x())));
            for (int j = i + 1; j < buttons.size(); ++j)
                QVERIFY(!buttons.at(i).intersects(buttons.at(j)));
        }
        // Snapshot follows the local recording button in the same group.
        const QRect record(bar.findChild<QWidget *>("btnRecord")->mapTo(&bar, QPoint(0, 0)), QSize(20, 20));
        // QRect::right() is left + width - 1, hence the further - 1 to count the free pixels. A
        // recording button at x = 100 and 20 px wide has right() = 119; with the snapshot at 134
        // the gap is 134 - 119 - 1 = 14.
        const int between = bar.findChild<QWidget *>("btnSnap")->mapTo(&bar, QPoint(0, 0)).x() - record.right() - 1;
        if (gap > 0)
            QCOMPARE(between, gap);
        else
            QVERIFY2(between >= 4 && between < 14, qPrintable(QString::number(between)));
    }

    // The bar stores and reports the number 5 although it has no layout for it, and the widgets
    // stay as mode 3 left them. GetMode therefore does not prove that the buttons on show belong
    // to that mode.
    void unknownModeChangesNoWidget()
    {
        QPlaybar bar;
        bar.SetMode(3);
        const QStringList before = VisibleWidgets(&bar);
        bar.SetMode(5);
        QCOMPARE(bar.GetMode(), 5);
        QCOMPARE(VisibleWidgets(&bar), before);
    }

    void permissionHidesTheFlipButton()
    {
        // The permission key is the view name followed by "_overTurn". The data row "inspection 0"
        // has the same name and mode and does show the button, so the permission alone makes the
        // difference. The table is shared, and Clear() below keeps the refusal from reaching later
        // tests.
        CPermissionManagement::Instance()->SetBtnShowPermission(QString("videoShop_overTurn"), false);
        QPlaybar bar;
        bar.SetViewName("videoShop");
        bar.SetMode(0);
        QVERIFY(!bar.findChild<QWidget *>("btnOverTurn")->isVisibleTo(&bar));
        CPermissionManagement::Instance()->Clear();
    }

    // ---- view: tool bar and selection ----

    void viewToolBarIds()
    {
        VideoManager view(nullptr, nullptr, 0);
        QSignalSpy pre(&view, &VideoManager::sgnPrePageChannels);
        QSignalSpy next(&view, &VideoManager::sgnNextPageChannels);
        QSignalSpy hide(&view, &VideoManager::sgnHideWebDlg);
        QSignalSpy closeAll(&view, &VideoManager::sgnCloseAllVideo);
        // These ids, with the unknown 99 and -1 among them, must raise none of the four signals
        // that are watched. The clicks further down then go through the bar's connection to the
        // view, and each of the four signals is expected exactly once.
        for (int id : { 1, 9, 11, 13, 14, 15, 16, 17, 23, 99, -1 })
            view.OnToolBarClicked(id);
        QCOMPARE(pre.count() + next.count() + hide.count() + closeAll.count(), 0);
        view.GetPlaybar()->findChild<QPushButton *>("btnPrePage")->click();
        view.GetPlaybar()->findChild<QPushButton *>("btnNextPage")->click();
        view.GetPlaybar()->findChild<QToolButton *>("pBtnMinSlip")->click();
        view.GetPlaybar()->findChild<QPushButton *>("btnCloseAll")->click();
        QCOMPARE(pre.count(), 1);
        QCOMPARE(next.count(), 1);
        QCOMPARE(hide.count(), 1);
        QCOMPARE(closeAll.count(), 1);
    }

    // The view decides what its bar gets. Module 7 turns a requested 3 into 7, and a view put into
    // remote door mode leaves its bar at 0. Callers therefore can't take the mode they asked for
    // as the bar's mode.
    void viewModeFollowsItsModule()
    {
        VideoManager plain(nullptr, nullptr, 0);
        plain.SetMode(3);
        QCOMPARE(plain.GetPlaybar()->GetMode(), 3);
        VideoManager pos(nullptr, nullptr, 7);
        pos.SetMode(3);
        QCOMPARE(pos.GetPlaybar()->GetMode(), 7);
        VideoManager door(nullptr, nullptr, 0);
        door.SetRemoteDoorMode();
        door.SetMode(3);
        QCOMPARE(door.GetPlaybar()->GetMode(), 0);
    }

    void activationHidesPageDialogsFirst()
    {
        VideoManager view(nullptr, nullptr, 0);
        view.CreatePlayWnds(4, false);
        view.SetSplit(4, true);
        // One list shared by the three handlers, because separate spies would give counts but not
        // the order between different signals. The page's dialogs have to be hidden before the
        // press and the selection are announced.
        QStringList order;
        connect(&view, &VideoManager::sgnHideWebDlg, [&] { order << "hide"; });
        connect(&view, &VideoManager::sgnPlayWndMousePress, [&](int pane) { order << QString("press %1").arg(pane); });
        connect(&view, &VideoManager::sgnPlayWndSeclect, [&](int pane) { order << QString("select %1").arg(pane); });
        PlayWnd *pane = view.GetPlayWnd(2);
        emit pane->sgnChildActive(pane, SmartWnd_Press);
        QCOMPARE(order, QStringList({ "hide", "press 2", "select 2" }));
        QCOMPARE(view.GetActiveWnd(), 2);
        // An activation without a pane is ignored, so the list stays at its three entries.
        emit pane->sgnChildActive(nullptr, SmartWnd_Press);
        QCOMPARE(order.size(), 3);
    }

    // The view is 800 wide, so a pane in the two-by-two grid is a little under 400 and a filling
    // one close to 800; the limits 420 and 700 leave room for gaps. The press comes first to make
    // pane 1 active, and it must still be active after both switches. The other panes are hidden
    // while one fills the area.
    void doubleClickFillsTheAreaAndBack()
    {
        VideoManager view(nullptr, nullptr, 1);
        view.resize(800, 600);
        view.CreatePlayWnds(4, false);
        view.SetSplit(4, true);
        PlayWnd *pane = view.GetPlayWnd(1);
        emit pane->sgnChildActive(pane, SmartWnd_Press);
        emit pane->sgnChildActive(pane, SmartWnd_DoubleClick);
        QCOMPARE(view.IsGridMode(), 0);
        QVERIFY(pane->width() > 700);
        QVERIFY(!view.GetPlayWnd(0)->isVisibleTo(&view));
        emit pane->sgnChildActive(pane, SmartWnd_DoubleClick);
        QCOMPARE(view.IsGridMode(), 1);
        QVERIFY(pane->width() < 420);
        QCOMPARE(view.GetActiveWnd(), 1);
    }

    // The panes listed get a player in state 0, and such panes are preferred. With idle panes 0
    // and 3, the move from 1 skips 2 and lands on 3, and from 3 it wraps round to 0 instead of
    // staying on itself. With no idle pane the selection goes to the next index, 1 to 2, and stops
    // at the last without wrapping. A pane without a player does not count as idle.
    void selectNextPane_data()
    {
        QTest::addColumn<QList<int>>("idlePanes");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("active");
        QTest::newRow("none idle, next") << QList<int>() << 1 << 2;
        QTest::newRow("none idle, last stays") << QList<int>() << 3 << 3;
        QTest::newRow("skips to idle") << QList<int> { 0, 3 } << 1 << 3;
        QTest::newRow("wraps to idle") << QList<int> { 0, 3 } << 3 << 0;
    }

    void selectNextPane()
    {
        QFETCH(QList<int>, idlePanes);
        QFETCH(int, from);
        QFETCH(int, active);
        Fluxar::sim::Reset();
        Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
        library->InitApi("", 0, "", false);
        {
            // The inner block ends the view's life before the library is reset after it, so the
            // view can't be left holding a library that has been reset beneath it.
            VideoManager view(nullptr, nullptr, 1);
            view.SetMediaLibrary(library, 0);
            view.CreatePlayWnds(4, false);
            view.SetSplit(4, true);
            for (int pane : idlePanes) {
                PlayWndInfo info = view.GetPlayWndInfo(pane);
                // The record is taken out, given its player and written back; setting the pointer
                // in the local copy alone would leave the pane without one.
                info.pVideoPlay = view.CreateVideoPlay(view.GetPlayWnd(pane)->GetHwnd(), 0);
                QCOMPARE(info.pVideoPlay->GetVideoState(), 0);
                view.SetPlayWndInfo(pane, info);
            }
            view.SetActiveWnd(from, false);
            view.SelectNextPane(from, true);
            QCOMPARE(view.GetActiveWnd(), active);
            view.ReleaseMediaLibrary(); // destroys the panes' players
        }
        Fluxar::sim::Reset();
    }

    void ptzOfferRule_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("accessSource");
        QTest::addColumn<int>("playKind");
        QTest::addColumn<QString>("ability");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("disabled");
        // The rows spell out the rule. Playback (kind 1) refuses and also disables, even for
        // access source 3. Otherwise sources 2 and 3 are offered whatever the ability or the
        // module. For the rest it takes a live pane (kind 0), module 0 or 14, and an ability text
        // containing "PT" in capitals: "Audio,PTZ" and "PT" pass, "ptz" does not.
        QTest::newRow("access 3, no ability") << 5 << 3 << 0 << "" << true << false;
        QTest::newRow("access 2") << 5 << 2 << 3 << "" << true << false;
        QTest::newRow("playback never") << 0 << 3 << 1 << "PTZ" << false << true;
        QTest::newRow("live PTZ module 0") << 0 << 0 << 0 << "Audio,PTZ" << true << false;
        QTest::newRow("live PTZ module 14") << 14 << 0 << 0 << "PT" << true << false;
        QTest::newRow("live PTZ other module") << 5 << 0 << 0 << "PTZ" << false << false;
        QTest::newRow("case-sensitive") << 0 << 0 << 0 << "ptz" << false << false;
        QTest::newRow("nothing playing") << 0 << 0 << 3 << "PTZ" << false << false;
    }

    void ptzOfferRule()
    {
        QFETCH(int, module);
        QFETCH(int, accessSource);
        QFETCH(int, playKind);
        QFETCH(QString, ability);
        QFETCH(bool, offered);
        QFETCH(bool, disabled);
        VideoManager view(nullptr, nullptr, module);
        PlayWndInfo info;
        info.accessSource = accessSource;
        info.playKind = playKind;
        info.chnAbility = ability;
        view.SetPlayWndInfo(0, info);
        QSignalSpy show(&view, &VideoManager::sgnPtzControShow);
        QSignalSpy disable(&view, &VideoManager::sgnSetPtzDisabled);
        view.NotifyWndSelected(0, false);
        // A selection first withdraws the offer and then decides it for the new pane, so the first
        // signal must be false even where the last is true. A listener sees the controls go before
        // they come back.
        QCOMPARE(show.first().at(0).toBool(), false);
        QCOMPARE(show.last().at(0).toBool(), offered);
        QCOMPARE(disable.last().at(0).toBool(), disabled);
    }

    void ptzStep_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("status");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("duration");
        // x grows to the right and y upwards, and the size of the step is the third argument of
        // For, 5 in this test. Code 5 is down-left and so gives -5 and -5. Status 2 stops: zero
        // movement and a duration of "100", whatever the code.
        QTest::newRow("up-right") << 6 << 0 << 5.0 << 5.0 << "600000";
        QTest::newRow("up") << 0 << 1 << 0.0 << 5.0 << "600000";
        QTest::newRow("down-left") << 5 << 0 << -5.0 << -5.0 << "600000";
        QTest::newRow("right") << 3 << 0 << 5.0 << 0.0 << "600000";
        QTest::newRow("stop") << 6 << 2 << 0.0 << 0.0 << "100";
        // Codes outside the known directions, above or below, must give no movement and not index
        // past a table. The duration still depends on the status alone, so it stays at "600000".
        QTest::newRow("unknown code") << 8 << 0 << 0.0 << 0.0 << "600000";
        QTest::newRow("negative code") << -1 << 0 << 0.0 << 0.0 << "600000";
    }

    void ptzStep()
    {
        QFETCH(int, cmd);
        QFETCH(int, status);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QString, duration);
        const PtzStep step = PtzStep::For(cmd, status, 5);
        QCOMPARE(step.x, x);
        QCOMPARE(step.y, y);
        QCOMPARE(step.duration, duration);
    }

    void ptzStepNeedsAPlayingPane()
    {
        Fluxar::sim::Reset();
        Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
        library->InitApi("", 0, "", false);
        {
            VideoManager view(nullptr, nullptr, 0);
            view.SetMediaLibrary(library, 0);
            view.CreatePlayWnds(1, false);
            view.SetSplit(1, true);
            // Emptied after the set-up, so that the journal holds just what the two button presses
            // cause. Neither a pane without a player nor one whose player is idle may lead to a
            // control call into the library.
            vbl::sim::ClearJournal();
            view.OnPtzBtnClick(6, 0, 5); // no player
            PlayWndInfo info = view.GetPlayWndInfo(0);
            info.pVideoPlay = view.CreateVideoPlay(view.GetPlayWnd(0)->GetHwnd(), 0);
            view.SetPlayWndInfo(0, info);
            view.OnPtzBtnClick(6, 0, 5); // idle player
            QVERIFY(vbl::sim::JournalCalls("Fluxar::PtzControlDll::").empty());
            view.ReleaseMediaLibrary();
        }
        Fluxar::sim::Reset();
    }

    // Moving the active pane repaints the two borders, not the view: a view marked dirty whole
    // would be painted again by each pane repainted after it.
    void activeBorderMoveRepaintsOnlyTheBorders()
    {
        HostedView shown(QRect(0, 0, 600, 420));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        VideoManager &view = shown.view;
        view.SetActiveWnd(0, false);
        // Lets the paints of the first exposure and of the first activation be delivered before
        // the filter is installed. Otherwise they would count towards the region and make it cover
        // the whole view.
        QTest::qWait(20);
        PaintedRegion painted(&view);
        view.SetActiveWnd(1, false);
        QTRY_VERIFY(!painted.region.isEmpty());
        const QRect last = view.GetPlayWnd(3)->geometry();
        // Pane 1 gains the border and pane 0 loses it, so both must be repainted. The point lies
        // one pixel above the pane's top edge, where the line runs, and 10 px along to keep clear
        // of the corner.
        QVERIFY(painted.region.contains(view.GetPlayWnd(1)->geometry().topLeft() + QPoint(10, -1)));
        QVERIFY(painted.region.contains(view.GetPlayWnd(0)->geometry().topLeft() + QPoint(10, -1)));
        // The border of a pane that was never active, and the tool bar, are left alone.
        QVERIFY(!painted.region.contains(QPoint(last.left() - 1, last.bottom() - 10)));
        QVERIFY(!painted.region.contains(view.GetPlaybar()->geometry().center()));
    }

    // A store list opens pane after pane while the GUI thread is taken: the players start without
    // a pane being painted in between, and each opened pane is painted once the thread is free.
    void storeListPaintsThePanesAfterTheCall()
    {
        fluxartest::ClipFolder clips;
        QVERIFY(clips.SolidClip("store.mp4", "green", 30));
        clips.WriteFile("Devices.json", R"({"devices":[{"deviceId":"SHOP","channels":[
            {"channel":0,"live":"store.mp4"},{"channel":1,"live":"store.mp4"},
            {"channel":2,"live":"store.mp4"},{"channel":3,"live":"store.mp4"}]}]})");
        Fluxar::sim::Reset();
        Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap(clips.File("Devices.json").c_str());
        library->InitApi("", 0, "", false);
        {
            HostedView shown(QRect(0, 0, 600, 420));
            QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
            VideoManager &view = shown.view;
            view.SetMediaLibrary(library, 0);
            view.Set64BitOs(true);
            // A wndID of -1 leaves the choice of pane to the view. With pane 0 active at the
            // start, channel n has to end up in pane n, which the loop after the second call
            // checks.
            QJsonArray channels;
            for (int channel = 0; channel < 4; ++channel)
                channels.append(QJsonObject { { "wndID", -1 }, { "deviceID", "SHOP" }, { "channelID", channel } });
            const QJsonObject list { { "isStore", true }, { "channels", channels } };
            // Panes that have played before, as a user's are.
            view.SetActiveWnd(0, false);
            QCOMPARE(view.openStoreVideoChannelList(list), 0);
            view.CloseAllVideo(QString());
            view.SetActiveWnd(0, false);
            // Runs the event loop so that repaints left over from the first opening and closing
            // are done before the counts are taken. Without it they could be taken for paints of
            // the second opening.
            QTest::qWait(20);

            QList<int> before;
            for (int pane = 0; pane < 4; ++pane)
                before << view.GetPlayWnd(pane)->Surface()->PaintCount();
            PaintedRegion viewPainted(&view);
            QCOMPARE(view.openStoreVideoChannelList(list), 0);
            for (int pane = 0; pane < 4; ++pane) {
                QCOMPARE(view.GetPlayWndInfo(pane).channel, pane);
                QVERIFY(view.GetPlayWndInfo(pane).pVideoPlay);
                QCOMPARE(view.GetPlayWnd(pane)->Surface()->PaintCount(), before[pane]);
            }
            // No event loop runs between the call and this point, so queued updates have not been
            // delivered yet. A direct repaint() inside the call would have been, and would show
            // here or in the pane counts above.
            QVERIFY(viewPainted.region.isEmpty());
            // Each pane is painted once the GUI thread is free, unless its stream has begun to play
            // first: the player then draws the pane, whose own painting stops (the repaint is a
            // posted event of low priority, and the stream's start can come before it).
            for (int pane = 0; pane < 4; ++pane) {
                PlayWnd *wnd = view.GetPlayWnd(pane);
                QTRY_VERIFY2(wnd->Surface()->PaintCount() > before[pane]
                        || (wnd->VideoState() == 0 && !wnd->Surface()->updatesEnabled()),
                    qPrintable(QStringLiteral("pane %1: painted %2 times, state %3")
                                   .arg(pane)
                                   .arg(wnd->Surface()->PaintCount() - before[pane])
                                   .arg(wnd->VideoState())));
            }
            view.ReleaseMediaLibrary();
        }
        Fluxar::sim::Reset();
    }

    void activeBorderInTheEditionColour()
    {
        VideoManager view(nullptr, nullptr, 1);
        view.resize(400, 340);
        view.CreatePlayWnds(4, false);
        view.SetSplit(4, true);
        view.SetActiveWnd(3, false);
        // grab() renders the view without showing it. pixelColor takes image pixels, which match
        // widget coordinates at a device pixel ratio of 1.
        const QImage image = view.grab().toImage();
        const QRegion border = view.BorderRegion(3);
        const QRect outer = border.boundingRect();
        // The line lies one pixel outside the pane, inside the region.
        const QPoint onLine = view.GetPlayWnd(3)->geometry().topLeft() + QPoint(10, -1);
        QVERIFY(border.contains(onLine));
        QVERIFY(outer.contains(view.GetPlayWnd(3)->geometry()));
        QCOMPARE(image.pixelColor(onLine), VideoManager::BorderColour("NimbrelBase"));
        QCOMPARE(image.pixelColor(view.GetPlayWnd(0)->geometry().topLeft() + QPoint(10, -1)), QColor(32, 34, 39));
        // An index that stands for no pane gives the whole view, so a repaint for "no pane" covers
        // everything.
        QCOMPARE(view.BorderRegion(-1), QRegion(view.rect()));
    }

    void fullScreenUsesTheWholeAreaAndComesBack_data()
    {
        QTest::addColumn<bool>("screenSized");
        QTest::newRow("smaller than the screen") << false;
        // Full screen changes no size here: the bar and the panes must follow all the same.
        QTest::newRow("as large as the screen") << true;
    }

    void fullScreenUsesTheWholeAreaAndComesBack()
    {
        QFETCH(bool, screenSized);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect place = screenSized ? QRect(QPoint(0, 0), screen.size()) : QRect(20, 10, 600, 420);
        HostedView shown(place, screenSized ? screen.size() : QSize(700, 500));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        VideoManager &view = shown.view;
        view.SetActiveWnd(3, false);
        // Reads the pane's geometry and grabs the view afresh at each call, so the same check
        // holds before, during and after full screen. It asks for both the pixel and the region: a
        // correct picture with a stale region would leave old lines behind at the next change of
        // pane.
        const auto borderOnPane = [&view](int pane) {
            // The line lies one pixel outside the pane, in the gap; the repaint region covers it.
            const QPoint onLine = view.GetPlayWnd(pane)->geometry().topLeft() + QPoint(10, -1);
            return view.BorderRegion(pane).contains(onLine)
                && view.grab().toImage().pixelColor(onLine) == VideoManager::BorderColour("NimbrelBase");
        };
        QVERIFY(borderOnPane(3));

        // 5 is the id btnSrceen reports, so this takes the same way as a click on the bar. The
        // window system applies the new state later, hence the polling checks after it.
        view.OnToolBarClicked(5);
        QTRY_VERIFY(view.isFullScreen());
        QVERIFY(!view.IsPlaybarVisible());
        QTRY_VERIFY(view.GetPlaybar()->isHidden());
        // The panes take the bar's strip too, and the border of a lower pane follows them.
        QTRY_VERIFY(view.GetPlayWnd(3)->geometry().bottom() > view.height() - 10);
        QVERIFY(borderOnPane(3));

        QTest::keyClick(&view, Qt::Key_Escape);
        QTRY_VERIFY(!view.isFullScreen());
        QVERIFY(view.IsPlaybarVisible());
        // The geometry is relative to the host again, 20, 10 and 600 x 420 in the first row, so
        // the view must return to its old parent as well as its old size.
        QCOMPARE(view.geometry(), place);
        QTRY_VERIFY(view.GetPlaybar()->isVisible());
        QVERIFY(borderOnPane(3));
    }

    void aspectMenuSetsEveryPaneAndTheButton()
    {
        HostedView shown(QRect(0, 0, 700, 500));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        VideoManager &view = shown.view;
        QPushButton *button = view.GetPlaybar()->findChild<QPushButton *>("btnResolution");
        const QString fill = button->text();
        // Answers the menu the view opens: its entries, where it stands, then the given key presses.
        QStringList entries;
        QRect opened;
        // Has to be called before the menu is opened. OnToolBarClicked returns after the menu has
        // closed, so the keys come from a zero timer that fires inside the menu's own event loop.
        // The key arguments are captured by value, because this call has ended by then; entries
        // and opened outlive it and are captured by reference.
        const auto answer = [&](QList<int> downs, Qt::Key last) {
            QTimer::singleShot(0, [&entries, &opened, downs, last] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                entries.clear();
                for (QAction *action : menu->actions())
                    entries << action->text();
                opened = menu->geometry();
                // The number of elements in downs counts, not their values: {0, 0, 0} means three
                // presses of Down. The menu opens with no entry marked, so three presses reach the
                // third, "4:3".
                for (int i = 0; i < downs.size(); ++i)
                    QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, last);
            });
        };
        const auto paneSurfaces = [&view]() {
            QList<QSize> sizes;
            for (int pane = 0; pane < 4; ++pane)
                sizes << view.GetPlayWnd(pane)->GetVideoSize();
            return sizes;
        };
        const QList<QSize> filled = paneSurfaces();

        // Closed without a choice: nothing changes.
        answer({}, Qt::Key_Escape);
        view.OnToolBarClicked(18);
        QCOMPARE(entries, QStringList({ "full", "1:1", "4:3", "3:4", "5:4", "4:5", "16:9", "9:16" }));
        // Its bottom edge on the bar, at the aspect button.
        QCOMPARE(opened.bottom() + 1, button->mapToGlobal(QPoint(0, 0)).y());
        QCOMPARE(button->text(), fill);
        QCOMPARE(paneSurfaces(), filled);

        // "4:3", the third entry: every pane is fitted to it and the button says so.
        answer({ 0, 0, 0 }, Qt::Key_Return);
        view.OnToolBarClicked(18);
        QCOMPARE(button->text(), QString("4:3"));
        for (int pane = 0; pane < 4; ++pane) {
            const QSize surface = view.GetPlayWnd(pane)->GetVideoSize();
            // Exact 4:3 gives zero, as 320 x 240 does: 960 - 960. The limit leaves room for
            // rounding to whole pixels: 318 x 240 gives 954 - 960, a difference of 6, and passes,
            // while 317 x 240 gives 9 and fails.
            QVERIFY2(qAbs(surface.width() * 3 - surface.height() * 4) < 8, qPrintable(QString::number(pane)));
        }
        // "full" fills the panes again.
        answer({ 0 }, Qt::Key_Return);
        view.OnToolBarClicked(18);
        QCOMPARE(button->text(), QString("full"));
        QCOMPARE(paneSurfaces(), filled);
    }

    void overlaysFollowTheWindowAndTheShadeCoversTheParent()
    {
        QWidget host;
        host.setGeometry(100, 80, 700, 500);
        // An extra widget between window and view, so that the test can move an ancestor that is
        // neither the view's own window nor the view. The view receives no move event of its own
        // when that happens.
        auto *inner = new QWidget(&host);
        inner->setGeometry(30, 20, 660, 470);
        VideoManager view(inner, nullptr, 1);
        view.CreatePlayWnds(4, false);
        view.SetSplit(4, true);
        view.SetWndGeometry(10, 10, 600, 420);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        PlayWnd *pane = view.GetPlayWnd(1);
        pane->ShowPlayButton(true);
        QVERIFY(pane->PlayButton()->isVisible());
        // The play button's position is compared in screen coordinates, so it does not follow its
        // pane the way a child widget would and must be moved along with it.
        const auto buttonAt = [pane]() { return pane->mapToGlobal(VideoGeometry::PlayButtonPos(pane->size())); };
        QCOMPARE(pane->PlayButton()->pos(), buttonAt());

        // The window moves, and the widget between it and the view: the button stays on its pane.
        const QPoint before = pane->mapToGlobal(QPoint(0, 0));
        host.move(host.pos() + QPoint(60, 40));
        // Moving a window may take effect later and is polled for. The move of the inner widget
        // below applies at once, so the button has to be right immediately after it.
        QTRY_COMPARE(pane->mapToGlobal(QPoint(0, 0)), before + QPoint(60, 40));
        QCOMPARE(pane->PlayButton()->pos(), buttonAt());
        inner->move(40, 25);
        QCOMPARE(pane->PlayButton()->pos(), buttonAt());

        // The shade layer over the page area: the parent's size at the parent's place on the screen.
        auto *shade = view.findChild<QShadowWidget *>();
        QVERIFY(shade);
        // The shade takes its size from the parent, 660 x 470, and not from the 500 x 400 given to
        // the view here. After the parent shrinks, the next SetWndGeometry call is followed by a
        // shade of 600 x 450.
        view.SetWndGeometry(10, 10, 500, 400);
        QCOMPARE(shade->size(), inner->size());
        QCOMPARE(shade->pos(), inner->mapToGlobal(QPoint(0, 0)));
        inner->resize(600, 450);
        view.SetWndGeometry(0, 0, 520, 410);
        QCOMPARE(shade->size(), QSize(600, 450));
        host.move(host.pos() - QPoint(30, 20));
        QTRY_COMPARE(shade->pos(), inner->mapToGlobal(QPoint(0, 0)));
    }

    void smallOperationsOfTheView_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("kind");
        // Platform 2 is reported as 4 when the brand is "general" or empty, while another brand
        // keeps the 2.
        QTest::newRow("general") << "general" << 2 << 4;
        QTest::newRow("no brand") << "" << 2 << 4;
        QTest::newRow("branded") << "brandX" << 2 << 2;
    }

    void smallOperationsOfTheView()
    {
        QFETCH(QString, brand);
        QFETCH(int, platform);
        QFETCH(int, kind);
        VideoManager view(nullptr, nullptr, 0);
        QCOMPARE(view.GetCurrentPlatformKind(), 0); // no record yet
        view.CreatePlayWnds(4, false);
        view.SetSplit(4, true);
        PlayWndInfo info = view.GetPlayWndInfo(0);
        info.brand = brand;
        info.platForm = platform;
        view.SetPlayWndInfo(0, info);
        QCOMPARE(view.GetCurrentPlatformKind(), kind);
        // Pane 70 does not exist here. The query must answer 0 as for a pane that has nothing
        // opened, and not read beyond the records.
        QCOMPARE(view.GetPreOpenVideoState(0), 0);
        QCOMPARE(view.GetPreOpenVideoState(70), 0);
        QCOMPARE(view.GetInstantReplayTime(), 30);
        // The panes' point-of-sale signal and the encoding-change notice reach their slots (a
        // disconnect succeeds only where a connection was made).
        QVERIFY(QObject::disconnect(view.GetPlayWnd(2), SIGNAL(sgnPosCurrentWndID(int, QString)), &view,
            SLOT(onSoltPosCurrentWndID(int, QString))));
        QVERIFY(EncodingChangeSlot::Connected(view));

        // The door view's back bar on pane 0.
        view.ShowPaneOverlay(true);
        QCOMPARE(view.GetPlayWnd(0)->Kind(), 9);
        QVERIFY(view.GetPlayWnd(0)->ToolBar()->isVisible());
        view.ShowPaneOverlay(false);
        QVERIFY(view.GetPlayWnd(0)->ToolBar()->isHidden());
    }

    void doorViewTurnsToPortrait()
    {
        CRemoteDoorPreviewWnd preview(nullptr, nullptr);
        preview.resize(640, 400);
        preview.ResetVideoManager();
        VideoManager *view = preview.GetVideoManager();
        auto *bar = qobject_cast<QRemoteDoorPlayBar *>(view->GetRemoteDoorBar());
        view->SetAspect916();
        const QSize surface = view->GetPlayWnd(0)->GetVideoSize();
        QVERIFY(surface.height() > surface.width());
        // Exact 9:16 gives zero, as 225 x 400 does: 3600 - 3600. One pixel too few in height, 225
        // x 399, gives 9 and passes; one in width, 224 x 400, gives 16 and fails.
        QVERIFY(qAbs(surface.width() * 16 - surface.height() * 9) < 16);
        QCOMPARE(bar->findChild<QPushButton *>("btnResolution")->text(), QString("9:16"));
        preview.ClosePreview();
    }

    // ---- the view's split table ----

    void viewKeepsTheSplitTableItWasBuiltFor()
    {
        WndSplitStore *store = WndSplitStore::Instance();
        // Copies, not pointers, since SetVideoSplit and SetRecordSplit replace what entry 13
        // holds. They are written back at the end because the store is shared and the next test
        // relies on entry 13 and its neighbours.
        const WndSplitInfo savedVideo = *store->GetVideoSplit(13);
        const WndSplitInfo savedRecord = *store->GetRecordSplit(13);
        // Different sizes on purpose, so the pane count tells which table a view reads: 9 for the
        // video table, 25 for the record table.
        store->SetVideoSplit(splittest::Grid(3, 3), 13);
        store->SetRecordSplit(splittest::Grid(5, 5), 13);

        // Built as a live view, later numbered as another module: view and dialog keep the first table.
        VideoManager face(nullptr, nullptr, 0);
        // Module 4 chooses the record table when it is given to the constructor, as the second
        // view shows. Given later it changes the module number alone, so this view must still lay
        // out 9 panes and its split dialog must edit the same table.
        face.SetModuleType(4);
        QCOMPARE(face.GetSplitTable(), 0);
        QCOMPARE(face.GetSplitCount(13), 9);
        face.ApplySplit(13, false);
        QCOMPARE(face.GetPaneCount(), 9);
        QCOMPARE(face.GetCustomSplitDlg()->GetModule(), face.GetSplitTable());

        VideoManager record(nullptr, nullptr, 4);
        QCOMPARE(record.GetSplitCount(13), 25);
        store->SetVideoSplit(savedVideo, 13);
        store->SetRecordSplit(savedRecord, 13);
    }

    void growSplitFindsTheFirstLargeEnoughEntry()
    {
        VideoManager view(nullptr, nullptr, 0);
        // As many panes as the largest split may need, so that growing it is not held back by
        // missing panes.
        view.CreatePlayWnds(64, false);
        view.SetCustomSplit(2, true); // entry 13: 4 panes
        QCOMPARE(view.GetPaneCount(), 4);
        view.GrowSplitFor(5, 13); // 9 - 4 >= 5 at entry 16
        QCOMPARE(view.GetPlaybar()->GetSplitValue(), 4);
        QCOMPARE(view.GetPaneCount(), 9);
        // No entry has room for 1000 more panes, so the search ends at the last one: entry 23,
        // which is slider position 11. In the case before, entry 16 is position 16 - 12 = 4.
        view.GrowSplitFor(1000, 12);
        QCOMPARE(view.GetPlaybar()->GetSplitValue(), 11);
    }

    // ---- alarm views and the door-station bar ----

    void alarmShapedViewDrivesItsOwnBar()
    {
        AlarmShapedView view(nullptr);
        QVERIFY(!view.GetPlaybar());
        // Two panes under a split of four: closing all must go through the panes that exist, so
        // the list reads 0, 1 and does not run on to 3.
        view.CreatePlayWnds(2, false);
        view.SetSplit(4, true);
        view.SetMode(3);
        QCOMPARE(view.bar->GetMode(), 3);
        view.bar->findChild<QPushButton *>("btnCloseAll")->click();
        QCOMPARE(view.closed, QList<int>({ 0, 1 }));
        // The pane menu's close acts on the active pane.
        emit view.GetPlayWnd(1)->sgnActionCliked(Video_Menu_CloseVideo);
        // The signal came from pane 1, yet pane 0 is added, as nothing has made pane 1 active.
        QCOMPARE(view.closed, QList<int>({ 0, 1, 0 }));
        PlayWnd *pane = view.GetPlayWnd(1);
        emit pane->sgnChildActive(pane, SmartWnd_DoubleClick);
        QCOMPARE(view.activations, QList<int>({ int(SmartWnd_DoubleClick) }));
        QCOMPARE(view.IsGridMode(), 0);
        // The slider value goes out through sgnSlipChanged as 1 + 12 = 13 and reaches the view's
        // OnSlipChanged, so this also proves the connection made in the constructor.
        view.bar->SetSplitValue(1); // entry 13
        QCOMPARE(view.GetSplitEntry(), 13);
    }

    void doorBarReportsItsButtonsAndTakesThePaneState()
    {
        CRemoteDoorPreviewWnd preview(nullptr, nullptr);
        preview.resize(640, 400);
        preview.ResetVideoManager();
        VideoManager *view = preview.GetVideoManager();
        QVERIFY(view && view->GetViewMode() == 9);
        auto *bar = qobject_cast<QRemoteDoorPlayBar *>(view->GetRemoteDoorBar());
        QVERIFY(bar);
        QSignalSpy clicked(bar, &QRemoteDoorPlayBar::sgnButtonClicked);
        // The door bar numbers its buttons in its own way: btnAudio is 0 here and 2 on the
        // ordinary tool bar, so the ids of the two bars must not go to the same handler. The rows
        // stand in id order, which lets the loop below match the n-th signal with the n-th row.
        const QList<QPair<QString, int>> ids
            = { { "btnAudio", 0 }, { "btnTalk", 1 }, { "btnStream", 2 }, { "btnSnap", 3 }, { "btnResolution", 4 } };
        for (const auto &row : ids) {
            if (row.second != 4) // 4 opens the aspect menu
                bar->findChild<QPushButton *>(row.first)->click();
        }
        QCOMPARE(clicked.count(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(clicked.at(i).at(0).toInt(), ids.at(i).second);

        bar->SetButtonsEnabled(0);
        QVERIFY(!bar->findChild<QPushButton *>("btnAudio")->isEnabled());
        QVERIFY(!bar->findChild<QPushButton *>("btnSnap")->isEnabled());
        QVERIFY(bar->findChild<QPushButton *>("btnResolution")->isEnabled());
        // Neither 0 nor 7 is a state in which a snapshot can be taken. The aspect button is
        // checked to stay usable at 0, since it does not need a picture.
        bar->SetButtonsEnabled(7);
        QVERIFY(!bar->findChild<QPushButton *>("btnSnap")->isEnabled());

        PlayWndInfo info = view->GetPlayWndInfo(0);
        info.soundOpen = true;
        view->SetPlayWndInfo(0, info);
        // Announces the pane after its record has been written, so that the door bar is updated
        // from the new values. The tip then offers to close the sound, as on the ordinary bar.
        view->NotifyWndSelected(0, false);
        QCOMPARE(bar->findChild<QPushButton *>("btnAudio")->toolTip(), QString("关闭声音"));
        preview.ClosePreview();
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
};

QTEST_MAIN(TestViewToolbar)
#include "test_view_toolbar.moc"
