/*
 * Drives a camera control panel, the dock that hosts it, its account dialog and its search box
 * with synthetic Qt events, against a simulated camera library. One camera stand runs for the
 * whole test and supplies the library and the view that the docks and panels are bound to. Cases
 * judge the outcome from the library's call journal, from the list of message boxes shown and from
 * the signals emitted. Journal and boxes outlive a single case, so they are emptied before each
 * one. Commands travel to the device on worker threads, so an expected call is awaited with a QTRY
 * macro, and an unwanted one is often given a fixed pause in which to appear.
 */
#include "PtzCameraStand.h"
#include "PtzCtrl/DevInfoDlg.h"
#include "PtzCtrl/NewPtzCtrl/CPtzCtrlManager.h"
#include "PtzCtrl/QPtzControlEx2.h"
#include "PtzCtrl/QPtzCtrlManager.h"
#include "PtzCtrl/SearchBox.h"
#include "SyntheticMouse.h"
#include "TempProgramFolder.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPtzWnd.h"
#include "VideoWnd/VideoManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGlobal.h"
#include "vbl/CallJournal.h"
#include "vbl/DPrintLog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char kDevice[] = "DOME";
// The value holds a double quote and a backslash, so it also exercises the places that pass it on
// as text. It contains the word that refusedAccountIsAskedForAndUsed searches the log for; a new
// value must keep that word or the check proves nothing.
const char kPassword[] = "new \"secret\\2";
// The trailing blank is part of the text, and the comparisons through BoxTexts are exact.
const char kCruising[] = "Is currently cruising, please stop cruising first! ";

// Counts calls by their full name in the journal, so the number is relative to the last
// ClearJournal, which init() runs before each case.
int Calls(const char *name) { return int(vbl::sim::CallCount(name)); }

// Without a recorded call the result is a null string, which differs from any expected text. A
// "not equal" check on it therefore needs a call count checked first.
QString LastArgs(const char *name)
{
    vbl::sim::JournalEntry entry;
    return vbl::sim::LastCall(name, &entry) ? QString::fromStdString(entry.args) : QString();
}

// Folds each box into one string so that a whole sequence can be compared at once: title Notice,
// text T and buttons 1024 give "Notice|T|1024". The buttons appear as their decimal value.
QStringList BoxTexts()
{
    QStringList texts;
    for (const VogGUI::sim::ShownBox &box : VogGUI::sim::ShownBoxes())
        texts << QString("%1|%2|%3").arg(box.title, box.text).arg(box.buttons);
    return texts;
}

// Sends one mouse event straight to the widget. sendEvent runs the handlers before it returns, and
// the widget need not be shown, so cases can work on panels that never reach the screen.
void Press(QWidget *widget, QEvent::Type type)
{
    // A mouse event carries the button that caused it and, separately, the buttons held
    // afterwards. After a release nothing is held, hence NoButton in the second place.
    QMouseEvent event(type, QPointF(5, 5), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
// Press and release follow each other without a turn of the event loop, so anything the press has
// queued is still pending when the release arrives.
void Click(QWidget *widget)
{
    Press(widget, QEvent::MouseButtonPress);
    Press(widget, QEvent::MouseButtonRelease);
}

// Only a key press is sent, and it carries no text. It triggers key handling such as Return but
// cannot type into a field.
void Key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Each case builds its own panel or dock, while the stand, its library and its view are shared.
// Whatever a case changes there, such as the active pane or a scripted device answer, must be put
// back before it ends.
class TestPtzPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // No case in this file queues an answer of its own, so each box provoked here is answered
        // with this value instead of waiting for a user.
        VogGUI::sim::SetDefaultMessageBoxAnswer(1024);
        // On failure QVERIFY returns from this function, so the two pointers below are fetched
        // only from a stand that has started.
        QVERIFY(m_stand.Start(kDevice, "admin", kPassword, nullptr, 4));
        m_library = m_stand.Library();
        m_view = m_stand.View();
    }

    void cleanupTestCase() { m_stand.Stop(); }

    void init()
    {
        VogGUI::sim::ClearShownBoxes();
        vbl::sim::ClearJournal();
        // Port and login are kept by the library across cases. Without these two resets a login
        // made by one case could stand in for the one that the next case expects to see.
        m_library->ClearAllDevP2pPort();
        m_library->ClearDevLoginInfo(kDevice);
        // The two resets are library calls and land in the journal themselves;
        // logoutAndReleaseReachTheLibrary counts exactly these names and would otherwise start
        // from one instead of zero.
        vbl::sim::ClearJournal();
    }

    // ---- the panel's buttons and looks ----

    void pressedFlagGivesOneStartAndOneStop()
    {
        QPtzControlEx2 panel(nullptr, QString());
        QSignalSpy lens(&panel, &QPtzControlEx2::sgnPTZControl);
        QSignalSpy zoom(&panel, &QPtzControlEx2::sgnPtzVisualControl);
        auto *focus = panel.findChild<QPushButton *>("btnFocusUp");
        auto *iris = panel.findChild<QPushButton *>("btnApertureDown");
        // One pressed flag serves the whole panel, not one per button. The four events from here
        // on are focus press, iris press, focus release and a second focus release, and they must
        // give two signals: the start and the stop of focus.
        Press(focus, QEvent::MouseButtonPress);
        QVERIFY(panel.IsPressed());
        Press(iris, QEvent::MouseButtonPress); // a second press before the release: nothing
        Press(focus, QEvent::MouseButtonRelease);
        QVERIFY(!panel.IsPressed());
        Press(focus, QEvent::MouseButtonRelease); // a release without a press: nothing
        QCOMPARE(lens.count(), 2);
        QCOMPARE(lens.at(0).at(0).value<Quor_PTZ_ControlType>(), Quor_PTZ_ControlType(6));
        // The second argument is the stop flag: false when the button goes down, true when it
        // comes up.
        QCOMPARE(lens.at(0).at(1).toBool(), false);
        QCOMPARE(lens.at(1).at(1).toBool(), true);

        Click(panel.findChild<QPushButton *>("btnScale2"));
        QCOMPARE(zoom.count(), 2);
        // Zoom has its own signal with the arguments the other way round: first the stop flag,
        // then the command.
        QCOMPARE(zoom.at(0).at(0).toBool(), false);
        QCOMPARE(zoom.at(0).at(1).value<Quor_PTZ_ControlType>(), Quor_PTZ_ControlType(5));
        QCOMPARE(zoom.at(1).at(0).toBool(), true);
        // Still the two signals from focus, so a zoom click does not also go out on the lens
        // signal.
        QCOMPARE(lens.count(), 2);
    }

    void accessSourceHidesFocusAndIris_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("lens");
        QTest::newRow("device") << 0 << true;
        QTest::newRow("cloud") << 1 << true;
        QTest::newRow("gateway 2") << 2 << false;
        QTest::newRow("gateway 3") << 3 << false;
    }
    void accessSourceHidesFocusAndIris()
    {
        QFETCH(int, source);
        QFETCH(bool, lens);
        QPtzControlEx2 panel(nullptr, QString());
        // The last argument is the access source under test; the others are the same for all rows.
        panel.OnSetVideoInfo(3, kDevice, 1, "u", "p", "t", source);
        // isHidden() reports whether the button itself was hidden. isVisible() would be false for
        // every button here, because the panel is never shown.
        for (const char *name : { "btnFocusUp", "btnFocusDown", "btnApertureUp", "btnApertureDown" })
            QCOMPARE(panel.findChild<QPushButton *>(name)->isHidden(), !lens);
        QVERIFY(!panel.findChild<QPushButton *>("btnScale1")->isHidden());
    }

    // With the shipped skin every command button, the tabs and the add button show a picture, and
    // a pressed zoom button another one.
    void skinDrawsTheButtons()
    {
        TempProgramFolder folder;
        QVERIFY(folder.installSkin(NIMBREL_SKIN_DIR));
        const QString previousSkin = VogGUI::GetSkinVersion();
        VogGUI::SetSkinVersion("NimbrelBase");
        // The widget kit's style sheet, which the program gives the whole application.
        QFile kitCss(NIMBREL_SKIN_DIR "/DustyBlue/VogGUI/CSS/Base.css");
        QVERIFY(kitCss.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(kitCss.readAll()));
        // The skin version is set back on the next line, so the panel has to pick up its skin
        // while it is being constructed. Building it before SetSkinVersion would test the previous
        // skin.
        QPtzControlEx2 panel(nullptr, QString());
        VogGUI::SetSkinVersion(previousSkin);
        // The style sheet belongs to the application, and each QVERIFY below leaves the function
        // on failure. The guard resets the sheet on those paths too, so later cases do not inherit
        // it.
        const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        // Type 3 is one of the account types that show the add button, which the loop below
        // expects to be visible.
        panel.SetAccountType(3);
        panel.SetShow(true);
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Counts pixels that are more than half opaque and darker than gray level 160. A white or
        // transparent pixel adds nothing and an opaque black one adds 1, so a count above 10 means
        // that something dark is drawn on the widget.
        const auto inked = [](QWidget *widget) {
            const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 160 ? 1 : 0;
            return count;
        };
        for (const char *name :
            { "btnFocusUp", "btnFocusDown", "btnScale1", "btnScale2", "btnApertureUp", "btnApertureDown", "btnAdd" }) {
            auto *button = panel.findChild<QPushButton *>(name);
            QVERIFY2(button && button->isVisible() && inked(button) > 10, name);
        }
        for (const char *name : { "btnPrepoint", "btnCruise" })
            QVERIFY2(inked(panel.findChild<QRadioButton *>(name)) > 10, name);
        auto *zoom = panel.findChild<QPushButton *>("btnScale1");
        const QImage normal = zoom->grab().toImage();
        // setDown changes only the look of the button and emits neither pressed nor clicked, so no
        // command is started by this comparison.
        zoom->setDown(true);
        QVERIFY(zoom->grab().toImage() != normal);
        zoom->setDown(false);
    }

    void hintsByAccountType_data()
    {
        // The rows fall into two groups. Types 3 and 4 can add entries: their preset hint ends in
        // a comma, the add buttons show and the search box is 160 wide. Types 1 and 5 cannot, and
        // the box is 25 pixels wider, at 185.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("cruise");
        QTest::addColumn<int>("searchWidth");
        QTest::newRow("viewer") << 1 << "Preset point is empty!"
                                << "Cruise is empty" << 185;
        QTest::newRow("type 3") << 3 << "Preset point is empty,"
                                << "Cruise is empty," << 160;
        QTest::newRow("type 4") << 4 << "Preset point is empty,"
                                << "Cruise is empty," << 160;
        QTest::newRow("type 5") << 5 << "Preset point is empty!"
                                << "Cruise is empty" << 185;
    }
    void hintsByAccountType()
    {
        QFETCH(int, type);
        QFETCH(QString, preset);
        QFETCH(QString, cruise);
        QFETCH(int, searchWidth);
        QPtzControlEx2 panel(nullptr, QString());
        panel.SetAccountType(type);
        auto *label = panel.findChild<QLabel *>("label");
        QCOMPARE(label->text(), preset);
        QCOMPARE(panel.Search()->width(), searchWidth);
        // The expected width doubles as the marker for accounts that may not add: 185 stands for
        // hidden add buttons, 160 for shown ones.
        QCOMPARE(panel.findChild<QPushButton *>("btnAdd")->isHidden(), searchWidth == 185);
        QCOMPARE(panel.findChild<QPushButton *>("btnAdd1")->isHidden(), searchWidth == 185);
        Click(panel.findChild<QRadioButton *>("btnCruise")); // no rows: the empty page with its hint
        QCOMPARE(label->text(), cruise);
        QCOMPARE(panel.findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 2);
        QVERIFY(panel.findChild<QRadioButton *>("btnCruise")->isChecked());
        QVERIFY(!panel.findChild<QRadioButton *>("btnPrepoint")->isChecked());
    }

    // ---- the dock ----

    void showTypes()
    {
        QPtzCtrlManager dock;
        QSignalSpy types(&dock, &QPtzCtrlManager::sgnPtzControShowType);
        dock.show();
        dock.SetShowType(QPtzCtrl_Hide); // before InitUI: nothing at all
        QVERIFY(!dock.isHidden());
        dock.InitUI();
        QVERIFY(dock.PtzPanel() && dock.PtzBar());
        QSignalSpy more(dock.PtzPanel(), &QPtzControlEx2::sgnPtzCtrShowMore);
        // Types set from code are applied but not reported, hence the count of 0 below. Only a
        // change made through the bar or the panel emits sgnPtzControlShowType.
        for (auto type : { QPtzCtrl_Bar, QPtzCtrl_Panel, QPtzCtrl_PanelMoreFunc, QPtzCtrl_Hide })
            dock.SetShowType(type);
        QVERIFY(dock.isHidden());
        QCOMPARE(types.count(), 0);
        // The loop ended with QPtzCtrl_Hide, so the dock has to be shown again before its widgets
        // are used.
        dock.show();

        // Turns the recorded enum values into plain numbers so that the whole order of reports can
        // be compared with one list.
        auto typesSeen = [&types] {
            QList<int> seen;
            for (const QList<QVariant> &args : types)
                seen << args.at(0).value<QPtzCtrl_ShowType_e>();
            return seen;
        };
        dock.PtzBar()->findChild<QCheckBox *>("chkShow")->setChecked(true); // the bar opens the panel
        QVERIFY(!dock.PtzPanel()->isHidden());
        // The label opens the additional area and widget_2 closes it again, which accounts for the
        // two sgnPtzCtrShowMore signals.
        Click(dock.PtzPanel()->findChild<QLabel *>("labMore"));
        Click(dock.PtzPanel()->findChild<QWidget *>("widget_2"));
        QCOMPARE(more.count(), 2);
        dock.PtzBar()->findChild<QCheckBox *>("chkShow")->setChecked(false); // closes it
        QVERIFY(dock.PtzPanel()->isHidden());
        // In order: the bar's check box opens the panel (2), labMore opens the additional area
        // (3), widget_2 closes it (2), and the check box folds everything (1).
        QCOMPARE(typesSeen(), (QList<int> { 2, 3, 2, 1 }));
        QCOMPARE(more.count(), 2);

        // More opened, then the bar closes the panel: the reset reports nothing and does not reopen.
        dock.PtzBar()->findChild<QCheckBox *>("chkShow")->setChecked(true);
        Click(dock.PtzPanel()->findChild<QLabel *>("labMore"));
        // Drops the signals from opening, so that the counts below belong to the closing alone.
        more.clear();
        types.clear();
        dock.PtzBar()->findChild<QCheckBox *>("chkShow")->setChecked(false);
        QCOMPARE(more.count(), 0);
        // Closing with More open reports a single 1. A 2 before it would mean that the inner reset
        // was announced as a change of its own, and a listener would resize the dock twice.
        QCOMPARE(typesSeen(), (QList<int> { 1 }));
        QVERIFY(dock.PtzPanel()->isHidden());
        QVERIFY(!dock.PtzPanel()->findChild<QCheckBox *>("chkShow")->isChecked());
    }

    void videoInfoOnlyForTheActivePane_data()
    {
        // The active pane is window 0 with the device DOME on channel 1. Each later row departs
        // from it in exactly one value, so each part of the match is tested by itself.
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("applies");
        QTest::newRow("active pane") << 0 << kDevice << 1 << true;
        QTest::newRow("other window") << 1 << kDevice << 1 << false;
        QTest::newRow("other device") << 0 << "OTHER" << 1 << false;
        QTest::newRow("other channel") << 0 << kDevice << 2 << false;
    }
    void videoInfoOnlyForTheActivePane()
    {
        QFETCH(int, window);
        QFETCH(QString, device);
        QFETCH(int, channel);
        QFETCH(bool, applies);
        QPtzCtrlManager dock;
        dock.SetMediaLibrary(m_library);
        dock.InitUI();
        dock.SetVideoManager(m_view);
        // Emitting the dock's own signal stands in for the video side announcing a pane. The
        // results are read on the next lines without waiting, so the connected slots have to run
        // directly.
        emit dock.sgnSetVideoInfo(window, 3, device, channel, "admin", kPassword, "tok", 0);
        QCOMPARE(dock.PtzPanel()->DeviceId(), applies ? device : QString());
        // A status of -1 is what the panel holds as long as no video information has been
        // accepted.
        QCOMPARE(dock.PtzPanel()->VideoStatus(), applies ? 3 : -1);
        // The handlers keep a copy of the channel besides the panel's, and it has to be filtered
        // by the same rule; otherwise bar and panel would address different devices.
        QCOMPARE(dock.HandlerManager()->ChannelInfo().strDeviceId, applies ? device : QString());
    }

    void logoutAndReleaseReachTheLibrary()
    {
        QPtzCtrlManager bare;
        bare.ClearDeviceLogins(); // no library: nothing
        bare.ReleaseMediaLibrary();
        QCOMPARE(vbl::sim::JournalCalls("Fluxar::IFluxar::").size(), std::size_t(0));

        QPtzCtrlManager dock;
        dock.SetMediaLibrary(m_library);
        dock.InitUI();
        dock.SetVideoManager(m_view);
        dock.ClearDeviceLogins();
        QCOMPARE(Calls("Fluxar::IFluxar::ClearDevLoginInfo"), 1);
        QCOMPARE(Calls("Fluxar::IFluxar::ClearAllDevP2pPort"), 1);
        dock.ReleaseMediaLibrary();
        QCOMPARE(Calls("Fluxar::IFluxar::UnitDeviceControl"), 1);
        // Release leaves the dock with a null library pointer, which is what turns the second
        // release below into a no-op.
        QCOMPARE(dock.MediaLibrary(), nullptr);
        dock.ReleaseMediaLibrary(); // once only
        QCOMPARE(Calls("Fluxar::IFluxar::UnitDeviceControl"), 1);
        // Unbound, the panel sends nothing.
        emit dock.sgnSetVideoInfo(0, 3, kDevice, 1, "admin", kPassword, "tok", 0);
        QCOMPARE(dock.PtzPanel()->CheckPtzLogin(true, true), 0);
    }

    void tracked3DNeedsLocalControlAndAPlayingPane()
    {
        // Capturing starts before the dock exists, so the log count below covers the entire
        // sequence.
        LogCapture log;
        QPtzCtrlManager dock;
        dock.SetMediaLibrary(m_library);
        dock.InitUI();
        dock.SetVideoManager(m_view);
        emit dock.sgnSetVideoInfo(0, 3, kDevice, 1, "admin", kPassword, "tok", 0);
        PTZ3DLocationParam request;
        emit m_view->sgnPtz3DTracked(request); // local control off
        m_view->SetActiveWnd(1, false); // an empty pane
        // Local control goes on while the empty pane is active, so the next request passes the
        // first condition and stops at the second.
        dock.OnLocalEnabled(true);
        emit m_view->sgnPtz3DTracked(request);
        // Pane 0 is needed for the playing request below and also by later cases, since the view
        // is shared and they announce window 0.
        m_view->SetActiveWnd(0, false);
        // Two requests were made but the message was logged once: the first was dropped because
        // local control was off, before the pane was looked at.
        QCOMPARE(log.Text().count("no Video is playing now"), 1);
        QCOMPARE(Calls("Fluxar::DeviceControl::PtzExt2Control"), 0);

        emit m_view->sgnPtz3DTracked(request); // on, playing: reaches the 3D chain
        QTRY_COMPARE(Calls("Fluxar::DeviceControl::PtzExt2Control"), 1);
        dock.SetCruising(true);
        emit m_view->sgnPtz3DTracked(request);
        QCOMPARE(BoxTexts(), QStringList { QString("Notice|%1|1024").arg(kCruising) });
        // The box appears at once, but a command would come later from a worker. The pause gives a
        // wrongly queued one time to show up before the count is compared again.
        QTest::qWait(100);
        QCOMPARE(Calls("Fluxar::DeviceControl::PtzExt2Control"), 1);
    }

    // ---- commands to the device ----

    void panelLoginVariant()
    {
        QPtzControlEx2 panel(nullptr, QString());
        panel.SetMediaLibrary(m_library, m_library->InitDeviceControl(), m_view);
        // Binding the panel involves library calls, so the journal is emptied here and the check
        // for no calls at all measures the login check alone.
        vbl::sim::ClearJournal();
        panel.OnSetVideoInfo(4, kDevice, 1, "admin", kPassword, "t", 0); // not playing
        // With a status other than 3 the check gives 0 before it touches the library, as the empty
        // journal on the next line confirms.
        QCOMPARE(panel.CheckPtzLogin(true, false), 0);
        QCOMPARE(vbl::sim::JournalCalls().size(), std::size_t(0));

        panel.OnSetVideoInfo(3, kDevice, 1, "admin", kPassword, "t", 0);
        // The scripted refusal serves one login. The check that meets it returns 0 and leads to
        // the box, and the following check logs in normally and returns 1.
        Fluxar::sim::ScriptLoginResult(kDevice, -5);
        QCOMPARE(panel.CheckPtzLogin(true, false), 0);
        QCOMPARE(Calls("Fluxar::IFluxar::GetNetSdkP2pPort"), 0); // no tunnel request before the first query
        QTRY_COMPARE(BoxTexts(), QStringList { "Notice|Device:DOME the account has locked.|9216" });
        QCOMPARE(panel.CheckPtzLogin(true, false), 1);
    }

    void directionsToDeviceCommands_data()
    {
        // A straight move goes through PtzControl and the diagonals through PtzExtControl. The
        // diagonal codes do not follow the direction numbers: 4, 5, 6 and 7 become 32, 34, 33 and
        // 35, so computing 28 plus the direction would swap down-left and up-right.
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("args");
        QTest::newRow("up") << 0 << "Fluxar::DeviceControl::PtzControl"
                            << "DOME, 0, false, 1, 5";
        QTest::newRow("up-left") << 4 << "Fluxar::DeviceControl::PtzExtControl"
                                 << "DOME, 32, 1, 5, 5, 0, 0";
        QTest::newRow("down-left") << 5 << "Fluxar::DeviceControl::PtzExtControl"
                                   << "DOME, 34, 1, 5, 5, 0, 0";
        QTest::newRow("up-right") << 6 << "Fluxar::DeviceControl::PtzExtControl"
                                  << "DOME, 33, 1, 5, 5, 0, 0";
        QTest::newRow("down-right") << 7 << "Fluxar::DeviceControl::PtzExtControl"
                                    << "DOME, 35, 1, 5, 5, 0, 0";
    }
    void directionsToDeviceCommands()
    {
        QFETCH(int, direction);
        QFETCH(QString, call);
        QFETCH(QString, args);
        QPtzControlEx2 panel(nullptr, QString());
        panel.SetMediaLibrary(m_library, m_library->InitDeviceControl(), m_view);
        panel.OnSetVideoInfo(3, kDevice, 1, "admin", kPassword, "t", 0);
        // The second argument is 1 to start the move and 2 to stop it. Both are queued without
        // waiting, so their order on the worker is tested as well.
        panel.OnDirectionCtrl(direction, 1, 5);
        panel.OnDirectionCtrl(direction, 2, 5);
        const QByteArray name = call.toLatin1();
        QTRY_COMPARE(Calls(name.constData()), 2);
        // front() needs a non-empty journal, which the wait for two calls above guarantees. The
        // journal may hold other calls as well, so the loop looks for the first entry with the
        // expected name.
        vbl::sim::JournalEntry first = vbl::sim::Journal().front();
        for (const vbl::sim::JournalEntry &entry : vbl::sim::Journal()) {
            if (entry.call == name.toStdString()) {
                first = entry;
                break;
            }
        }
        QCOMPARE(QString::fromStdString(first.args), args);
        QVERIFY(LastArgs(name.constData()) != args); // the second one stops
        // The camera is shared, so the case waits until it stands still before going on.
        QTRY_VERIFY(!Fluxar::sim::CameraPosition(kDevice, 1).moving);

        vbl::sim::ClearJournal();
        panel.OnDirectionCtrl(8, 1, 5); // beyond the table: nothing
        // There is no event to wait for when nothing should happen, so a fixed pause gives a stray
        // command time to arrive. Direction 7 is the last one in the table.
        QTest::qWait(100);
        QCOMPARE(Calls("Fluxar::DeviceControl::PtzControl") + Calls("Fluxar::DeviceControl::PtzExtControl"), 0);
    }

    void cruisingRefusesMoves()
    {
        QPtzCtrlManager dock;
        dock.SetMediaLibrary(m_library);
        dock.InitUI();
        dock.SetVideoManager(m_view);
        emit dock.sgnSetVideoInfo(0, 3, kDevice, 1, "admin", kPassword, "tok", 0);
        dock.SetCruising(true);
        QPtzWnd *bar = dock.PtzBar();
        bar->SetShow(true);
        QTest::qWait(320);
        SyntheticMouse pad(bar->findChild<QWidget *>("wgtPtzBg"));
        // This point on the pad gives a move that goes out through PtzControl, as the last part of
        // the case shows.
        pad.press({ 66, 20 });
        pad.release({ 66, 20 });
        // Press and release together show one box: only the start of a move is answered with the
        // message, and the stop is dropped silently.
        QCOMPARE(BoxTexts(), QStringList { QString("Notice|%1|1024").arg(kCruising) });

        // The panel's own diagonal: the message once, nothing sent.
        VogGUI::sim::ClearShownBoxes();
        dock.PtzPanel()->OnDirectionCtrl(6, 1, 3);
        dock.PtzPanel()->OnDirectionCtrl(6, 2, 3);
        QTRY_COMPARE(BoxTexts(), QStringList { QString("Notice|%1|1024").arg(kCruising) });
        // The wait above succeeds as soon as the first box is there. Only this pause and the count
        // after it would catch a second box raised by the stop.
        QTest::qWait(150);
        QCOMPARE(BoxTexts().size(), 1);
        QCOMPARE(Calls("Fluxar::DeviceControl::PtzControl") + Calls("Fluxar::DeviceControl::PtzExtControl"), 0);

        // After logout the flag is clear and the same press moves the camera.
        dock.SetCruising(false);
        QTest::qWait(320);
        pad.press({ 66, 20 });
        // The press gives the first call and the release the second, so the move is started and
        // stopped.
        QTRY_COMPARE(Calls("Fluxar::DeviceControl::PtzControl"), 1);
        pad.release({ 66, 20 });
        QTRY_COMPARE(Calls("Fluxar::DeviceControl::PtzControl"), 2);
    }

    // Focus on a device that refuses the stored account: the dialog asks, the new account logs in
    // and the lens moves; the account never reaches the log.
    // The dock as the main window places it on each type it reports: what it shows fills its
    // height (the folded bar shows nothing of its body), "More" is checked exactly while its area
    // shows, and the bar alone, as the window binds it, is the folded bar.
    void foldedAndUnfoldedTheDockShowsWhatItsHeightSays()
    {
        QWidget window;
        window.resize(400, 800);
        QPtzCtrlManager dock(&window);
        dock.InitUI();
        // Keeps the dock's lower edge at 800 and lets it grow upwards: a height of 303 puts the
        // top at 497.
        auto place = [&dock](int height) { dock.setGeometry(0, 800 - height, 205, height); };
        // Plays the part of the main window. The dock does not choose its own height; it reports a
        // type and the window answers with 36, 303 or 569.
        connect(&dock, &QPtzCtrlManager::sgnPtzControShowType, &dock, [&](QPtzCtrl_ShowType_e type) {
            place(type == QPtzCtrl_Bar ? 36 : type == QPtzCtrl_Panel ? 303 : 569);
        });
        window.show();
        QCheckBox *bar = dock.PtzBar()->findChild<QCheckBox *>("chkShow");
        QCheckBox *more = dock.PtzPanel()->findChild<QCheckBox *>("chkShow");
        QWidget *moreArea = dock.PtzPanel()->findChild<QWidget *>("widget_3");
        // Compares what is shown with the height given. Folded, the bar alone has to fill the
        // dock; otherwise bar and panel together do. isVisibleTo(&dock) ignores whether the window
        // itself is on screen, and processEvents lets pending layout work finish first.
        auto shows = [&](int height) {
            QCoreApplication::processEvents();
            const bool folded = height == 36;
            const int used = dock.PtzBar()->height() + (folded ? 0 : dock.PtzPanel()->height());
            return dock.height() == height && used == height
                && dock.PtzBar()->findChild<QLabel *>("labelNum")->isVisibleTo(&dock) == !folded
                && dock.PtzBar()->findChild<QWidget *>("wgtPtzBg")->isVisibleTo(&dock) == !folded
                && dock.PtzPanel()->isVisibleTo(&dock) == !folded && more->isChecked() == moreArea->isVisibleTo(&dock)
                && moreArea->isVisibleTo(&dock) == (height == 569);
        };
        place(51); // where the window puts it at first
        dock.SetShowType(QPtzCtrl_Bar); // bound to its view; the window places it as a bar
        // SetShowType does not report the type, so the window's answer has to be given by hand
        // here.
        place(36);
        QVERIFY(shows(36));
        bar->setChecked(true);
        QVERIFY(shows(303));
        more->setChecked(true);
        QVERIFY(shows(569));
        // No place() follows, so the height reaches 303 only if the dock reports the panel type by
        // itself.
        dock.OnPtzControShow(true); // the view opens it again (back to live): More closes with its area
        QVERIFY(shows(303));
        more->setChecked(true); // one click opens it again
        QVERIFY(shows(569));
        bar->setChecked(false);
        QVERIFY(shows(36));
        bar->setChecked(true);
        QVERIFY(shows(303));
        // Binding must also clear the bar's check box. If it stayed checked, setChecked(true)
        // below would change nothing, emit no signal and leave the dock folded.
        dock.SetShowType(QPtzCtrl_Bar); // bound again while open
        place(36);
        QVERIFY(shows(36));
        bar->setChecked(true); // and the bar opens it as before
        QVERIFY(shows(303));
    }

    void refusedAccountIsAskedForAndUsed()
    {
        LogCapture log;
        QPtzCtrlManager dock;
        dock.SetMediaLibrary(m_library);
        dock.InitUI();
        dock.SetVideoManager(m_view);
        QSignalSpy wndInfo(&dock, &QPtzCtrlManager::sgnSetWndInfo);
        emit dock.sgnSetVideoInfo(0, 3, kDevice, 1, "admin", "old-secret-1", "tok", 0);
        QPtzControlEx2 *panel = dock.PtzPanel();
        QSignalSpy changed(panel, &QPtzControlEx2::sgnDeviceInfoChanged);

        // Earlier cases may have moved the lens of the shared camera, so the position is compared
        // with this starting value and not with a fixed number.
        const int focusBefore = Fluxar::sim::CameraPosition(kDevice, 1).focus;
        auto *focus = panel->findChild<QPushButton *>("btnFocusUp");
        Click(focus);
        QTRY_VERIFY(panel->AccountDialog()->isVisible());
        QCOMPARE(panel->AccountDialog()->findChild<QLabel *>("labDeviceID")->text(), QString(kDevice));
        QCOMPARE(Calls("Fluxar::DeviceControl::PtzControl"), 0);

        panel->AccountDialog()->findChild<QLineEdit *>("userEdit")->setText("admin");
        auto *password = panel->AccountDialog()->findChild<QLineEdit *>("passwordEdit");
        password->setText(kPassword);
        // Return in the password field submits the dialog, and it closes before the call is over,
        // so no wait is needed below.
        Key(password, Qt::Key_Return);
        QVERIFY(!panel->AccountDialog()->isVisible());
        // The accepted account spreads in three ways, each checked here: through sgnSetWndInfo,
        // through sgnDeviceInfoChanged and into the handlers' channel information. If one were
        // missed, later commands from there would still use the refused account.
        QCOMPARE(wndInfo.count(), 1);
        QCOMPARE(wndInfo.at(0).at(1).toString(), QString(kPassword));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString(kDevice));
        QCOMPARE(dock.HandlerManager()->ChannelInfo().strPassWord, QString(kPassword));

        Click(focus);
        // The two calls are the start and stop of this second click; the click that was refused is
        // not sent afterwards.
        QTRY_COMPARE(Calls("Fluxar::DeviceControl::PtzControl"), 2);
        QVERIFY(Fluxar::sim::CameraPosition(kDevice, 1).focus != focusBefore);
        const QByteArray text = log.Text();
        // Shows that the account step really was logged; without it, the absence checked next
        // could come from an empty log. The old and the new password both contain the searched
        // word, so one check covers both.
        QVERIFY(text.contains("OnSetDeviceInfo"));
        QVERIFY(!text.contains("secret"));
    }

    // The dialog has one text for both: a device without a stored account and a refused account.
    void accountDialogSaysWhyItAsks_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("tip");
        QTest::newRow("no account yet") << ""
                                        << ""
                                        << "Device login account error,please re-enter!";
        QTest::newRow("a refused account") << "admin"
                                           << "old-secret-1"
                                           << "Device login account error,please re-enter!";
    }

    void accountDialogSaysWhyItAsks()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, tip);
        QPtzCtrlManager dock;
        dock.SetMediaLibrary(m_library);
        dock.InitUI();
        dock.SetVideoManager(m_view);
        emit dock.sgnSetVideoInfo(0, 3, kDevice, 1, user, password, "tok", 0);
        QPtzControlEx2 *panel = dock.PtzPanel();
        Click(panel->findChild<QPushButton *>("btnFocusUp"));
        QTRY_VERIFY(panel->AccountDialog()->isVisible());
        QCOMPARE(panel->AccountDialog()->findChild<QLabel *>("tipLab")->text(), tip);
        QCOMPARE(Calls("Fluxar::DeviceControl::PtzControl"), 0);
    }

    // The dock goes while the handlers' and the panel's workers still have commands for a device
    // that answers slowly: nothing reaches the panel after it has gone.
    void teardownWithCommandsInFlight()
    {
        // The outcome depends on how far the workers have got when the dock goes, so the sequence
        // is repeated to vary that timing.
        for (int round = 0; round < 3; ++round) {
            auto dock = std::make_unique<QPtzCtrlManager>();
            dock->SetMediaLibrary(m_library);
            dock->InitUI();
            dock->SetVideoManager(m_view);
            emit dock->sgnSetVideoInfo(0, 3, kDevice, 1, "admin", kPassword, "tok", 0);
            Fluxar::sim::ScriptTunnelState(kDevice, 40001, 2, -1); // busy: every command reports a box
            // One command goes through the dock's handlers and the other through the panel itself,
            // because the two have workers of their own that must both be finished by the
            // destructor.
            dock->OnPtzBtnClick(0, 1, 4);
            dock->PtzPanel()->OnDirectionCtrl(1, 1, 4);
            dock.reset();
        }
        // A report that outlived its dock would surface once the event loop runs, so the loop gets
        // 300 ms before the box list is checked.
        QTest::qWait(300);
        QVERIFY(BoxTexts().isEmpty());
        Fluxar::sim::ScriptTunnelState(kDevice, 40001, 3, 1); // replaces the script, read once below
        // Uses up the state scripted on the line above, so that no script is left for the cases
        // that follow.
        m_library->GetDevP2pPort(kDevice);
    }

    // ---- account dialog and search box ----

    void accountDialogKeys()
    {
        QWidget parent;
        DevInfoDlg dialog(&parent, "DEV9", "", "");
        QStringList submitted;
        // The signal hands out references to its strings, so the text is copied into the list
        // while the slot runs.
        connect(&dialog, &DevInfoDlg::sgnSetDeviceInfo, this,
            [&submitted](QString &user, QString &password) { submitted << user + "/" + password; });
        dialog.show();
        auto *user = dialog.findChild<QLineEdit *>("userEdit");
        auto *password = dialog.findChild<QLineEdit *>("passwordEdit");
        user->setText("viewer");
        // Return submits from the user field too, and the check for empty input answers with a box
        // while the dialog stays open.
        Key(user, Qt::Key_Return); // the password is empty
        QCOMPARE(BoxTexts(), QStringList { "Notice|User name or password cannot be empty!|1024" });
        QVERIFY(dialog.isVisible());
        QCOMPARE(submitted.count(), 0);

        password->setText("pw");
        // Qt tells the keypad's Enter from Return, and a plain QDialog would take either as a
        // click on its default button. Here only Return may submit.
        Key(password, Qt::Key_Enter, Qt::KeypadModifier); // the keypad Enter does not submit
        QCOMPARE(submitted.count(), 0);
        QVERIFY(dialog.isVisible());
        Key(password, Qt::Key_Return);
        QCOMPARE(submitted, QStringList { "viewer/pw" });
        QCOMPARE(dialog.GetAccount(), QString("viewer"));
        QCOMPARE(dialog.GetPassword(), QString("pw"));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void searchBoxFiltersOnEveryChange()
    {
        SearchBox box;
        box.show();
        QSignalSpy texts(&box, &SearchBox::sgnSearchText);
        auto *edit = box.findChild<QLineEdit *>("searchEdit");
        auto *clear = box.findChild<QPushButton *>("m_pClearButton");
        QVERIFY(clear->isHidden());
        QTest::keyClick(edit, Qt::Key_A);
        QVERIFY(!clear->isHidden());
        QTest::keyClick(edit, Qt::Key_Backspace);
        // One signal per change, the change back to an empty text included; a listener needs that
        // one to show the full list again.
        QCOMPARE(texts.count(), 2);
        QCOMPARE(texts.at(0).at(0).toString(), QString("a"));
        QCOMPARE(texts.at(1).at(0).toString(), QString());
        QVERIFY(clear->isHidden());

        box.SetText("pre");
        // SetText may report a change as well, so the spy is emptied and the single signal counted
        // below comes from the clear button.
        texts.clear();
        clear->click();
        QCOMPARE(texts.count(), 1);
        QCOMPARE(texts.at(0).at(0).toString(), QString());
    }

private:
    PtzCameraStand m_stand;
    // Both pointers come from the stand in initTestCase and are never deleted here. Use them only
    // while the stand is running.
    Fluxar::IFluxar *m_library = nullptr;
    VideoManager *m_view = nullptr;
};

// Provides main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPtzPanel)
#include "test_ptz_panel.moc"
