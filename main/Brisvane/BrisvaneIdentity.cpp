/*
 * Carries the user settings between the page and the UserSettings store, and brings announcements
 * and alarm messages onto the screen. GetLocalConfigToWeb sends the stored values under the same
 * keys that SaveLocalConfigFromWeb reads back, and saving also applies the overlay options to the
 * views that exist and sets the message ball's visibility. That ball links the two halves:
 * PassMessageToAlarmBall delivers only when it has been created. The identity functions just
 * forward to MachineIdentity.
 */
#include "Brisvane.h"

#include "Browser/PageCall.h"
#include "CommonModule/MachineIdentity.h"
#include "CommonModule/UserSettings.h"
#include "PublicManager/QPublicMsgDlg.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"

// The machine's identity for the page and the heartbeat, the page's view of the user settings,
// the platform's announcements and the alarm messages for the message ball.

// ---- machine identity ----

bool Brisvane::GetMacAddress(QString &address, bool withColons)
{
    return MachineIdentity::GetMacAddress(address, withColons);
}

QString Brisvane::GetOsVersionName() { return MachineIdentity::GetOsVersionName(); }

bool Brisvane::IsOs64Bit() { return MachineIdentity::IsOs64Bit(); }

// ---- settings exchange ----

void Brisvane::GetLocalConfigToWeb()
{
    const UserSettings *settings = UserSettings::Instance();
    const RecordConfig record = settings->GetRecordConfig();
    const VideoShowConfig show = settings->GetVideoShow();
    const AlarmConfig alarm = settings->GetAlarmConfig();
    // These keys must stay in step with SaveLocalConfigFromWeb, which reads each of them without
    // asking whether it is present; the page therefore has to send the full set back.
    const QJsonObject params {
        { QStringLiteral("videoPath"), record.recPath },
        { QStringLiteral("imgPath"), settings->GetPicturePath() },
        { QStringLiteral("isOnDev"), show.deviceName },
        { QStringLiteral("isOnChn"), show.channelName },
        { QStringLiteral("isOnRate"), show.frameRate },
        { QStringLiteral("isOnIvs"), show.ivsDraw },
        { QStringLiteral("recordType"), record.recType },
        { QStringLiteral("isOpenBallSwitch"), alarm.suspendBall },
        { QStringLiteral("decodeType"), show.decodingType },
        { QStringLiteral("talkType"), settings->GetTalkType() },
        { QStringLiteral("streamType"), settings->GetStreamType() },
    };
    SendToPage(QStringLiteral("GetLocalConfig"), false, &params);
}

void Brisvane::SaveLocalConfigFromWeb(const QJsonObject &params)
{
    UserSettings *settings = UserSettings::Instance();
    const auto flag = [&params](const char *key) { return PageCall::BoolOf(params, key); };
    const auto number = [&params](const char *key) { return PageCall::IntOf(params.value(QLatin1String(key))); };
    const auto text = [&params](const char *key) { return PageCall::TextOf(params, key); };

    // Starts from the stored options, so a field the page does not send keeps its value.
    VideoShowConfig show = settings->GetVideoShow();
    show.channelName = flag("isOnChn");
    show.deviceName = flag("isOnDev");
    show.frameRate = flag("isOnRate");
    show.ivsDraw = flag("isOnIvs");
    show.decodingType = number("decodeType");
    settings->SetVideoShow(show);

    if (m_pInspectShopManager)
        m_pInspectShopManager->ApplyVideoShowConfig(show);
    // Views not created yet are skipped here and in the blocks below; the new options are already
    // in the store by this point.
    for (LogisticsInfoTracingManager *trace : { m_pLogisticsTraceManager, m_pVideoTraceManager }) {
        if (trace)
            trace->SetVideoConfig(show);
    }
    if (m_pRecordManager) {
        m_pRecordManager->SetOsdLine1Visible(show.channelName);
        m_pRecordManager->SetOsdLine2Visible(show.deviceName);
        m_pRecordManager->SetOsdStreamInfoVisible(show.frameRate);
        m_pRecordManager->SetIvsVisible(show.ivsDraw);
    }
    // The casts give the list one element type, and a null pointer stays null through them, so the
    // check below still works. These views get three overlay switches; the IVS switch goes only to
    // the record manager above.
    for (VideoManager *view : { static_cast<VideoManager *>(m_pRealVideoManager),
             static_cast<VideoManager *>(m_pKessorManager), static_cast<VideoManager *>(m_pFaceManager) }) {
        if (!view)
            continue;
        view->SetOsdLine1Visible(show.channelName);
        view->SetOsdLine2Visible(show.deviceName);
        view->SetOsdStreamInfoVisible(show.frameRate);
    }

    settings->SetPicturePath(text("imgPath"));

    // Built afresh, unlike the video and alarm settings: a field not set here is stored as
    // RecordConfig's own construction leaves it.
    RecordConfig record;
    record.recPath = text("videoPath");
    record.recType = number("recordType");
    settings->SetRecordConfig(record);

    AlarmConfig alarm = settings->GetAlarmConfig();
    alarm.suspendBall = flag("isOpenBallSwitch");
    settings->SetAlarmConfig(alarm);

    settings->SetTalkType(number("talkType"));
    settings->SetStreamType(number("streamType"));

    // The ball is created even when its switch is off and is then merely hidden, so it can still
    // take messages. The pointer is tested again because creation may not have set it.
    if (!m_pAlarmBall)
        CreateAlarmSuspendBall();
    if (m_pAlarmBall)
        m_pAlarmBall->setVisible(alarm.suspendBall);
}

// ---- announcements and alarm messages ----

void Brisvane::ShowPublicMsgDialog(const QJsonObject &params)
{
    m_bPublicMsgShown = true;
    const QString title = PageCall::TextOf(params, "title");
    const QString content = PageCall::TextOf(params, "content");

    // One dialog serves all announcements: it is created and connected once, so its close signal
    // does not reach the slot several times, and a newer announcement replaces the text of the
    // earlier one. The window is its parent and deletes it.
    if (!m_pPublicMsgDlg) {
        m_pPublicMsgDlg = new QPublicMsgDlg(this);
        m_pPublicMsgDlg->InitUI();
        connect(m_pPublicMsgDlg, &QPublicMsgDlg::sgnPublicMsgDlgClose, this, &Brisvane::onPublicMsgDlgClose);
    }
    m_pPublicMsgDlg->SetTitle(title);
    m_pPublicMsgDlg->SetContent(content);

    // Measured after the texts are set, in window coordinates: a 1280 x 800 window and a 400 x 300
    // dialog give (440, 250), which mapToGlobal turns into a screen position.
    const QPoint centre(width() / 2 - m_pPublicMsgDlg->width() / 2, height() / 2 - m_pPublicMsgDlg->height() / 2);
    m_pPublicMsgDlg->move(mapToGlobal(centre));
    m_pPublicMsgDlg->show();
    m_pPublicMsgDlg->raise();
}

void Brisvane::PassMessageToAlarmBall(const QJsonObject &params)
{
    // Without a ball the message is dropped and the window is not brought up either.
    if (!m_pAlarmBall)
        return;
    m_pAlarmBall->AddMessage(params);
    OnShowWindow();
}
