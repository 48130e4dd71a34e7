// The video-wall page on the offscreen platform. Its masks, password answer and tour timer alone;
// then the page initialised over the logic library's simulated matrix decoder in a temporary
// program folder: it selects the decoder's wall by itself, binds channels with the credential
// check (asking for a password and resuming the kept request), saves and loads schemes, and
// follows a disabled wall and a decoder going off line. The source it builds and the window texts
// as tables.

#include "CircleDisplay/CircleDisplayManager.h"
#include "CircleDisplay/CircleDisplayPlan.h"
#include "CircleDisplay/TourTimer.h"
#include "CommonModule/CircleDisplayConfig.h"
#include "CommonModule/DataFormatTrans.h"
#include "CommonModule/LoginSession.h"
#include "DecoderLogic.h"
#include "KeltoLogic/Sim.h"
#include "TV-Matrix/VideoWall/SchemeSaveDlg.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"
#include "TV-Matrix/VideoWall/VideoWallThumbnailWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "TV-Matrix/WindowTourWallManage.h"
#include "TV-Matrix/wallview/VogTVWallNormalScreen.h"
#include "TV-Matrix/wallview/VogTVWallNormalWnd.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"
#include "VogGUI/VogMessageBox.h"
#include "vbl/CallJournal.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// A matrix whose wall has one single-cell screen: the first window fills it.
const char *const kMap = R"({"devices":[
  {"deviceId":"SER-MTX","address":"127.0.0.12","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":8,"outputs":["O1"],"freeWindows":true,"answerDelayMs":1,
              "walls":[{"id":1,"name":"Shop wall with a rather long name for its button","screens":[
                {"id":"1-1","name":"Single","cells":[0,0,0,0]}]}]}}]})";

// Leaves the password unset: the bind tests decide through SetSession whether the page finds one,
// and sourceForTheDecoder fills the field itself.
VideoWallBindRequest Request(const char *deviceId, const char *channel, int number)
{
    VideoWallBindRequest request;
    request.deviceId = deviceId;
    request.channelName = channel;
    request.channelId = number;
    request.mode = 0;
    request.userName = "owner";
    return request;
}

// Tasks T1 and T2, one channel each on the wall's first screen; plan 7 rotates them every minute.
QSharedPointer<CircleDisplayConfig_t> TourConfig(const QString &first, const QString &second)
{
    // One channel as a one-element array. The device id follows from the name, "Till" giving
    // "DEV-Till", so a test can tell the sources apart by name alone.
    auto channel = [](const QString &name) {
        return QJsonArray { QJsonObject { { "windowSort", 1 }, { "videoSort", 1 }, { "stayTime", 10 },
            { "channelId", "1" }, { "streamType", 1 }, { "deviceId", "DEV-" + name }, { "accessSource", 0 },
            { "channelName", name } } };
    };
    // The steps find their tasks by id, so T1 and T2 must match the ids in the task list below.
    // With them in this order the plan begins on the first name and switches to the second.
    const QJsonArray steps { QJsonObject { { "sort", 1 }, { "taskId", "T1" }, { "stayTime", 1 } },
        QJsonObject { { "sort", 2 }, { "taskId", "T2" }, { "stayTime", 1 } } };
    const QJsonObject json { { "CircleDisplayTask",
                                 QJsonArray { QJsonObject { { "id", "T1" }, { "name", first }, { "windowsum", 1 },
                                                  { "videoRoundTaskDetails", channel(first) } },
                                     QJsonObject { { "id", "T2" }, { "name", second }, { "windowsum", 1 },
                                         { "videoRoundTaskDetails", channel(second) } } } },
        { "CircleDisplayPlan",
            QJsonArray { QJsonObject {
                { "id", 7 }, { "name", "Every minute" }, { "type", 1 }, { "videoRoundPlanDetails", steps } } } } };
    DataFormatTrans parser;
    // release() hands the parsed object over to the shared pointer, which then frees it with its
    // last holder. Passing get() instead would leave the shared pointer with an object the
    // temporary has already freed.
    return QSharedPointer<CircleDisplayConfig_t>(parser.ParseCircleDisplayConfig(json).release());
}

// Replaces both halves of the process-wide session, so a test that binds does not depend on what
// an earlier one left there. The user stays "owner", the name CircleUserName is checked against.
void SetSession(const QString &password, const QString &credential)
{
    LoginSession::Instance()->SetUserInfo(LoginUserInfo { "owner", password, "token" });
    LoginSession::Instance()->SetCredential(credential);
}

} // namespace

// Qt Test runs the slots in the order they are declared, and this order matters. The tests before
// thePageSelectsTheFirstEnabledWall need no library and make their own widget if they need one.
// That test starts the library and fills m_matrix and m_page; those after it go on with the same
// page, its window, its scheme "Evening" and its wall. They begin with QVERIFY(m_page), so a
// failed start, or running one of them alone, ends in a failed check and not in a null pointer.
class TestVideoWall : public QObject
{
    Q_OBJECT
private:
    // Members are destroyed in reverse order: the page goes before the library whose modules it
    // was given, and the library before the folder holding its files.
    std::unique_ptr<TempProgramFolder> m_folder;
    DecoderLogic m_logic;
    std::unique_ptr<VideoWallWidget> m_page;
    // The decoder's handle, -1 until AddDecoder has returned one. The page's CurrentDevice() uses
    // the same -1 for "no wall shown".
    std::int64_t m_matrix = -1;

    // Looked up through m_page at each call and not kept, as the last test replaces the page. It
    // needs a page to exist.
    VideoWallOperateWidget *View() const { return m_page->Form().pTVWallOperateWnd; }
    // The library has delivered what it had and the queued slots have run.
    void Settle()
    {
        // One round is not enough: a slot run by processEvents can send the library a new request,
        // whose answer only the next round picks up. Tests call this before checking that
        // something did not happen, where there is no condition to wait for.
        for (int round = 0; round < 4; ++round) {
            KeltoLogic::sim::WaitDelivered();
            QCoreApplication::processEvents();
        }
    }
    // The shown wall's only screen holds exactly one window, selected.
    void SelectOneWindow()
    {
        // The window count follows the decoder's answers, so it is waited for; the selection after
        // it takes effect at once and is compared directly.
        QTRY_COMPARE_WITH_TIMEOUT(View()->GetWindowCount(0), 1, 10000);
        View()->SelectScreen(0);
        View()->SelectWindow(0, 0, true);
        QCOMPARE(View()->GetSelectedWindows().size(), 1);
    }

private slots:
    // Runs once before the tests, so both files are in place when the library starts. The
    // organisation is empty: the decoder becomes known only through AddDecoder.
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder());
        m_folder->writeFile("Devices.json", kMap);
        m_folder->writeFile("Organization/Organization.xml", "<Organization/>");
    }

    // Runs even after failed tests. The page goes first because it works on the modules m_logic
    // gave it. If the last test got through, the page is already gone and the library already
    // stopped, and both steps are repeated without effect on the result.
    void cleanupTestCase()
    {
        m_page.reset();
        m_logic.Stop();
        VogGUI::sim::SetDefaultMessageBoxAnswer(0);
        DeleteToastWidgets();
    }

    void passwordAnswerReachesSessionAndTour()
    {
        LoginUserInfo user;
        user.userName = "owner";
        user.password = "old";
        LoginSession::Instance()->SetUserInfo(user);
        // Not initialised on purpose: the way of a password answer to the session and the tour
        // needs no library, and with no bind before it there is no request to resume.
        VideoWallWidget wall;
        wall.HandleWebRequest(
            "PasswordInputFinished", 1, false, QJsonObject { { "password", "" }, { "credential", "c0" } });
        QCOMPARE(LoginSession::Instance()->GetUserInfo().password, QString("old")); // empty: nothing happens

        wall.HandleWebRequest(
            "PasswordInputFinished", 2, false, QJsonObject { { "password", "new" }, { "credential", "cred-1" } });
        QCOMPARE(LoginSession::Instance()->GetUserInfo().password, QString("new"));
        QCOMPARE(LoginSession::Instance()->GetCredential(), QString("cred-1"));
        // The answer carries no user name, so "owner" can only have come from the session. The new
        // password must therefore be stored without losing the name beside it.
        QCOMPARE(wall.CircleUserName(), QString("owner"));
        QCOMPARE(wall.CirclePassword(), QString("new"));
    }

    void masksAreCutAndCleared()
    {
        // Declared before the wall so that it is destroyed after it. The other way round, the
        // parent would delete its child, which lives on the stack.
        QWidget parent;
        parent.resize(600, 400);
        VideoWallWidget wall;
        wall.setParent(&parent);
        wall.setGeometry(0, 0, 600, 400);
        wall.show();
        wall.HandleWebRequest("SetMask", 1, false,
            QJsonObject { { "left", 10 }, { "top", 10 }, { "width", 100 }, { "height", 50 }, { "show", true },
                { "name", "dialog" }, { "shade", true } });
        QVERIFY(wall.HasMask());
        // The mask covers x from 10 to 109 and y from 10 to 59. The point (50, 30) lies inside it,
        // so it must be missing from the region that is left of the page.
        QVERIFY(!wall.PendingMaskRegion().contains(QPoint(50, 30)));
        wall.ClearMask();
        QVERIFY(!wall.HasMask());
        // isHidden() tells whether the widget itself was hidden. isVisible() would prove nothing
        // here, as it is false all along under a parent that is never shown.
        QVERIFY(wall.isHidden());
    }

    void tourConfigurationWaitsForTheLastChange()
    {
        VideoWallWidget wall;
        wall.ScheduleCircleConfigUpdate();
        // A single shot hands the configuration over once per schedule and not again every 600 ms.
        // aWallTourOutlivesItsConfigurationChange stops and restarts this same timer by hand.
        QVERIFY(wall.CircleConfigTimer()->isActive());
        QVERIFY(wall.CircleConfigTimer()->isSingleShot());
        QCOMPARE(wall.CircleConfigTimer()->interval(), 600);
        wall.SetCircleDisplayEnabled(true);
        QVERIFY(wall.IsCircleDisplayEnabled());
    }

    void theFormHidesMultiSelect()
    {
        VideoWallWidget wall;
        const VideoWallWidgetForm &form = wall.Form();
        QCOMPARE(wall.size(), QSize(1158, 795));
        QCOMPARE(form.m_screenCtrlWidget->height(), 50);
        // The page is not shown here, so isVisible() would be false for every button; isHidden()
        // picks out the one that was hidden explicitly.
        QVERIFY(form.pMultiSelectBtn->isHidden() && !form.pMultiSelectBtn->isEnabled());
        QVERIFY(form.btnShowNum->isCheckable() && form.btnSupportMove->isCheckable());
        // These are object names looked up as strings. Renaming one still compiles and only fails
        // here, with the missing name as the message.
        for (const char *name : { "btnVideoWall", "QCBoxSchemeSelect", "btnSaveScheme", "QCBoxCircleSelect",
                 "btnCircleCtrl", "wgtNail", "wgtVideoConfig", "pTVWallOperateWnd", "pLayoutMxNBtn", "pScreenSwitchBtn",
                 "pReloadTVWallBtn", "pDeleteWindowBtn", "pLayoutClearBtn" })
            QVERIFY2(wall.findChild<QWidget *>(name), name);
    }

    void sourceForTheDecoder_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("credentialMode");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("account");
        // Only the scheme prefix goes: the port and the path stay part of the host.
        QTest::newRow("account") << "http://cloud.example:8080/api" << false << "cloud.example:8080/api"
                                 << "owner/pw";
        // With credential mode on, the credential takes the place of both the user name and the
        // password; "owner" and "pw" from the request are not used.
        QTest::newRow("credential in both") << "https://cloud.example" << true << "cloud.example"
                                            << "cred/cred";
        QTest::newRow("every occurrence") << "http://https://x/http://y" << false << "x/y"
                                          << "owner/pw";
        QTest::newRow("case-sensitive") << "HTTPS://Cloud" << false << "HTTPS://Cloud"
                                        << "owner/pw";
    }

    void sourceForTheDecoder()
    {
        QFETCH(QString, url);
        QFETCH(bool, credentialMode);
        VideoWallBindRequest request = Request("CAM-0001", "Entrance", 3);
        request.password = "pw";
        // A static function that gets the address, the mode and the credential as arguments, so
        // this table needs neither a page nor a session.
        const KeltoLogic::VideoWallSource_t source
            = VideoWallWidget::BuildWallSource(request, url, credentialMode, QStringLiteral("cred"));
        QVERIFY(source.bValid);
        QTEST(QString::fromStdString(source.strHost), "host");
        QTEST(QString::fromStdString(source.strUserName + "/" + source.strPassword), "account");
        // The request's single channel number goes into both channel fields, unchanged: 3 stays 3,
        // with no shift between counting from 0 and from 1.
        QCOMPARE(source.iChannel, 3);
        QCOMPARE(source.iChannelIndex, 3);
        QCOMPARE(source.iStreamType, 0);
        QCOMPARE(source.iParam1, 1);
        QCOMPARE(source.iParam2, 2);
        QCOMPARE(QString(source.szDeviceId), QString("CAM-0001"));
        QCOMPARE(source.strDevName, std::string("Entrance"));
    }

    void windowTexts_data()
    {
        QTest::addColumn<int>("stream");
        QTest::addColumn<QString>("text");
        QTest::newRow("main") << 0 << "Door\nChannel 2\nMain Stream";
        QTest::newRow("assist") << 1 << "Door\nChannel 2\nAssist Stream";
        // Streams 0 and 1 have names of their own; 5 stands for a number outside them, which still
        // gets a third line instead of an empty one.
        QTest::newRow("other") << 5 << "Door\nChannel 2\nUnKnow Stream";
    }

    void windowTexts()
    {
        QFETCH(int, stream);
        QTEST(VideoWallWidget::WindowSourceText("Door", 2, stream), "text");
    }

    // The page started as the main window starts it: it shows the decoder's wall by itself.
    void thePageSelectsTheFirstEnabledWall()
    {
        // The order is fixed: the library must run before a decoder can be added, and its modules
        // must exist before the page's Init takes them.
        QVERIFY(m_logic.Start(m_folder->filePath("Devices.json"), m_folder->filePath("Organization/Organization.xml")));
        m_matrix = m_logic.AddDecoder("127.0.0.12");
        QVERIFY(m_matrix > 0);
        m_page.reset(new VideoWallWidget);
        m_page->Init(m_logic.Wall(), m_logic.Org(), nullptr);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));

        // Nothing here tells the page which wall to show. It chooses once the decoder's answers
        // are in, hence the long wait. The screens arrive separately and get a wait of their own
        // below.
        QTRY_COMPARE_WITH_TIMEOUT(m_page->CurrentDevice(), m_matrix, 10000);
        QCOMPARE(m_page->CurrentWall(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(View()->GetScreenCount(), 1, 10000);
        const QPushButton *name = m_page->Form().btnVideoWall;
        QCOMPARE(name->toolTip(), QString("Shop wall with a rather long name for its button"));
        QVERIFY(name->text() != name->toolTip());
        // The name is too long for the button, so the text is shortened to leave 35 pixels of the
        // width free, and the tool tip keeps the full name.
        QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= name->width() - 35);
        // With nothing saved, the list still holds its one empty entry.
        // schemesAreSavedOverwrittenAndLoaded starts from it and finds it at row 0.
        QCOMPARE(m_page->SchemeNames(), QStringList { QString() });
        QVERIFY(m_page->Form().wgtVideoConfig->IsWallSelected(m_matrix, 1));
    }

    // A wall the module refuses once the wizard has closed is told as the page tells its other
    // refusals; the page's walls stay as they were.
    void wallsTheModuleRefusesAreTold()
    {
        QVERIFY(m_page);
        KeltoLogic::VideoWallSingleWall_t wall;
        // The existing wall serves as the template for both requests, so apart from the name they
        // carry valid data.
        QCOMPARE(m_logic.Wall()->GetWall(m_matrix, 1, wall), 0);
        const int cards = m_page->Form().wgtVideoConfig->Count();
        VogGUI::sim::ClearNotifications();
        // The refusal is scripted as the answer. AddWall itself still returns 0, because the
        // request is accepted and fails only later, which is why the toast is waited for.
        KeltoLogic::sim::ScriptAnswer(
            KeltoLogic::LOGIC_CODE_WALL_ADDED, KeltoLogic::sim::ScriptedAnswer { KeltoLogic::LOGIC_RESULT_FAILED });
        wall.strName = "Second";
        QCOMPARE(m_logic.Wall()->AddWall(m_matrix, wall), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ToastTexts().contains("Failed to add video wall!"), 10000);
        KeltoLogic::sim::ScriptAnswer(
            KeltoLogic::LOGIC_CODE_WALL_MODIFIED, KeltoLogic::sim::ScriptedAnswer { KeltoLogic::LOGIC_RESULT_FAILED });
        QCOMPARE(m_logic.Wall()->ModifyWall(m_matrix, wall, false), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ToastTexts().contains("Failed to modify video wall!"), 10000);
        // Anything the two refusals might still set off has to reach the page before the
        // comparison, or unchanged cards would prove little.
        Settle();
        QCOMPARE(m_page->Form().wgtVideoConfig->Count(), cards);
        QCOMPARE(m_page->CurrentWall(), 1);
    }

    // mode (credential or account), what the session holds, and what a bind does.
    void credentialCheckAndBind_data()
    {
        QTest::addColumn<bool>("credentialMode");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("credential");
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("binds");
        // The missing device id is checked before the password: the password is empty too, yet the
        // page does not ask.
        QTest::newRow("no device id") << false << ""
                                      << ""
                                      << "" << false << false;
        // Each mode looks only at its own secret. In account mode a stored credential does not
        // make up for the missing password, and the fourth row shows the reverse.
        QTest::newRow("account without password") << false << ""
                                                  << "cred"
                                                  << "CAM-1" << true << false;
        QTest::newRow("account with password") << false << "pw"
                                               << ""
                                               << "CAM-1" << false << true;
        QTest::newRow("credential mode without credential") << true << "pw"
                                                            << ""
                                                            << "CAM-1" << true << false;
        QTest::newRow("credential mode with credential") << true << ""
                                                         << "cred"
                                                         << "CAM-1" << false << true;
    }

    void credentialCheckAndBind()
    {
        QFETCH(bool, credentialMode);
        QFETCH(QString, deviceId);
        QVERIFY(m_page);
        // Only needed while the screen is empty, normally in the first row. The session gets a
        // password first, since without one this bind would ask instead of opening a window.
        if (View()->GetWindowCount(0) == 0) {
            SetSession("pw", QString());
            m_page->BindVideoToWall(Request("CAM-0", "First", 1)); // no window selected: opens one
        }
        SelectOneWindow();
        // Calls the slot for the decoder's answer directly, so the row sets the mode itself
        // whatever the simulated decoder reports.
        View()->OnQueryNimbrelCredentialResponse(0, m_matrix, credentialMode);
        QFETCH(QString, password);
        QFETCH(QString, credential);
        SetSession(password, credential);
        // Cleared only after the preparation, so that the calls which opened the window do not
        // count as the row's own.
        vbl::sim::ClearJournal();
        QSignalSpy asked(m_page.get(), &VideoWallWidget::SignalPasswordNull);

        m_page->BindVideoToWall(Request(deviceId.toUtf8().constData(), "Till", 7));
        // Half of the checks below expect nothing to have happened. Without this a count of 0
        // could just mean that the answers were not in yet.
        Settle();
        QFETCH(bool, asks);
        QFETCH(bool, binds);
        QCOMPARE(asked.count(), asks ? 1 : 0);
        if (asks)
            QCOMPARE(m_page->PendingBinding().channelName, std::string("Till"));
        QCOMPARE(WallCalls("SetWindowSource").size(), binds ? 1 : 0);
        if (binds) {
            QVERIFY(WallCalls("SetWindowSource").first().contains("\"Till\""));
            // The journal shows that the call was made; the decoder's state shows that the source
            // arrived in the window.
            QTRY_COMPARE_WITH_TIMEOUT(KeltoLogic::sim::ReadDecoderState(m_matrix)
                                          .walls.at(0)
                                          .screens.at(0)
                                          .windows.at(0)
                                          .window.stuSource.strDevName,
                std::string("Till"), 10000);
        }
        // The page is shared with the following tests, which work with a password, so account mode
        // is put back.
        View()->OnQueryNimbrelCredentialResponse(0, m_matrix, false);
    }

    // Two binds without a password: both ask, the second is kept; an empty password resumes
    // nothing, a real one binds the second with it.
    void aPasswordResumesTheLastKeptRequest()
    {
        QVERIFY(m_page);
        SelectOneWindow();
        // With both secrets empty the page has to ask, whichever mode is set.
        SetSession(QString(), QString());
        vbl::sim::ClearJournal();
        QSignalSpy asked(m_page.get(), &VideoWallWidget::SignalPasswordNull);
        m_page->BindVideoToWall(Request("CAM-1", "Gate", 1));
        m_page->BindVideoToWall(Request("CAM-2", "Stock room", 2));
        // The signal comes during the call itself, so both can be counted without waiting.
        QCOMPARE(asked.count(), 2);
        // There is room for one kept request only: "Stock room" replaces "Gate", which is never
        // bound.
        QCOMPARE(m_page->PendingBinding().deviceId, std::string("CAM-2"));

        m_page->HandleWebRequest("PasswordInputFinished", 1, false, QJsonObject { { "password", "" } });
        Settle();
        // The empty answer must also leave the kept request in place, as the next answer resumes
        // it.
        QVERIFY(WallCalls("SetWindowSource").isEmpty());

        m_page->HandleWebRequest(
            "PasswordInputFinished", 2, false, QJsonObject { { "password", "typed" }, { "credential", "c-1" } });
        Settle();
        QCOMPARE(LoginSession::Instance()->GetUserInfo().password, QString("typed"));
        const QStringList calls = WallCalls("SetWindowSource");
        QCOMPARE(calls.size(), 1);
        QVERIFY(calls.first().contains("\"Stock room\"") && calls.first().contains("\"CAM-2\""));
        // The bind uses the typed password, but the journalled text of the call must not contain
        // it.
        for (const QString &call : calls)
            QVERIFY(!call.contains("typed"));
        // The resumed bind passes the credential check with the new password. Had it asked again,
        // this would be 3.
        QCOMPARE(asked.count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(KeltoLogic::sim::ReadDecoderState(m_matrix)
                                      .walls.at(0)
                                      .screens.at(0)
                                      .windows.at(0)
                                      .window.stuSource.strDevName,
            std::string("Stock room"), 10000);
        // A second password answer has nothing left to resume.
        m_page->HandleWebRequest("PasswordInputFinished", 3, false, QJsonObject { { "password", "again" } });
        Settle();
        // The journal was not cleared in between, so the 1 is still the "Stock room" call. A
        // request kept beyond its bind would make it 2.
        QCOMPARE(WallCalls("SetWindowSource").size(), 1);
    }

    void aFullScreenWithoutSelectionPrompts()
    {
        QVERIFY(m_page);
        SelectOneWindow();
        // The window stays and fills the single-cell screen; only its selection goes. The bind
        // then has neither a target nor room to open a window, unlike on the empty screen in
        // credentialCheckAndBind.
        View()->NormalView()->Screen(0)->DeselectAllWindows();
        QVERIFY(View()->GetSelectedWindows().isEmpty());
        SetSession("pw", QString());
        VogGUI::sim::ClearShownBoxes();
        // The answer is queued before the bind, because the box is shown and answered within that
        // call.
        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Confirm);
        vbl::sim::ClearJournal();
        m_page->BindVideoToWall(Request("CAM-1", "Gate", 1));
        QCOMPARE(ShownBoxTexts(), QStringList { "Please Select One Window!" });
        QCOMPARE(VogGUI::sim::ShownBoxes().first().title, QString("Prompt"));
        QCOMPARE(VogGUI::sim::ShownBoxes().first().buttons, 16384);
        QVERIFY(WallCalls("OpenWindow").isEmpty() && WallCalls("SetWindowSource").isEmpty());
    }

    void schemesAreSavedOverwrittenAndLoaded()
    {
        QVERIFY(m_page);
        QComboBox *schemes = m_page->Form().QCBoxSchemeSelect;
        QCOMPARE(schemes->currentIndex(), 0);
        VogGUI::sim::ClearNotifications();
        // The empty entry: a new name.
        m_page->OnSaveScheme();
        QVERIFY(m_page->SchemeDialog() && m_page->SchemeDialog()->isVisible());
        // Emitted by hand in place of the user entering a name and confirming the dialog.
        emit m_page->SchemeDialog()->sgnSaveScheme("Evening");
        // The name is listed only after the decoder's answer, and the selection follows the list,
        // so both are waited for.
        QTRY_COMPARE_WITH_TIMEOUT(m_page->SchemeNames(), (QStringList { QString(), "Evening" }), 10000);
        QCOMPARE(m_page->CurrentSchemeName(), QString("Evening"));
        QTRY_COMPARE(schemes->currentIndex(), 1);
        QCOMPARE(schemes->itemData(1, Qt::ToolTipRole).toString(), QString("Evening"));
        QVERIFY(ToastTexts().contains("Success to save scheme!"));
        // Closed here so that a visible dialog further down can only come from the next
        // OnSaveScheme.
        m_page->SchemeDialog()->hide();

        // Over an existing name it asks; the second button asks for a new name instead.
        vbl::sim::ClearJournal();
        VogGUI::sim::ClearShownBoxes();
        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
        m_page->OnSaveScheme();
        QCOMPARE(ShownBoxTexts(), QStringList { "Are you sure override schemename that is already exist?" });
        QCOMPARE(VogGUI::sim::ShownBoxes().first().buttons, 1024 | 8192);
        QVERIFY(m_page->SchemeDialog()->isVisible());
        QVERIFY(WallCalls("SaveScheme").isEmpty());
        m_page->SchemeDialog()->hide();
        // Confirmed this time, the scheme is saved at once under its current name, without the
        // name dialog.
        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
        m_page->OnSaveScheme();
        QCOMPARE(WallCalls("SaveScheme").size(), 1);
        QVERIFY(WallCalls("SaveScheme").first().contains("\"Evening\""));
        QVERIFY(!m_page->SchemeDialog()->isVisible());
        // Lets the answers to the save run out, so that they cannot add calls to the journal
        // cleared next.
        Settle();

        // Row 0 asks for the scene; a named row loads its scheme.
        vbl::sim::ClearJournal();
        // The box stands at row 1, and a QComboBox reports only a real change of row. Going to 0
        // and then back to 1 makes both steps count.
        schemes->setCurrentIndex(0);
        QCOMPARE(WallCalls("QueryScene").size(), 1);
        QVERIFY(WallCalls("LoadScheme").isEmpty());
        schemes->setCurrentIndex(1);
        QCOMPARE(WallCalls("LoadScheme").size(), 1);
        Settle();
    }

    // The scheme answers that reach the page are those of the wall it shows: one of a wall shown
    // before (its decoder deleted while the answer was on its way) changes nothing and is not told.
    void schemeAnswersOfAnotherWallAreNotTold()
    {
        QVERIFY(m_page);
        QCOMPARE(m_page->CurrentDevice(), m_matrix);
        const QString current = m_page->CurrentSchemeName();
        const QStringList names = m_page->SchemeNames();
        VogGUI::sim::ClearNotifications();
        const int failed = KeltoLogic::LOGIC_RESULT_FAILED;
        // Each pair is wrong in one half only: another decoder with the right wall 1, then the
        // right decoder with wall 2. Both halves must therefore be compared before an answer is
        // taken.
        for (const auto &wall : { qMakePair(m_matrix + 100, 1), qMakePair(m_matrix, 2) }) {
            m_page->OnDealWithGetCurrentSchemeName(failed, wall.first, wall.second, QString());
            m_page->OnDealWithGetSchemeNames(failed, wall.first, wall.second, {});
            // A successful answer shows no toast, so only the comparison of the names below would
            // reveal that "Other" got into the list.
            m_page->OnDealWithGetSchemeNames(KeltoLogic::LOGIC_RESULT_OK, wall.first, wall.second, { "Other" });
        }
        QCOMPARE(ToastTexts(), QStringList());
        QCOMPARE(m_page->CurrentSchemeName(), current);
        QCOMPARE(m_page->SchemeNames(), names);

        // The shown wall's failures are told, as ever.
        m_page->OnDealWithGetSchemeNames(failed, m_matrix, 1, {});
        m_page->OnDealWithGetCurrentSchemeName(failed, m_matrix, 1, QString());
        QCOMPARE(ToastTexts(), (QStringList { "Failed to get scheme name!", "Failed to get current scheme name!" }));
        // A failure for the shown wall empties the current name. The successful answer after it
        // puts the name back.
        QVERIFY(m_page->CurrentSchemeName().isEmpty());
        m_page->OnDealWithGetCurrentSchemeName(KeltoLogic::LOGIC_RESULT_OK, m_matrix, 1, current);
        QCOMPARE(m_page->CurrentSchemeName(), current);
    }

    // A running plan switches task between a new configuration and its hand-over: the tour still
    // reads the configuration it was started with.
    void aWallTourOutlivesItsConfigurationChange()
    {
        QVERIFY(m_page);
        SelectOneWindow();
        SetSession("pw", QString());
        m_page->SetCircleLoginInfo("owner", "pw");
        m_page->SetCircleDisplayEnabled(true);
        // Only a successful answer for the shown decoder says the tour's sources carry the credential.
        WindowTourWallManage *manager = m_page->TourManager();
        m_page->OnQueryDevNimbrelCredentialResponse(KeltoLogic::LOGIC_RESULT_FAILED, m_matrix, true);
        QVERIFY(!manager->UsesCredential());
        m_page->OnQueryDevNimbrelCredentialResponse(KeltoLogic::LOGIC_RESULT_OK, m_matrix + 1, true);
        QVERIFY(!manager->UsesCredential());
        m_page->OnQueryDevNimbrelCredentialResponse(KeltoLogic::LOGIC_RESULT_OK, m_matrix, true);
        QVERIFY(manager->UsesCredential());
        // The flag follows the latest valid answer in both directions, and the tour below runs
        // with the account.
        m_page->OnQueryDevNimbrelCredentialResponse(KeltoLogic::LOGIC_RESULT_OK, m_matrix, false);
        QVERIFY(!manager->UsesCredential());
        // Reads the name of the first tour source from the decoder, or an empty string while no
        // tour has reached the window. That lets the waits below poll it from the start.
        auto tourSource = [this] {
            const std::vector<KeltoLogic::VideoWallSource_t> sources
                = KeltoLogic::sim::ReadDecoderState(m_matrix).walls.at(0).screens.at(0).windows.at(0).tourSources;
            return sources.empty() ? QString() : QString::fromStdString(sources.front().strDevName);
        };

        m_page->ScheduleCircleConfigUpdate(TourConfig("Till", "Door"));
        QComboBox *tours = m_page->Form().QCBoxCircleSelect;
        // Two tasks and one plan make three entries, listed once the 600 ms timer has fired. The
        // plan comes last, at index 2.
        QTRY_COMPARE_WITH_TIMEOUT(tours->count(), 3, 5000);
        tours->setCurrentIndex(2);
        m_page->OnStartPCCircleWall();
        QVERIFY(m_page->IsPCCircleRunning());
        QTRY_COMPARE_WITH_TIMEOUT(tourSource(), QString("Till"), 10000);

        // The new configuration waits for its timer; the plan's minute is up before it fires.
        m_page->ScheduleCircleConfigUpdate(TourConfig("Office", "Yard"));
        // Stopped straight after scheduling, the timer holds the new configuration back for as
        // long as the test needs, and not just for 600 ms.
        m_page->CircleConfigTimer()->stop();
        CircleDisplayPlan *plan = m_page->TourManager()->TourEngine()->Plan("7");
        QVERIFY(plan);
        // Brings the plan's next switch forward from a minute to 1 ms. The plan is found under
        // "7", the id from the configuration as text.
        plan->SwitchTimer()->start(1);
        // "Door" is the second step of the old configuration. A plan already reading the new one
        // could not deliver it, since that one only knows "Office" and "Yard".
        QTRY_COMPARE_WITH_TIMEOUT(tourSource(), QString("Door"), 10000);

        // The hand-over stops the tour and lists the new configuration.
        m_page->CircleConfigTimer()->start();
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->IsPCCircleRunning() && tours->itemText(0) == "Office", 5000);
        // The later tests share this page and must not find a tour enabled; Settle lets the last
        // answers arrive first.
        m_page->SetCircleDisplayEnabled(false);
        Settle();
    }

    void aDisabledLastWallEmptiesThePage()
    {
        QVERIFY(m_page);
        m_logic.Wall()->EnableWall(m_matrix, 1, false);
        QTRY_COMPARE_WITH_TIMEOUT(m_page->CurrentDevice(), std::int64_t(-1), 10000);
        const VideoWallWidgetForm &form = m_page->Form();
        // From here on nothing is waited for: once the device reads -1, the name, the screens and
        // the buttons must already be cleared.
        QVERIFY(form.btnVideoWall->text().isEmpty());
        QCOMPARE(View()->GetScreenCount(), 0);
        for (QPushButton *button : form.ToolButtons())
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));

        // Enabled again, the refresh after its status selects it.
        m_logic.Wall()->EnableWall(m_matrix, 1, true);
        QTRY_COMPARE_WITH_TIMEOUT(m_page->CurrentDevice(), m_matrix, 10000);
    }

    void aDecoderGoingOfflineEmptiesTheSchemes()
    {
        QVERIFY(m_page);
        // Two entries are the empty one and "Evening". The list is read again after the wall was
        // re-enabled, so it can arrive late.
        QTRY_VERIFY_WITH_TIMEOUT(m_page->SchemeNames().size() == 2, 10000);
        KeltoLogic::sim::TakeDecoderOffline(m_matrix);
        QTRY_COMPARE_WITH_TIMEOUT(m_page->Form().wgtVideoConfig->Count(), 0, 10000);
        // The two differ here: the list of names keeps its empty entry, while the box on the form
        // has no row at all.
        QCOMPARE(m_page->SchemeNames(), QStringList { QString() });
        QCOMPARE(m_page->Form().QCBoxSchemeSelect->count(), 0);
        // Offline is not deleted: the decoder's walls stay in the module and its file.
        KeltoLogic::VideoWallSingleWall_t wall;
        QCOMPARE(m_logic.Wall()->GetWall(m_matrix, 1, wall), 0);
    }

    // A start on an organisation that no longer knows the wall's decoder, with the page made
    // before the organisation has loaded: the wall stays until the organisation's load has
    // answered, then goes from the module and from the wall file.
    void wallsOfUnknownDevicesGoOnlyAfterTheOrganisationHasLoaded()
    {
        QVERIFY(m_page);
        m_page->WallManager()->SaveWallFile();
        // The file is not necessarily written when SaveWallFile returns. The restart below reads
        // the wall from it, so the test waits for the name to appear.
        QTRY_VERIFY_WITH_TIMEOUT(m_folder->readFile("VideoWall.xml").contains("Shop wall"), 10000);
        m_page.reset();
        m_logic.Stop();
        // Whatever the first run may have stored is overwritten, so the new start knows no device
        // at all.
        m_folder->writeFile("Organization/Organization.xml", "<Organization/>");

        // The library is brought up step by step and not through m_logic.Start, which is given the
        // organisation file at once. The page has to come in between the modules and the
        // organisation's load.
        Vantel::IVantelEntity *entity = Vantel::VantelFactory::CreateSDKEntity();
        KeltoLogic::KeltoLogic *logic = KeltoLogic::KeltoLogic::Instance();
        logic->SetDeviceMap(m_folder->filePath("Devices.json").toLocal8Bit().constData());
        QCOMPARE(logic->Init(entity, "default"), 0);
        auto *organization
            = static_cast<KeltoLogic::IOrganizationLogic *>(logic->GetLogicMdl(KeltoLogic::LOGIC_MODULE_ORGANIZATION));
        auto *wall = static_cast<KeltoLogic::IVideoWallLogic *>(logic->GetLogicMdl(KeltoLogic::LOGIC_MODULE_VIDEOWALL));
        organization->InitModule();
        wall->SetOrganizationLogic(organization);
        // Cleared before the page starts working, so that WaitSent below can only be satisfied by
        // a message from this start.
        KeltoLogic::sim::ClearSentMessages();
        m_page.reset(new VideoWallWidget);
        m_page->Init(wall, organization, nullptr);
        QVERIFY(DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_WALL_FILE_LOADED));
        // Gives a removal that came too early the time to happen, so that the wall found below
        // really was left alone.
        Settle();
        std::vector<KeltoLogic::VideoWallSingleWall_t> walls;
        std::vector<std::int64_t> devices;
        wall->GetAllWalls(walls, devices);
        QCOMPARE(walls.size(), std::size_t(1));
        QVERIFY(m_folder->readFile("VideoWall.xml").contains("Shop wall"));

        organization->LoadOrganization(m_folder->filePath("Organization/Organization.xml").toLocal8Bit().constData());
        QVERIFY(DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_RELOAD));
        QTRY_VERIFY_WITH_TIMEOUT(!m_folder->readFile("VideoWall.xml").contains("Shop wall"), 10000);
        // The vector still holds the wall from the first call, so it is empty afterwards only if
        // GetAllWalls replaces the contents.
        wall->GetAllWalls(walls, devices);
        QVERIFY(walls.empty());

        // Taken down in reverse order: the page, then the library it works on, then the entity the
        // library was initialised with.
        m_page.reset();
        KeltoLogic::sim::Reset();
        Vantel::VantelFactory::ReleaseSDKEntity(entity);
    }
};

// Supplies main(), which creates the application object that widgets need and runs the slots. The
// .moc file is included because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestVideoWall)
#include "test_video_wall.moc"
