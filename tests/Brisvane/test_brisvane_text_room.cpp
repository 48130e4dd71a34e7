// Every text of the client's own windows has the room it is drawn in, in the fonts the client
// installs and with its style sheets: the main window on a scripted page with its native pages
// (decoders, video wall, download centre), the alarm linkage dialog playing a channel with its
// event panel, the message ball with a message and with its summary, the wall wizard's two steps,
// the exit prompt, the export dialog and the other dialogs, first in the texts of the sources and
// then in English, loaded from the language folder as the client loads it. A text a window elides
// on purpose is left out by that widget's name.

#include "Animations.h"
#include "BrisvaneTestAccess.h"
#include "FluxarClips.h"
#include "KitDriving.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "SyntheticMouse.h"
#include "TempProgramFolder.h"
#include "TextRoom.h"
#include "ToastTexts.h"

#include "AlarmManage/AlarmLink/AlarmVideoManager.h"
#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "AlarmManage/AlarmLink/QStayTopWidget.h"
#include "Browser/CTopToolbar.h"
#include "Browser/QAboutGuide.h"
#include "CircleDisplay/CirclePlanEditDlg.h"
#include "CircleDisplay/NonePlanTipsDlg.h"
#include "ClientStartup.h"
#include "CommonExportManager/ExportDialog.h"
#include "CommonExportManager/QExportPicDlg.h"
#include "CommonModule/LocalConfig.h"
#include "DeviceConfigure/QSetDevTimingProgressDlg.h"
#include "DownCenter/QAddFileDownload.h"
#include "DownCenter/QAddTimeDownload.h"
#include "DownCenter/QDownloadCenter.h"
#include "PtzCtrl/DevInfoDlg.h"
#include "PtzCtrl/QCruiseSetWidget.h"
#include "PtzCtrl/QPreSetPosDlg.h"
#include "PtzCtrl/QPtzControlEx2.h"
#include "PublicManager/NotificationDialog.h"
#include "PublicManager/QPublicMsgDlg.h"
#include "TV-Matrix/Composition/QUserDefinedDlg.h"
#include "TV-Matrix/Composition/QtMatrixWidgetCompostition.h"
#include "TV-Matrix/Composition/QtMatrixWndComposition.h"
#include "TV-Matrix/Composition/QtMatrxiCompositionConfigDlg.h"
#include "TV-Matrix/Composition/QtMatrxiConfigMainDlg.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/ManulAddDevice.h"
#include "TV-Matrix/VideoWall/OpenWidgetDialog.h"
#include "TV-Matrix/VideoWall/SchemeSaveDlg.h"
#include "TV-Matrix/VideoWall/VideoWallScreenSwitchDlg.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/AlarmSuspend/CAlarmMenuDlg.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayDlg.h"
#include "UICommonModule/RemoteDoorPreview/QRemoteDoorPlayBar.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/QFishWnd.h"
#include "VideoWnd/QInstantReplayControl.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/QCustomSplitDlg.h"
#include "VideoWnd/QPtzWnd.h"
#include "VideoWnd/QVideoColorAdjustCtrl.h"
#include "VideoWnd/WndSplitStore.h"
#include "VogGUI/Sim.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using A = BrisvaneTestAccess;
using pagewindow::Call;

namespace {

// The upper limit for the alarm dialog's channel to start playing. The wait ends as soon as its
// condition holds, so a generous limit costs time only when the channel fails.
constexpr int kStreamTimeoutMs = 30000;

// The problems of one window, each line prefixed with the window's name.
QStringList Named(const QString &window, const QStringList &problems)
{
    // No problems in means no lines out, so callers add the result without a check and an empty
    // total means success. A problem "x" of the window "preset" becomes "preset: x".
    QStringList named;
    for (const QString &problem : problems)
        named << window + ": " + problem;
    return named;
}

// Lists every text without room, then fails on them.
void Verify(const QStringList &clipped)
{
    // Each line is logged on its own before the assertion, whose message carries only the count.
    // QVERIFY2 returns from this helper alone and not from its caller, so both tests call it as
    // their last statement.
    for (const QString &line : clipped)
        qInfo().noquote() << line;
    QVERIFY2(clipped.isEmpty(), qPrintable(QString::number(clipped.size()) + " texts without their room, listed above"));
}

// Shows a top-level window, lets it lay itself out and reads its texts' room.
QStringList Look(const QString &name, QWidget *window, const QStringList &elided = QStringList())
{
    // Texts are measured only after the window is exposed and has had 50 ms of event processing to
    // settle its layout. A window that never shows is returned as a problem; an empty list would
    // count as a pass.
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return { name + ": not shown" };
    QTest::qWait(50);
    return Named(name, ClippedTexts(window, elided));
}

} // namespace

// Both tests run the same tour, EveryWindow(), and differ in the texts loaded before it. QtTest
// runs the slots in declaration order, and that order matters: englishTexts() installs the
// language file and nothing removes it, so sourceTexts() has to come first. The helpers return
// problems as text instead of asserting, so that one run lists the problems of many windows at
// once.
class TestBrisvaneTextRoom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sourceTexts();
    void englishTexts();

private:
    QStringList EveryWindow();
    QStringList MainWindowAndPages();
    QStringList AlarmDialogAndBall();
    QStringList WallWizard();
    QStringList ExitPrompt();
    QStringList Dialogs();
    QJsonObject Alarm() const;
    void Rpc(const QString &text) { pagewindow::Rpc(*m_window, text); }

    // Members are destroyed from the last to the first, so the window goes before the page, the
    // clips and the folder it was set up with, even if the cleanup slot did not reset it.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
};

void TestBrisvaneTextRoom::initTestCase()
{
    // The client's font: the family it asks for at 12 pixels, which falls back to what is installed.
    QFont font = QApplication::font();
    // The font is set before the first window is made. A size in pixels, unlike one in points,
    // does not scale with the screen's logical resolution, which would change the measured widths.
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(12);
    QApplication::setFont(font);

    // The folder has to exist first: the skin, the split layouts and the settings below all go
    // into it, and the style sheets are loaded only after that.
    m_folder.reset(new TempProgramFolder);
    QVERIFY(m_folder->installSkin(NIMBREL_SKIN_DIR));
    QVERIFY(InstallShippedSplitLayouts(*m_folder));
    m_clips.reset(new fluxartest::ClipFolder);
    QVERIFY(m_clips->SolidClip("door.mp4", "green", 60, 160, 120));
    // Device CAM1 with channel 1 is what Alarm() names in its "videos", and "door.mp4" is the clip
    // made just above. Change these together, or the alarm dialog has nothing to play.
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"CAM1","channels":[{"channel":1,"live":"door.mp4"}]}]})");
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    pagewindow::WriteSettings(*m_folder, *m_page, m_clips->File("Devices.json"), "NimbrelTextRoomTest");
    // The skin's style sheets, as the client loads them; no language folder yet.
    ClientStartup::LoadLanguageAndSkin(*LocalConfig::Instance());
}

void TestBrisvaneTextRoom::cleanupTestCase()
{
    // The window goes first, then the message ball, which is a single shared instance. Objects
    // waiting on deleteLater() are then destroyed by hand, since no event loop will run to do it,
    // and the toasts are removed last.
    m_window.reset();
    CAlarmSuspendDlg::ReleaseInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeleteToastWidgets();
}

void TestBrisvaneTextRoom::sourceTexts()
{
    // The decoder table's columns keep their fixed shares of its width: its titles are worded to
    // fit them in English, where they are checked; some titles of the sources ("Channel Nums",
    // "Online Status") are wider than their columns.
    QStringList clipped = EveryWindow();
    // remove_if moves the lines to keep to the front and returns where they end; erase then cuts
    // off the rest.
    clipped.erase(std::remove_if(clipped.begin(), clipped.end(),
                      [](const QString &line) {
                          // Both conditions must hold, so other problems of the decoder page still
                          // fail the test, as does the same header anywhere else. The prefix is
                          // the page's name from the table in MainWindowAndPages() plus the ": "
                          // that Named() adds; renaming the page there means changing it here.
                          return line.startsWith(QLatin1String("decoder page: "))
                              && line.contains(QLatin1String("#tabviewDevice/VogGUI::VogHeaderView: section "));
                      }),
        clipped.end());
    Verify(clipped);
}

void TestBrisvaneTextRoom::englishTexts()
{
    // The English beside the program, loaded as the client loads its language folder.
    QFile built(NIMBREL_LANGUAGE_DIR "/Nimbrel_en.qm");
    // Checked apart from the copy, so that a translation file that was not built is told from one
    // that could not be copied.
    QVERIFY(built.exists());
    // QFile::copy() neither creates folders nor overwrites a file, so the folder is made first and
    // the target must not exist yet.
    QVERIFY(QDir().mkpath(m_folder->filePath("Language/Language_en")));
    QVERIFY(built.copy(m_folder->filePath("Language/Language_en/Nimbrel_en.qm")));
    ClientStartup::LoadLanguageAndSkin(*LocalConfig::Instance());
    // Proves that the translation is active before anything is measured. The first text is the
    // lookup key and must match the source letter for letter; with no translation loaded,
    // translate() returns it unchanged and the comparison fails.
    QCOMPARE(QCoreApplication::translate("DevInfoDlg", "Device Infomation"), QString("Device Information"));

    Verify(EveryWindow());
}

QStringList TestBrisvaneTextRoom::EveryWindow()
{
    // A new window for each language: widgets take their texts when they are made.
    m_window.reset();
    // The old ball is released and pending deletions are carried out before the next window
    // starts, so no widget with texts of the earlier language is left to be measured.
    CAlarmSuspendDlg::ReleaseInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!pagewindow::StartWindow(m_window, *m_page))
        return { "the main window did not start" };
    const QJsonArray menus { QJsonObject { { "menuPath", "/alarm/#/client/infoCenter" } } };
    Rpc(Call("NotifyLoginSucc",
        { { "userName", "u" }, { "token", "platform-token" }, { "zylToken", "zyl-good" },
            { "salt", "0123456789abcdef0123456789abcdef" }, { "productName", "Nimbrel" }, { "menuList", menus } }));
    // The tour starts only once the window counts as logged in. Like a failed start, a missing
    // login is returned as a problem line, so Verify() fails instead of passing on an empty list.
    if (!QTest::qWaitFor([this] { return A::m_bLoggedIn(*m_window); }, 10000))
        return { "no login" };

    QStringList clipped;
    clipped += MainWindowAndPages();
    clipped += AlarmDialogAndBall();
    clipped += WallWizard();
    clipped += Dialogs();
    // The exit prompt comes last because it closes the main window, which the steps before it use
    // as a parent or as the receiver of page calls.
    clipped += ExitPrompt();
    return clipped;
}

QStringList TestBrisvaneTextRoom::MainWindowAndPages()
{
    QStringList clipped;
    // The web page is the platform's; the client's own parts are the title bar and the native pages.
    clipped += Named("title bar", ClippedTexts(A::m_pTopToolbar(*m_window)));
    const struct
    {
        const char *name;
        const char *menu;
        // A function and not a pointer, because the page may not exist until its menu is switched
        // to. The wait below asks again on each poll and accepts null in the meantime.
        std::function<QWidget *()> page;
    } pages[] = {
        { "decoder page", "/device/#/client/decompilerManage", [this] { return A::m_pDecoderPage(*m_window); } },
        { "video-wall page", "/device/#/client/videoWall", [this] { return A::m_pVideoWallPage(*m_window); } },
        { "download centre", "/#/client/noPage", [this] { return A::m_pDownloadCenter(*m_window); } },
    };
    for (const auto &page : pages) {
        Rpc(Call("NotifySwitchMoudle", { { "menuPath", page.menu } }));
        if (!QTest::qWaitFor([&] { return page.page() && page.page()->isVisible(); }, 10000)) {
            clipped << QString(page.name) + ": not shown";
            // A page that does not show is noted, and the remaining pages are still checked.
            continue;
        }
        QTest::qWait(100);
        clipped += Named(page.name, ClippedTexts(page.page()));
    }
    return clipped;
}

// One alarm serves both the dialog and the ball. As built here it is marked as coming from the
// message center; AlarmDialogAndBall() turns that flag off in its copy for the ball. The creation
// time is the current time in milliseconds, sent as text.
QJsonObject TestBrisvaneTextRoom::Alarm() const
{
    const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
    return QJsonObject { { "msgType", 1 }, { "alarmType", 5003 }, { "fromMsgCenter", true }, { "id", "A-1" },
        { "messageId", "A-1" }, { "status", 0 }, { "storeName", "Harbour Street" }, { "storeId", "S-9" },
        { "companyId", 3 }, { "channelName", "Entrance" }, { "alarmTypeStr", "One-key alarm" }, { "createTime", now },
        { "alarmUserName", "Jane Roe" }, { "alarmPhoneNumber", "555-0100" }, { "devRemark", "Front door" },
        { "alarmContent", "Customer fell" }, { "alarmDetail", "Near the till" }, { "address", "1 Harbour Street" },
        { "handleName", "Sam Poe" },
        { "videos", QJsonArray { QJsonObject { { "deviceId", "CAM1" }, { "channelId", "1" },
                        { "channelName", "Entrance" } } } } };
}

QStringList TestBrisvaneTextRoom::AlarmDialogAndBall()
{
    QStringList clipped;
    QAlarmLinkDlg *dialog = A::m_pAlarmLinkDlg(*m_window);
    Rpc(Call("MsgToFlowCircle", Alarm()));
    // Without the dialog this returns at once, so the ball and its menu are not looked at either.
    if (!dialog || !QTest::qWaitFor([&] { return dialog->isVisible(); }, 10000))
        return { "alarm dialog: not shown" };
    AlarmVideoManager *view = dialog->VideoView();
    // Waits for the first pane to report play kind 0, so that the dialog is measured with its
    // video running. A timeout is recorded, but the texts are still checked.
    if (!QTest::qWaitFor([&] { return view->GetPlayWndInfo(0).playKind == 0; }, kStreamTimeoutMs))
        clipped << "alarm dialog: the channel does not play";
    QTest::qWait(200);
    clipped += Named("alarm dialog", ClippedTexts(dialog));
    // The channel list beside the video, opened.
    dialog->ShowStayTopList();
    QTest::qWait(100);
    clipped += Named("alarm dialog, channel list", ClippedTexts(dialog->StayTopContainer()));
    dialog->ShowStayTopList();
    QTest::mouseClick(dialog->findChild<QPushButton *>("RecordBtn"), Qt::LeftButton);
    QTest::qWait(100);
    clipped += Named("alarm dialog, recordings", ClippedTexts(dialog));
    dialog->close();

    // The ball with the alarm's line, then with its summary of unread messages.
    CAlarmSuspendDlg *ball = CAlarmSuspendDlg::GetInstance();
    // A second call to Alarm() gives an object of its own, so changing the flag does not touch
    // what was sent to the dialog.
    QJsonObject pushed = Alarm();
    pushed["fromMsgCenter"] = false;
    ball->AddMessage(pushed);
    // Animations are brought to their end before measuring; halfway through, a text could be read
    // at a size or place it only passes through.
    FinishAnimations(ball);
    QTest::qWait(50);
    clipped += Named("message ball", ClippedTexts(ball));
    ball->SetMenuState(true, true);
    ball->SetUnreadNum(2, 3, 4);
    // Three different counts, 2, 3 and 4, are set above, and the summary is turned three times and
    // measured after each turn.
    for (int step = 0; step < 3; ++step) {
        ball->RotateUnreadSummary();
        FinishAnimations(ball);
        QTest::qWait(50);
        clipped += Named("message ball, summary", ClippedTexts(ball));
    }
    if (dialog->isVisible())
        dialog->close();
    if (CAlarmMenuDlg *menu = ball->Menu()) {
        menu->show();
        QTest::qWait(100);
        clipped += Named("message menu", ClippedTexts(menu));
        menu->hide();
    }
    return clipped;
}

// Drives the wizard from inside its own modal loop. The handler is registered before the page's
// button slot is called, because that call returns only after the wizard has closed; the handler
// therefore has to do all the measuring and end with reject(). Its captures by reference stay
// valid, as the local variables outlive the loop.
QStringList TestBrisvaneTextRoom::WallWizard()
{
    QStringList clipped;
    Rpc(Call("NotifySwitchMoudle", { { "menuPath", "/device/#/client/videoWall" } }));
    VideoWallWidget *page = A::m_pVideoWallPage(*m_window);
    if (!page)
        return { "video-wall page: none" };
    bool shown = false;
    WhenModalShows<QtMatrxiCompositionConfigDlg>(this, [&](QtMatrxiCompositionConfigDlg *wizard) {
        shown = true;
        QTest::qWait(100);
        clipped += Named("wall wizard, step 1", ClippedTexts(wizard));
        // Four screens from the preset, then the binding step.
        QtMatrixWndComposition *layout = wizard->LayoutStep();
        QTest::mouseClick(layout->findChild<QWidget *>("m_btnAdd4"), Qt::LeftButton);
        // After the preset button, a click near the canvas's top left corner, at (12, 12), puts
        // the screens down. The mouse is moved there first, so the canvas sees the pointer arrive
        // before the press.
        SyntheticMouse mouse(layout->Canvas());
        mouse.move(QPoint(12, 12));
        mouse.press(QPoint(12, 12));
        mouse.release(QPoint(12, 12));
        for (QPushButton *button : wizard->findChildren<QPushButton *>("btnNextStep"))
            QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(100);
        // Without this check, a wizard stuck on step 1 would have its first page measured again
        // under the name of step 2 and could pass.
        if (wizard->CurrentStep() != 2)
            clipped << "wall wizard: no step 2";
        clipped += Named("wall wizard, step 2", ClippedTexts(wizard));
        wizard->reject();
    });
    page->OnAddVideoWallConfigBtnClicked();
    if (!shown)
        clipped << "wall wizard: not shown";
    return clipped;
}

QStringList TestBrisvaneTextRoom::ExitPrompt()
{
    QStringList clipped;
    bool shown = false;
    // The message box answer is shared state. It is changed for this one close and set to Cancel
    // afterwards, so that later message boxes, such as those in the second test's run, do not get
    // it.
    VogGUI::sim::SetDefaultMessageBoxAnswer(0);
    WhenModalShows<QDialog>(this, [&](QDialog *box) {
        shown = true;
        QTest::qWait(100);
        clipped += Named("exit prompt", ClippedTexts(box));
        box->reject();
    });
    // As with the wizard, the handler is registered beforehand, and it rejects the prompt so that
    // close() can return.
    m_window->close();
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    if (!shown)
        clipped << "exit prompt: not shown";
    return clipped;
}

QStringList TestBrisvaneTextRoom::Dialogs()
{
    QWidget *parent = m_window.get();
    QStringList clipped;
    // Takes ownership of the window and deletes it on return, although it has a parent: a deleted
    // child removes itself from its parent, so it is not deleted twice. Each dialog is gone before
    // the next one is shown.
    const auto look = [&](const QString &name, QWidget *window, const QStringList &elided = QStringList()) {
        std::unique_ptr<QWidget> owned(window);
        clipped += Look(name, window, elided);
    };

    {
        const ExportDialog::Parts parts = ExportDialog::Create(parent, true, QString());
        parts.dialog->AddCentralWidget(parts.panel);
        // look() deletes the dialog itself, so the dialog must not also delete itself when it is
        // closed.
        parts.dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        look("export dialog", parts.dialog);
    }
    look("device account", new DevInfoDlg(parent, "DEMO0001", "admin", "secret"));
    look("preset", new QPreSetPosDlg(parent, {}));
    look("new cruise", new QCruiseSetWidget(parent, true));
    look("PTZ panel", new QPtzControlEx2(parent, "token"));
    look("PTZ bar", new QPtzWnd(parent));
    look("fish-eye panel", new QFishWnd(parent));
    look("view tool bar", new QPlaybar(parent));
    look("instant replay", new QInstantReplayControl(parent));
    look("colour adjustment", new QVideoColorAdjustCtrl(parent));
    look("download by file", new QAddFileDownload(parent));
    look("download by time", new QAddTimeDownload(parent));
    look("manual decoder", new ManulAddDevice(parent));
    look("rows and columns", new QUserDefinedDlg(parent));
    look("wall list", new QtMatrxiConfigMainDlg(parent));
    look("window numbers", new OpenWidgetDialog(parent));
    look("scheme name", new SchemeSaveDlg(parent));
    look("device time progress", new QSetDevTimingProgressDlg(parent));
    look("announcement", new QPublicMsgDlg(parent));
    {
        auto *notice = new NotificationDialog(parent);
        // The texts are lookup keys in the "UserGuideFlow" context and must stay exactly as the
        // client has them, or English would not be found. The number is filled in after
        // translation, so the notice is measured with "5" in place of "%1".
        notice->SetText(QCoreApplication::translate("UserGuideFlow", "Hello:"),
            QCoreApplication::translate("UserGuideFlow",
                "Your cloud still has %1 days left to expire. In order not to affect your use,please contact the "
                "businss interface person in time to renew it!")
                .arg(5));
        look("expiry notice", notice);
    }
    look("first-run guide", new QAboutGuide(parent));
    look("clip player", new QComVideoPlayDlg(parent));
    look("vehicle stay", new QCarDetailInfoDlg(parent));
    look("tour plans", new CirclePlanEditDlg(parent));
    look("no tour plan", new NonePlanTipsDlg(parent));
    {
        // The dialog is given a pointer to this store, which therefore has to outlive it. It does,
        // since look() deletes the dialog before the block ends.
        WndSplitStore splits(m_folder->path(), m_folder->path());
        look("custom layout", new QCustomSplitDlg(&splits, parent, 64, 0));
    }
    look("picture export", new QExportPicDlg(parent));
    look("door station bar", new QRemoteDoorPlayBar(parent));
    look("wall screen switch", new VideoWallScreenSwitchDlg(1, 1, parent));
    return clipped;
}

// Provides the main function with a QApplication, which the fonts and widgets need. The class is
// declared in a source file, so its generated meta-object code is included below.
QTEST_MAIN(TestBrisvaneTextRoom)
#include "test_brisvane_text_room.moc"
