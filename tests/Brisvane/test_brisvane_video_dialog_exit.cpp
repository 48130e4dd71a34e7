// The main window ends while the page's video dialog is there: a hidden one (a mode that shows
// nothing) and one playing a live clip. The dialog's view closes its players and leaves the
// library's observers; it must do so while the library still exists.

#include "BrisvaneTestAccess.h"
#include "FluxarClips.h"
#include "OnXServer.h"
#include "TempProgramFolder.h"

#include "Fluxar/Sim.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/Dialog/CDlgVideoManager.h"
#include "VideoWnd/Dialog/QVideoDlg.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;

// Runs one window lifetime per data row: a real main window opens on a temporary program folder, a
// page call makes it create the video dialog, and the window is then deleted. The rows differ in
// modeType, which decides whether the dialog is shown and plays the generated clip or stays
// hidden. A flag set as the dialog dies, together with the checks after the delete, fixes the
// order: dialog first, library afterwards.
class TestBrisvaneVideoDialogExit : public QObject
{
    Q_OBJECT
private slots:
    // A failed check here makes Qt Test skip the test function for both rows.
    void initTestCase()
    {
        // The window's page view needs the X server.
        QVERIFY2(OnXServer(), NotOnXServer());
        QVERIFY(m_clips.SolidClip("live.mp4", "green", 30));
        // CAM1 and channel 0 must match deviceId and channelId in the page call below, or the
        // playing row finds no clip.
        m_clips.WriteFile(
            "Devices.json", R"({"devices":[{"deviceId":"CAM1","channels":[{"channel":0,"live":"live.mp4"}]}]})");
        m_folder.reset(new TempProgramFolder);
        // Pages on a closed port: the window needs none to take page calls.
        m_folder->writeFile("Localcfg.ini",
            "[URL]\nLoginUrl=http://127.0.0.1:9/login\nPlatformUrl=http://127.0.0.1:9\n[Media]\nDeviceMap="
                + QByteArray::fromStdString(m_clips.File("Devices.json"))
                + "\n[Type]\nLanguage=en\nProgram=NimbrelVideoDialogExit\n");
        QCoreApplication::setOrganizationName("NimbrelVideoDialogExit");
        QCoreApplication::setApplicationName("NimbrelVideoDialogExit");
        VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    }

    void windowEndsWithTheDialog_data()
    {
        QTest::addColumn<int>("modeType");
        QTest::newRow("hidden") << 2;
        QTest::newRow("playing") << 0;
    }

    void windowEndsWithTheDialog()
    {
        QFETCH(int, modeType);
        // Both rows share one process, so the simulated library is reset before each window.
        Fluxar::sim::Reset();
        auto *window = new Brisvane(nullptr, OnScreen(QRect(0, 0, 1280, 1000)));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY_WITH_TIMEOUT(Fluxar::sim::IsApiInitialised(), 30000);

        const QJsonObject params { { "modeType", modeType }, { "title", "Linked video" }, { "zylToken", "cloud" },
            { "url", "/video" }, { "deviceId", "CAM1" }, { "channelId", "0" }, { "isOnline", 1 },
            { "definitionMode", 0 } };
        const QJsonObject call { { "method", "OpenVideoDlg" }, { "id", 3 }, { "async", false }, { "params", params } };
        window->OnRPCcall(A::m_pBrowser(*window), QString::fromUtf8(QJsonDocument(call).toJson()));
        // The search follows the call without waiting and expects one dialog in both rows, so
        // modeType 2 also creates it, only unseen.
        const QList<QVideoDlg *> dialogs = window->findChildren<QVideoDlg *>();
        QCOMPARE(dialogs.size(), 1);
        QPointer<QVideoDlg> dialog = dialogs.first();
        QCOMPARE(dialog->isVisible(), modeType == 0);
        if (modeType == 0) {
            CDlgVideoManager *view = dialog->GetVideoManager();
            // The player pointer is tested first because it can still be null while this polls.
            QTRY_VERIFY_WITH_TIMEOUT(view->GetPlayWndInfo(0).pVideoPlay
                    && view->GetPlayWndInfo(0).pVideoPlay->GetVideoState() == Fluxar::Video_State_Playing,
                30000);
        }

        // The signal comes from the base-class destructor, after QVideoDlg's own destructor body,
        // so true means the library outlasted that body.
        bool libraryAtDialogEnd = false;
        connect(
            dialog, &QObject::destroyed, [&libraryAtDialogEnd] { libraryAtDialogEnd = Fluxar::sim::InstanceExists(); });
        delete window;
        // The QPointer clears itself, showing that the dialog died within the delete and not in a
        // later event.
        QVERIFY(!dialog);
        QVERIFY(libraryAtDialogEnd);
        QVERIFY(!Fluxar::sim::InstanceExists());
        // Runs deletions still queued by deleteLater, so none carries over into the next row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    fluxartest::ClipFolder m_clips;
};

QTEST_MAIN(TestBrisvaneVideoDialogExit)
#include "test_brisvane_video_dialog_exit.moc"
