#include "Brisvane.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Browser/CBrowser.h"
#include "Browser/CTopToolbar.h"
#include "Browser/PageCall.h"
#include "Browser/PageListenerProbe.h"
#include "CommonModule/UserSettings.h"
#include "PublicManager/QWebDlg.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QDesktopServices>
#include <QUrl>

// The client's own notices to the page, the export and download results, and the requests of
// the message ball, the message dialog and the title bar.

namespace {

// Message types of "SendMessageToWeb", fixed by the page.
constexpr int kEvaluationMessages = 0;
constexpr int kAlarmMessages = 1;
constexpr int kRectificationMessages = 7;
// An alarm the linkage dialog shows as its page only.
constexpr int kWebOnlyAlarm = 1000;

const QLatin1String kMessageListRoute("/alarm/#/client/msgCenter/msgList");

void Toast(const QString &text)
{
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(text);
}

} // namespace

// ---- notices to the main page ----

void Brisvane::SendGetUnReadMsgCmd()
{
    const QJsonObject params { { QStringLiteral("getNum"), true } };
    SendToPage(QStringLiteral("SendGetUnReadMsgCmd"), false, &params);
}

void Brisvane::SendStoreNameToWeb()
{
    const QJsonObject params { { QStringLiteral("storeName"), UserSettings::Instance()->GetLogo().name },
        { QStringLiteral("isImgPath"), true } };
    SendToPage(QStringLiteral("GetStoreName"), false, &params);
}

// ---- message centre ----

void Brisvane::OnOpenAlarmMessagePage()
{
    const QJsonObject params { { QStringLiteral("type"), kAlarmMessages }, { QStringLiteral("id"), 0 } };
    SendToPage(QStringLiteral("SendMessageToWeb"), false, &params);
}

void Brisvane::OnOpenEvaluateMessagePage()
{
    const QJsonObject params { { QStringLiteral("type"), kEvaluationMessages } };
    SendToPage(QStringLiteral("SendMessageToWeb"), false, &params);
}

void Brisvane::OnOpenRectifyMessagePage()
{
    const QJsonObject params { { QStringLiteral("type"), kRectificationMessages }, { QStringLiteral("id"), 0 } };
    SendToPage(QStringLiteral("SendMessageToWeb"), false, &params);
}

void Brisvane::OnOpenEvaluateMessageDlg(const QString &messageId)
{
    OnShowWindow();
    const QJsonObject params { { QStringLiteral("type"), kEvaluationMessages }, { QStringLiteral("id"), messageId } };
    SendToPage(QStringLiteral("SendMessageToWeb"), false, &params);
}

void Brisvane::OnOpenReformMessageDlg(const QString &messageId)
{
    OnShowWindow();
    const QJsonObject params { { QStringLiteral("type"), kRectificationMessages },
        { QStringLiteral("id"), messageId } };
    SendToPage(QStringLiteral("SendMessageToWeb"), false, &params);
}

void Brisvane::OnSendMessageInfoToWeb(int type, const QString &id)
{
    const QJsonObject params { { QStringLiteral("type"), type }, { QStringLiteral("id"), id } };
    SendToPage(QStringLiteral("SendMessageToWeb"), false, &params);
    if (m_pTopToolbar)
        m_pTopToolbar->SetNewMessage(false);
}

void Brisvane::ReplyReadMessageState(QString strMessageID, bool bReadState)
{
    const QJsonObject params { { QStringLiteral("messageId"), strMessageID },
        { QStringLiteral("isRead"), bReadState } };
    SendToPage(QStringLiteral("GetAlarmReadMsg"), false, &params);
}

void Brisvane::OnOpenAlarmMessageDlg(QJsonObject message)
{
    OnShowWindow();

    QString messageId = PageCall::TextOf(message, "messageId");
    if (PageCall::BoolOf(message, "clickMessage")) {
        OnSendMessageInfoToWeb(kAlarmMessages, messageId);
        return;
    }
    if (!UserSettings::Instance()->GetAlarmConfig().linkDlg) {
        ReplyReadMessageState(messageId, false);
        return;
    }
    const bool webOnly = PageCall::IntOf(message.value(QStringLiteral("msgType"))) == kWebOnlyAlarm;
    if (!webOnly && message.value(QStringLiteral("videos")).toArray().isEmpty()) {
        ReplyReadMessageState(messageId, false);
        return;
    }

    if (!m_pAlarmLinkDlg) {
        CreateAlarmLinkDlg();
        PageListenerProbe::Of(m_pAlarmLinkDlg->OwnPage());
    }
    if (m_pAlarmLinkDlg->isVisible()) {
        // The dialog keeps the alarm it is showing.
        ReplyReadMessageState(messageId, false);
        return;
    }

    if (webOnly) {
        QJsonObject envelope
            = BuildRpcEnvelope(QStringLiteral("AlarmMessageParam"), false, true, -1, m_envelopeCounter);
        envelope.insert(QStringLiteral("params"), message);
        SendToAlarmLinkPage(RpcEnvelopeText(envelope));
        m_pAlarmLinkDlg->SetShowMode(1);
    } else {
        m_pAlarmLinkDlg->SetShowMode(0);
        m_pAlarmLinkDlg->SwitchLinkPage(0);
        m_pAlarmLinkDlg->SetAlarmLinkDlgInfo(message);
        m_pAlarmLinkDlg->SetToken(m_strToken);
    }
    const QPoint at = pos();
    m_pAlarmLinkDlg->move(
        at.x() + (width() - m_pAlarmLinkDlg->width()) / 2, at.y() + (height() - m_pAlarmLinkDlg->height()) / 2);
    m_pAlarmLinkDlg->raise();
    m_pAlarmLinkDlg->ShowStayTopList();
    ReplyReadMessageState(messageId, true);
}

void Brisvane::SendToAlarmLinkPage(const QString &text)
{
    if (!m_pAlarmLinkDlg)
        return;
    PageListenerProbe *probe = PageListenerProbe::Of(m_pAlarmLinkDlg->OwnPage());
    if (!probe)
        return;
    if (probe->IsListening() && m_pendingAlarmPageTexts.isEmpty()) {
        m_pAlarmLinkDlg->SendToWeb(text);
        return;
    }
    // The page would drop what comes before its script listens; it gets it once it does.
    m_pendingAlarmPageTexts.append(text);
    if (!m_alarmPageListening)
        m_alarmPageListening = connect(probe, &PageListenerProbe::sgnListening, this, &Brisvane::FlushAlarmLinkPage);
    if (probe->IsListening())
        FlushAlarmLinkPage();
}

void Brisvane::FlushAlarmLinkPage()
{
    disconnect(m_alarmPageListening);
    m_alarmPageListening = QMetaObject::Connection();
    const QList<QString> texts = m_pendingAlarmPageTexts;
    m_pendingAlarmPageTexts.clear();
    if (!m_pAlarmLinkDlg)
        return;
    for (const QString &text : texts)
        m_pAlarmLinkDlg->SendToWeb(text);
}

void Brisvane::OnShowMessageDlgContent(const QPoint &position)
{
    if (!m_pMessageWebDlg)
        CreateMessageWebDlg();
    m_pMessageWebDlg->setFixedSize(382, 512);
    m_pMessageWebDlg->SetTitleHidden(true);
    m_pMessageWebDlg->SetDlgMode(QWebDlg::MessageMode);
    m_pMessageWebDlg->setFocus();
    m_pMessageWebDlg->setWindowFlags(m_pMessageWebDlg->windowFlags() | Qt::WindowStaysOnTopHint);
    m_pMessageWebDlg->show();
    m_pMessageWebDlg->raise();
    m_pMessageWebDlg->move(position);
    QJsonObject envelope = BuildRpcEnvelope(QStringLiteral("ToRoute"), false, true, -1, m_envelopeCounter);
    envelope.insert(QStringLiteral("params"), QJsonObject { { QStringLiteral("route"), kMessageListRoute } });
    m_pMessageWebDlg->SendToWeb(RpcEnvelopeText(envelope));
}

// ---- title-bar requests ----

void Brisvane::OnHelp()
{
    if (m_strManualUrl.isEmpty()) {
        Toast(tr("Failed to open manual!"));
        VBL_PROGRESS("Failed to open manual!");
        return;
    }
    QDesktopServices::openUrl(QUrl(m_strManualUrl));
}

void Brisvane::OnnMenuBtnClosed(QString strMenuID)
{
    if (strMenuID == QLatin1String("/evaluation/#/client/videoShop")) {
        if (m_pInspectShopManager)
            m_pInspectShopManager->CloseAllVideo();
    } else if (strMenuID == QLatin1String("/device/#/client/logisticsTrace")) {
        if (m_pLogisticsTraceManager)
            m_pLogisticsTraceManager->CloseDetail();
    } else if (strMenuID == QLatin1String("/basic/#/client/videoPlayBack")) {
        if (m_pRecordManager)
            m_pRecordManager->CloseAllVideo(QString());
    } else if (strMenuID == QLatin1String("/face/#/client/realTimeCompare")) {
        if (m_pFaceManager)
            m_pFaceManager->CloseAllVideo(QString());
    } else if (strMenuID == QLatin1String("/device/#/client/cashRegister")) {
        if (m_pKessorManager)
            m_pKessorManager->CloseAllVideo(QString());
    }
}

void Brisvane::OnCloseVideoShop()
{
    const QJsonObject params;
    SendToPage(QStringLiteral("CloseVideoShopToWeb"), false, &params);
}

void Brisvane::OnMenuNumUpdate()
{
    if (!m_pTopToolbar)
        return;
    const QJsonArray visible = m_pTopToolbar->GetVisibleMenuPath();
    if (visible.isEmpty() || visible == m_menuArray)
        return;
    m_menuArray = visible;
    const QJsonObject params { { QStringLiteral("visibleMenuPath"), visible } };
    SendToPage(QStringLiteral("NotifyMenuNumUpdate"), false, &params);
}
