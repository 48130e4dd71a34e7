#include "Brisvane.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Browser/PageCall.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "DownCenter/QDownloadCenter.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "VideoWnd/RecordManager.h"

#include <QDateTime>

// The page calls the main window works itself: the draft-saved menu switch and the user
// information. The other calls are their modules'; "CloseApp", "NotifySwitchMoudle" and
// "SetWndRect" live with the close flow and the dispatcher.

using PageCall::IntOf;
using PageCall::TextOf;

void Brisvane::PageCustomMessageToClient(const QJsonObject &params)
{
    // The page has saved its draft: the menu the user clicked meanwhile opens now.
    if (TextOf(params, "type") == QLatin1String("SwitchMenuAndSaveDraftSucc"))
        clickMenu(QString(), m_strPendingMenuPath);
}

void Brisvane::PageLoginUserInfo(const QJsonObject &params)
{
    const QString userName = TextOf(params, "userName");
    const QString password = TextOf(params, "password");
    const QString productName = QString::fromLocal8Bit(TextOf(params, "productName").toLocal8Bit());
    const int baseProductType = IntOf(params, "baseProductType");
    const QString instructionsUrl = TextOf(params, "instructionsUrl");

    m_strManualUrl = instructionsUrl.isEmpty() ? LocalConfig::Instance()->GetWebDlgUrl()
                                               : LocalConfig::Instance()->GetPlatformUrl() + instructionsUrl;

    LoginUserInfo user = LoginSession::Instance()->GetUserInfo();
    if (!userName.isEmpty())
        user.userName = userName;
    if (!password.isEmpty())
        user.password = password;
    LoginSession::Instance()->SetUserInfo(user);

    m_strProductName = productName;
    m_nBaseProductType = baseProductType;
    m_strLoginTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    VideoManager::SetSharedStrings(user.userName, m_strLoginTime);
    if (m_pDecoderPage)
        m_pDecoderPage->SetProductName(productName);
    if (m_pAlarmLinkDlg)
        m_pAlarmLinkDlg->SetEventPanelInfo(productName);
    if (m_pRecordManager)
        m_pRecordManager->SetProductName(productName);
    if (m_pDownloadCenter)
        m_pDownloadCenter->SetProductName(productName);
    if (m_pVideoWallPage)
        m_pVideoWallPage->SetCircleLoginInfo(userName, password);
}
