/*
 * Sends the window's own notices to the web page and passes requests of the title bar and changed
 * overlay options on to the views. The notices go through SendToPage as a name with a JSON object.
 * Closing a menu closes what the view behind it is playing or showing, while the view itself stays
 * built. ApplyVideoShow reaches only views that exist; those built later read the options from
 * UserSettings.
 */
#include "Brisvane.h"

#include "Browser/CTopToolbar.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/UserSettings.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "vbl/DPrintLog.h"

#include <QDesktopServices>
#include <QUrl>

// The client's own notices to the page, the requests of the title bar and the views' overlay
// options.

// ---- notices to the main page ----

void Brisvane::SendStoreNameToWeb()
{
    // The name is taken from the logo entry of the saved settings, not from the login message,
    // although login step 18 triggers this notice.
    const QJsonObject params { { QStringLiteral("storeName"), UserSettings::Instance()->GetLogo().name },
        { QStringLiteral("isImgPath"), true } };
    SendToPage(QStringLiteral("GetStoreName"), false, &params);
}

// ---- title-bar requests ----

void Brisvane::OnHelp()
{
    // A desktop that cannot open the address (no browser) says so, as a missing manual does:
    // a click that shows nothing at all looks like a dead button.
    if (m_strManualUrl.isEmpty() || !QDesktopServices::openUrl(QUrl(m_strManualUrl))) {
        CCommonBasis::Toast(tr("Failed to open manual!"));
        VBL_PROGRESS("Failed to open manual!");
    }
}

void Brisvane::OnnMenuBtnClosed(QString strMenuID)
{
    // Routes are compared as exact text, and one that is not listed closes nothing. A view that
    // was not built yet has nothing to close, hence the null tests.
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
    // The comparison counts the order too: after a, b was sent, a, b again is dropped but b, a
    // goes out. An empty list is not sent and leaves the remembered one in place; logout is what
    // clears it.
    if (visible.isEmpty() || visible == m_menuArray)
        return;
    m_menuArray = visible;
    const QJsonObject params { { QStringLiteral("visibleMenuPath"), visible } };
    SendToPage(QStringLiteral("NotifyMenuNumUpdate"), false, &params);
}

// ---- the views' overlay options ----

void Brisvane::ApplyVideoShow(const VideoShowConfig &show)
{
    if (m_pInspectShopManager)
        m_pInspectShopManager->ApplyVideoShowConfig(show);
    // Either trace manager may not be built yet, so the test sits inside the loop.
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
    // The casts bring three different classes to one pointer type for the list; a null pointer
    // stays null and is skipped. Rule drawing is not set here, matching the false these views pass
    // to ApplyDisplayOptions when they are built.
    for (VideoManager *view : { static_cast<VideoManager *>(m_pRealVideoManager),
             static_cast<VideoManager *>(m_pKessorManager), static_cast<VideoManager *>(m_pFaceManager) }) {
        if (!view)
            continue;
        view->SetOsdLine1Visible(show.channelName);
        view->SetOsdLine2Visible(show.deviceName);
        view->SetOsdStreamInfoVisible(show.frameRate);
    }
}
