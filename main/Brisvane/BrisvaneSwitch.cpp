/*
 * Switches the main window between its native views and the web page, and handles the window-wide
 * requests that reach across those views. SwitchModule takes a route, puts away the views that may
 * be open, then shows the one that belongs to the route, creating several of them on first use.
 * clickMenu works the other way and tells the page which menu was clicked. The views are shared
 * member pointers that stay null until created, so handlers test them before use. The two playback
 * handlers store a mode in the record manager, which SwitchModule reads on the next visit to that
 * route.
 */
#include "Brisvane.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Browser/CBrowser.h"
#include "Browser/CTopToolbar.h"
#include "CommonModule/UserSettings.h"
#include "DownCenter/QDownloadCenter.h"
#include "PublicManager/QMaskWidget.h"
#include "PublicManager/QWebDlg.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/QFishWnd.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace Route {
// Routes are compared as whole strings, so a path with an added query or trailing slash matches
// none of them and ends in SwitchModule's last branch.
const QLatin1String kVideoShop("/evaluation/#/client/videoShop");
const QLatin1String kLogisticsTrace("/device/#/client/logisticsTrace");
const QLatin1String kVideoTrace("/device/#/client/videoTrace");
const QLatin1String kVideoPlayBack("/basic/#/client/videoPlayBack");
const QLatin1String kNoPage("/#/client/noPage");
const QLatin1String kRealTimeCompare("/face/#/client/realTimeCompare");
const QLatin1String kVideoWall("/device/#/client/videoWall");
const QLatin1String kDecoder("/device/#/client/decompilerManage");
const QLatin1String kFlowOverView("/passengerFlow/#/client/flowReport/flowOverView");
const QLatin1String kCashRegister("/device/#/client/cashRegister");
const QLatin1String kAccessControl("/community/#/client/accessControl");
const QLatin1String kInfoCenter("/alarm/#/client/infoCenter");
} // namespace Route

// Works in two halves: first the existing views are hidden or closed whatever the new route is,
// then the route picks what to open. Re-entering the current route therefore also hides its view
// and shows it again. Hidden views are kept, so a later visit finds the same object.
void Brisvane::SwitchModule(const QString &route)
{
    if (m_pInspectShopManager) {
        if (m_pInspectShopManager->HasMask())
            m_pInspectShopManager->ClearMask();
        m_pInspectShopManager->HideVideoWnd();
        if (m_pFishWnd)
            m_pFishWnd->hide();
    }
    if (m_pLogisticsTraceManager)
        m_pLogisticsTraceManager->CloseOnMenuSwitch();
    if (m_pVideoTraceManager)
        m_pVideoTraceManager->CloseOnMenuSwitch();
    // The casts give the list one element type; without them the differing pointer classes would
    // not deduce to a common initializer list.
    for (QWidget *widget : { static_cast<QWidget *>(m_pVideoShopPtz), static_cast<QWidget *>(m_pRecordBackPtz),
             static_cast<QWidget *>(m_pRecordManager), static_cast<QWidget *>(m_pRealVideoManager),
             static_cast<QWidget *>(m_pDownloadCenter), static_cast<QWidget *>(m_pFaceManager) }) {
        if (widget)
            widget->hide();
    }
    if (m_pVideoWallPage) {
        if (m_pVideoWallPage->HasMask())
            m_pVideoWallPage->ClearMask();
        m_pVideoWallPage->hide();
    }
    if (m_pDecoderPage)
        m_pDecoderPage->hide();
    if (m_pKessorManager)
        m_pKessorManager->hide();
    // Hiding alone would leave the preview itself open, so it is closed first; the active mark
    // cleared here is set again in the access control branch.
    if (m_pRemoteDoorPreview) {
        m_pRemoteDoorPreview->ClosePreview();
        m_pRemoteDoorPreview->hide();
        m_pRemoteDoorPreview->SetWindowActive(false);
    }

    if (route == Route::kVideoShop) {
        if (m_pInspectShopManager) {
            m_pInspectShopManager->ShowVideoWnd();
            if (m_pVideoShopPtz)
                m_pVideoShopPtz->show();
        } else {
            CreateInspectShopManager();
        }
    } else if (route == Route::kLogisticsTrace) {
        if (!m_pLogisticsTraceManager)
            CreateLogisticsTraceManager();
    } else if (route == Route::kVideoTrace) {
        if (!m_pVideoTraceManager)
            CreateVideoTraceManager();
    } else if (route == Route::kVideoPlayBack) {
        // Made before the record manager is looked at, because the last case below uses this
        // pointer without a test of its own.
        if (!m_pRealVideoManager)
            CreateRealVideoManager();
        if (!m_pRecordManager) {
            // The stored mode tells which playback view was left open: 1, set by
            // OnCircleConverToRecord, brings back the record view with its PTZ panel; any other
            // value, such as the 10 set by OnRecordConverToCircle, goes to the real video manager.
            CreateRecordManager();
        } else if (m_pRecordManager->GetMenuModule() == 1) {
            m_pRecordManager->show();
            if (m_pRecordBackPtz)
                m_pRecordBackPtz->show();
        } else {
            m_pRealVideoManager->ShowPlanBar();
            m_pRealVideoManager->SetMode(10);
        }
    } else if (route == Route::kNoPage) {
        if (m_pDownloadCenter)
            m_pDownloadCenter->show();
    } else if (route == Route::kRealTimeCompare) {
        if (m_pFaceManager)
            m_pFaceManager->show();
        else
            CreateFaceManager();
    } else if (route == Route::kVideoWall) {
        if (m_pVideoWallPage) {
            // Computed on each visit, so the page fits a window resized while it was hidden. The
            // offsets keep 206 pixels free at the left and 60 at the top: a 1606 x 960 contents
            // area leaves 1400 x 900.
            m_pVideoWallPage->setGeometry(206, 60, contentsRect().width() - 206, contentsRect().height() - 60);
            m_pVideoWallPage->show();
        }
    } else if (route == Route::kDecoder) {
        if (m_pDecoderPage) {
            m_pDecoderPage->setGeometry(206, 60, contentsRect().width() - 206, contentsRect().height() - 60);
            m_pDecoderPage->show();
        }
    } else if (route == Route::kFlowOverView) {
        if (m_pBrowser)
            m_pBrowser->SetDropEnabled(true);
    } else if (route == Route::kCashRegister) {
        if (m_pKessorManager)
            m_pKessorManager->show();
        else
            CreateKessorManager();
    } else if (route == Route::kAccessControl) {
        // Creation has to set the member, since the two calls below rely on it unchecked.
        if (!m_pRemoteDoorPreview)
            CreateRemoteDoorPreview();
        m_pRemoteDoorPreview->show();
        m_pRemoteDoorPreview->SetWindowActive(true);
    } else if (m_pBrowser) {
        m_pBrowser->SetDropEnabled(false);
    }
}

// The two paths serve different ends: checkedPath only decides whether the alarm link dialog may
// stay open, menuPath is what the page receives. An empty checkedPath, as the draft handlers pass,
// differs from the info centre route and so closes the dialog. The result is 0 on each path, even
// without a browser.
int Brisvane::clickMenu(const QString &checkedPath, const QString &menuPath)
{
    if (!m_pBrowser) {
        VBL_FAILURE("m_pBrowser is NULL");
        return 0;
    }
    if (m_pAlarmLinkDlg && checkedPath != Route::kInfoCenter)
        m_pAlarmLinkDlg->close();
    const QJsonObject params { { QStringLiteral("menuPath"), menuPath } };
    QJsonObject envelope = BuildRpcEnvelope(QStringLiteral("MenuClicked"), true, true, -1, m_envelopeCounter);
    envelope.insert(QStringLiteral("params"), params);
    // Set on each click, so leaving the flow overview also withdraws the permission to drop files
    // on the page.
    m_pBrowser->SetDropEnabled(menuPath == Route::kFlowOverView);
    m_pBrowser->response(RpcEnvelopeText(envelope));
    return 0;
}

void Brisvane::OnMenuClicked(const QString &checkedPath, const QString &menuPath) { clickMenu(checkedPath, menuPath); }

// ---- the two views of the playback route ----

void Brisvane::OnRecordConverToCircle()
{
    // Created even though it is hidden at once: it holds the mode that SwitchModule asks for when
    // the user returns to the playback route.
    if (!m_pRecordManager)
        CreateRecordManager();
    m_pRecordManager->hide();
    m_pRecordManager->SetMenuModule(10);
    if (!m_pRealVideoManager)
        CreateRealVideoManager();
    m_pRealVideoManager->show();
    m_pRealVideoManager->SetMenuModule(10);
    m_pRealVideoManager->SetMode(10);
    m_pRealVideoManager->ShowPlanBar();
}

// The reverse switch. The real video manager is only hidden if it exists, as nothing needs to be
// stored in it; mode 1 makes SwitchModule choose the record view next time.
void Brisvane::OnCircleConverToRecord()
{
    if (!m_pRecordManager)
        CreateRecordManager();
    if (m_pRealVideoManager)
        m_pRealVideoManager->hide();
    m_pRecordManager->show();
    m_pRecordManager->SetMenuModule(1);
}

// ---- the window itself ----

void Brisvane::OnShowWindow()
{
    QWidget *top = window();
    // Showing a maximized window with showNormal would shrink it, so its state picks the call.
    if (top->isMaximized())
        top->showMaximized();
    else
        top->showNormal();
    // Brought to the front the portable way: raised and made the active window.
    top->raise();
    QApplication::setActiveWindow(top);
    // What belongs to the window stays in front of it, as a window manager keeps a dialog above its
    // parent (where none runs, nothing else would): its open dialogs, then the tool windows that
    // float over it or over them (a dialog's channel list, a pane's register box).
    QList<QWidget *> owners { top };
    // Dialogs go first so that tool windows end up above them. Each pass checks against the copy
    // of the list taken at its start: a channel list whose parent is a dialog is found in the
    // second pass, because the first one added that dialog.
    for (Qt::WindowType kind : { Qt::Dialog, Qt::Tool }) {
        const QList<QWidget *> above = owners;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // The parent may be a widget deep inside a window, so it is resolved to its top-level
            // window before the comparison.
            QWidget *owner = widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
            if (widget != top && widget->isVisible() && widget->windowType() == kind && above.contains(owner)) {
                widget->raise();
                owners.append(widget);
            }
        }
    }
}

// Here full screen means maximized. The remembered flag filters repeated requests, so the views
// are told to adapt their size only when the state really changes.
void Brisvane::OnFullScreenCentralWnd(bool fullScreen)
{
    if (fullScreen == m_bFullScreen)
        return;
    m_bFullScreen = fullScreen;
    if (fullScreen)
        showMaximized();
    else
        showNormal();
    if (m_pInspectShopManager)
        emit m_pInspectShopManager->sgnSizeChange();
    if (m_pLogisticsTraceManager)
        emit m_pLogisticsTraceManager->sgnSizeChange();
    if (m_pVideoTraceManager)
        emit m_pVideoTraceManager->sgnSizeChange();
    for (VideoManager *view :
        { static_cast<VideoManager *>(m_pRecordManager), static_cast<VideoManager *>(m_pFaceManager),
            static_cast<VideoManager *>(m_pRealVideoManager), static_cast<VideoManager *>(m_pKessorManager) }) {
        if (view)
            emit view->sgnSizeChange();
    }
    if (m_pRemoteDoorPreview)
        emit m_pRemoteDoorPreview->sgnSizeChange();
}

// The offset is relative: a window at (100, 50) moved by (5, -3) lands at (105, 47).
void Brisvane::OnMoveWindow(const QPoint &offset) { move(pos() + offset); }

void Brisvane::OnCloseCurrentVideoSound()
{
    if (m_pInspectShopManager && !m_pInspectShopManager->IsVideoWndHidden())
        m_pInspectShopManager->CloseCurrentSound();
    for (LogisticsInfoTracingManager *trace : { m_pLogisticsTraceManager, m_pVideoTraceManager }) {
        if (trace && !trace->IsHidden())
            trace->UpdateSplit();
    }
    VideoManager *view = nullptr;
    if (m_pRecordManager) {
        view = m_pRecordManager;
    } else if (m_pKessorManager) {
        view = m_pKessorManager;
    } else if (m_pRemoteDoorPreview) {
        // This preview has its own sound call, so the branch returns before the shared
        // VideoManager call at the end.
        if (m_pRemoteDoorPreview->isVisible())
            m_pRemoteDoorPreview->CloseSound();
        return;
    } else {
        view = m_pFaceManager;
    }
    if (view && view->isVisible())
        view->CloseActiveAudio();
}

// ---- small requests of the module objects ----

void Brisvane::OnShowMaskWidget(bool show)
{
    // Created on the first request, even one to hide it, and then reused; the main window is
    // passed as its parent.
    if (!m_pMaskWidget)
        m_pMaskWidget = new QMaskWidget(this);
    if (show) {
        m_pMaskWidget->setGeometry(geometry());
        m_pMaskWidget->show();
    } else {
        m_pMaskWidget->hide();
    }
}

void Brisvane::OnCloseRemoteDoorPreview()
{
    if (m_pRemoteDoorPreview) {
        m_pRemoteDoorPreview->ClosePreview();
        m_pRemoteDoorPreview->hide();
    }
    // The page is told even when no preview exists, so its own state can follow in either case.
    const QJsonObject params { { QStringLiteral("bClosePreviewWnd"), true } };
    SendToPage(QStringLiteral("CloseRemoteDoorPreview"), false, &params);
    VBL_PROGRESS("1:Json_Method_CloseRemoteDoorPreview");
}

// Without a video wall page the update is dropped; it is not kept for a page created later.
void Brisvane::OnCircleConfigDataUpdate(QSharedPointer<CircleDisplayConfig_t> config)
{
    // The page keeps the configuration alive until its tour manager has taken it.
    if (m_pVideoWallPage)
        m_pVideoWallPage->ScheduleCircleConfigUpdate(config);
}

void Brisvane::onHandlePasswordNull()
{
    const QJsonObject params { { QStringLiteral("module"), 5 } };
    SendToPage(QStringLiteral("OpenPasswordInputDlg"), false, &params);
}

// Acts only on a confirmed draft question with a menu waiting. Cancelling leaves the current menu
// open, and the pending path is not cleared here in either case.
void Brisvane::onCustomMessageBoxResult(bool cancelled, QString type)
{
    if (!cancelled && type == QLatin1String("SwitchMenuAndSaveDraft") && !m_strPendingMenuPath.isEmpty())
        clickMenu(QString(), m_strPendingMenuPath);
}
