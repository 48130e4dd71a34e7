#include "Brisvane.h"

#include "Browser/CBrowser.h"
#include "Browser/CTopToolbar.h"
#include "Browser/PageCall.h"
#include "Browser/PageLog.h"
#include "Browser/QAboutGuide.h"
#include "DownCenter/QDownloadCenter.h"
#include "PublicManager/CPublicManager.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/QFishWnd.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <initializer_list>

namespace {

const QString kModule = QStringLiteral("module");
const QLatin1String kVideoShopRoute("/evaluation/#/client/videoShop");
const QLatin1String kVideoPlayBackRoute("/basic/#/client/videoPlayBack");

Brisvane::ModuleCallProbe &Probe()
{
    static Brisvane::ModuleCallProbe probe;
    return probe;
}

QJsonObject WithoutModule(QJsonObject params)
{
    params.remove(kModule);
    return params;
}

} // namespace

void Brisvane::SetModuleCallProbe(ModuleCallProbe probe) { Probe() = std::move(probe); }

void Brisvane::NoteModuleCall(QObject *target, const QString &method, int id, bool async, const QJsonObject &params)
{
    if (Probe())
        Probe()(target, method, id, async, params);
}

void Brisvane::OnRPCcall(CBrowser *view, const QString &text)
{
    QJsonObject call;
    if (PAGELOG_ACCEPT_CALL(text, call))
        RPCCallHandler(view, call);
}

void Brisvane::RPCCallHandler(CBrowser *view, QJsonObject &call)
{
    // Every answer goes to the main page view, whichever view the call came through.
    Q_UNUSED(view);
    const PageCall::Call taken = PageCall::Take(call);
    PageCallArgs args;
    args.method = taken.method;
    args.id = taken.id;
    args.async = taken.async;
    args.params = taken.params;
    args.object = taken.params.toObject();

    const auto &table = PageCallTable();
    const auto row = table.constFind(args.method);
    if (row != table.constEnd())
        (*row)(*this, args);
}

// "OpenVideo", "CloseVideo" and "SetMask" go to the view of their module.
void Brisvane::RouteVideoCall(const PageCallArgs &call)
{
    const QJsonObject params = WithoutModule(call.object);
    switch (PageCall::IntOf(call.object.value(kModule))) {
    case 0:
        if (!m_pInspectShopManager)
            CreateInspectShopManager();
        NoteModuleCall(m_pInspectShopManager, call.method, call.id, call.async, call.object);
        m_pInspectShopManager->RPCCallHandler(call.method, call.id, call.async, call.object);
        break;
    case 12:
        if (!m_pLogisticsTraceManager)
            CreateLogisticsTraceManager();
        NoteModuleCall(m_pLogisticsTraceManager, call.method, call.id, call.async, params);
        m_pLogisticsTraceManager->RPCCallHandler(call.method, call.id, call.async, params);
        break;
    case 15:
        if (!m_pVideoTraceManager)
            CreateVideoTraceManager();
        NoteModuleCall(m_pVideoTraceManager, QStringLiteral("OpenChannelsVideo"), call.id, call.async, params);
        m_pVideoTraceManager->OpenChannelsVideo(params);
        break;
    case 1:
        if (!m_pRecordManager)
            CreateRecordManager();
        NoteModuleCall(m_pRecordManager, call.method, call.id, call.async, params);
        m_pRecordManager->RPCCallHandler(call.method, call.id, call.async, params);
        m_pRecordManager->SetMenuModule(1);
        break;
    case 4:
        if (!m_pFaceManager)
            CreateFaceManager();
        NoteModuleCall(m_pFaceManager, call.method, call.id, call.async, params);
        m_pFaceManager->RPCCallHandler(call.method, call.id, call.async, params);
        m_pFaceManager->SetMenuModule(4);
        break;
    case 7:
        if (!m_pKessorManager)
            CreateKessorManager();
        NoteModuleCall(m_pKessorManager, call.method, call.id, call.async, params);
        m_pKessorManager->RPCCallHandler(call.method, call.id, call.async, params);
        m_pKessorManager->SetMenuModule(1);
        break;
    case 9:
        // Whatever the method, the door station's picture is opened afresh.
        if (!m_pRemoteDoorPreview)
            CreateRemoteDoorPreview();
        NoteModuleCall(m_pRemoteDoorPreview, QStringLiteral("OpenVideo"), call.id, call.async, params);
        m_pRemoteDoorPreview->ClosePreview();
        m_pRemoteDoorPreview->hide();
        m_bDoorPreviewShown = true;
        m_pRemoteDoorPreview->ResetVideoManager();
        m_pRemoteDoorPreview->OpenVideo(params);
        m_pRemoteDoorPreview->show();
        break;
    case 5:
        if (m_pVideoWallPage) {
            NoteModuleCall(m_pVideoWallPage, call.method, call.id, call.async, params);
            m_pVideoWallPage->HandleWebRequest(call.method, call.id, call.async, params);
        }
        break;
    default:
        break;
    }
}

const QHash<QString, Brisvane::PageCallHandler> &Brisvane::PageCallTable()
{
    static const QHash<QString, PageCallHandler> table = [] {
        QHash<QString, PageCallHandler> rows;
        const auto add = [&rows](std::initializer_list<const char *> methods, PageCallHandler handler) {
            for (const char *method : methods)
                rows.insert(QString::fromLatin1(method), handler);
        };

        add({ "NotifyLoginSucc" }, [](Brisvane &w, const PageCallArgs &c) {
            w.m_bLoggedIn = true;
            w.OnLoginSuccess(c.object);
            w.GetZylToken();
        });
        add({ "ShowUserGuide" }, [](Brisvane &w, const PageCallArgs &) {
            w.m_bAboutGuidePending = true;
            if (!w.m_bPublicMsgShown)
                w.onShowAboutGuide();
        });
        add({ "QuitUserGuide" }, [](Brisvane &w, const PageCallArgs &) {
            if (w.m_pTopToolbar && w.m_pAboutGuide) {
                w.m_pTopToolbar->ShowGuideMask(false);
                w.m_pAboutGuide->hide();
            }
            w.m_bAboutGuidePending = false;
        });
        add({ "WebInited" }, [](Brisvane &w, const PageCallArgs &c) { w.PageWebInited(c.object); });
        add({ "CloseApp" }, [](Brisvane &w, const PageCallArgs &c) { w.PageCloseApp(c.object); });
        add({ "NotifyLoginOut" }, [](Brisvane &w, const PageCallArgs &) { w.DealWithLoginOut(); });
        add({ "OpenVideoUrl" }, [](Brisvane &w, const PageCallArgs &c) { w.PageOpenVideoUrl(c.object); });
        add({ "CloseVideoByOthers" }, [](Brisvane &w, const PageCallArgs &c) { w.PageCloseVideoByOthers(c.object); });
        add({ "NotifySwitchMoudle" }, [](Brisvane &w, const PageCallArgs &c) { w.PageNotifySwitchMoudle(c.object); });
        add({ "UserInfoModify" }, [](Brisvane &w, const PageCallArgs &c) { w.OnUserInfoModify(c.object); });
        add({ "CloseLogisticsTracingDetail" }, [](Brisvane &w, const PageCallArgs &c) {
            const int module = PageCall::IntOf(c.object.value(kModule));
            if (module == 12) {
                if (!w.m_pLogisticsTraceManager)
                    w.CreateLogisticsTraceManager();
                const QJsonObject params = WithoutModule(c.object);
                w.NoteModuleCall(w.m_pLogisticsTraceManager, c.method, c.id, c.async, params);
                w.m_pLogisticsTraceManager->RPCCallHandler(c.method, c.id, c.async, params);
            } else if (module == 15) {
                if (!w.m_pVideoTraceManager)
                    w.CreateVideoTraceManager();
                w.NoteModuleCall(w.m_pVideoTraceManager, QStringLiteral("CloseDetail"), c.id, c.async, QJsonObject());
                w.m_pVideoTraceManager->CloseDetail();
            }
        });
        add({ "SetWndRect" }, [](Brisvane &w, const PageCallArgs &c) { w.PageSetWndRect(c.object); });
        add({ "ShowVideoWnd" }, [](Brisvane &, const PageCallArgs &) {});
        add({ "CaptureVideoImage", "PlayWndSelectedReply", "ReplyAppraisalShopInfo" },
            [](Brisvane &w, const PageCallArgs &c) {
                if (!w.m_pInspectShopManager)
                    w.CreateInspectShopManager();
                w.NoteModuleCall(w.m_pInspectShopManager, c.method, c.id, c.async, c.object);
                w.m_pInspectShopManager->RPCCallHandler(c.method, c.id, c.async, c.object);
            });
        add({ "CustomMessageToClient" }, [](Brisvane &w, const PageCallArgs &c) {
            if (!w.m_pInspectShopManager)
                w.CreateInspectShopManager();
            w.NoteModuleCall(w.m_pInspectShopManager, c.method, c.id, c.async, c.object);
            w.m_pInspectShopManager->RPCCallHandler(c.method, c.id, c.async, c.object);
            w.PageCustomMessageToClient(c.object);
        });
        add({ "CircleDisplayConfig" }, [](Brisvane &w, const PageCallArgs &c) {
            if (!w.m_pRealVideoManager)
                w.CreateRealVideoManager();
            w.NoteModuleCall(w.m_pRealVideoManager, c.method, c.id, c.async, c.object);
            w.m_pRealVideoManager->RPCCallHandler(c.method, c.id, c.async, c.object);
            w.m_pRealVideoManager->SetMenuModule(1);
        });
        add({ "OpenVideo", "CloseVideo", "SetMask" }, [](Brisvane &w, const PageCallArgs &c) { w.RouteVideoCall(c); });
        add({ "PasswordInputFinished" }, [](Brisvane &w, const PageCallArgs &c) {
            if (PageCall::IntOf(c.object.value(kModule)) != 5 || !w.m_pVideoWallPage)
                return;
            const QJsonObject params = WithoutModule(c.object);
            w.NoteModuleCall(w.m_pVideoWallPage, c.method, c.id, c.async, params);
            w.m_pVideoWallPage->HandleWebRequest(c.method, c.id, c.async, params);
        });
        add({ "StartLocalRecord", "StopLocalRecord", "UploadLocalFile", "CancelUploadLocalFile" },
            [](Brisvane &w, const PageCallArgs &c) {
                if (!w.m_pInspectShopManager)
                    return;
                w.NoteModuleCall(w.m_pInspectShopManager, c.method, c.id, c.async, c.object);
                w.m_pInspectShopManager->RPCCallHandler(c.method, c.id, c.async, c.object);
            });
        add({ "DecodePic", "OpenSnapDialog", "PutSnapList", "SetSnapDialogSize" },
            [](Brisvane &w, const PageCallArgs &c) {
                if (!w.m_pFaceManager)
                    w.CreateFaceManager();
                w.NoteModuleCall(w.m_pFaceManager, c.method, c.id, c.async, c.object);
                w.m_pFaceManager->RPCCallHandler(c.method, c.id, c.async, c.object);
            });
        add({ "OpenEditPicDlg" }, [](Brisvane &w, const PageCallArgs &c) { w.PageOpenEditPicDlg(c.object); });
        add({ "SavePicture" }, [](Brisvane &w, const PageCallArgs &c) { w.PageSavePicture(c.object); });
        add({ "LocalConfig" }, [](Brisvane &w, const PageCallArgs &c) {
            if (c.object.value(QStringLiteral("isRead")).toBool(false))
                w.GetLocalConfigToWeb();
            else
                w.SaveLocalConfigFromWeb(c.object);
        });
        add({ "OpenDirDlg" }, [](Brisvane &w, const PageCallArgs &c) { w.PageOpenDirDlg(c.object); });
        add({ "CheckBaseImage" }, [](Brisvane &w, const PageCallArgs &c) { w.PageCheckBaseImage(c.object); });
        add({ "ComposedImage" }, [](Brisvane &w, const PageCallArgs &c) { w.PageComposedImage(c.object); });
        add({ "NewMessage" }, [](Brisvane &w, const PageCallArgs &) {
            if (w.m_pTopToolbar)
                w.m_pTopToolbar->SetNewMessage(true);
        });
        add({ "OpenFileDlgForAppraisal" },
            [](Brisvane &w, const PageCallArgs &c) { w.PageOpenFileDlgForAppraisal(c.object); });
        add({ "HideVideoManagerWidegt" }, [](Brisvane &w, const PageCallArgs &) {
            if (w.m_pInspectShopManager)
                w.m_pInspectShopManager->HideVideoWnd();
            if (w.m_pVideoShopPtz)
                w.m_pVideoShopPtz->hide();
            if (w.m_pFishWnd)
                w.m_pFishWnd->hide();
        });
        add({ "CarManagerDetail" }, [](Brisvane &w, const PageCallArgs &c) {
            if (!w.m_pCarDetailDlg)
                w.CreateCarDetailDlg();
            w.NoteModuleCall(w.m_pCarDetailDlg, c.method, c.id, c.async, c.object);
            w.m_pCarDetailDlg->ShowCarRecord(c.object);
        });
        add({ "MsgToFlowCircle" }, [](Brisvane &w, const PageCallArgs &c) { w.PageMsgToFlowCircle(c.object); });
        add({ "GetUnreadMsg" }, [](Brisvane &w, const PageCallArgs &c) { w.PageGetUnreadMsg(c.object); });
        add({ "OpenDeviceWeb" }, [](Brisvane &w, const PageCallArgs &c) { w.PageOpenDeviceWeb(c.object); });
        add({ "SetDevNTPInfo" }, [](Brisvane &w, const PageCallArgs &c) { w.PageSetDevNTPInfo(c.object); });
        add({ "SetDevVideoEncodeInfo" },
            [](Brisvane &w, const PageCallArgs &c) { w.PageSetDevVideoEncodeInfo(c.object); });
        add({ "ExportRetentionRecord" },
            [](Brisvane &w, const PageCallArgs &c) { w.PageExportRetentionRecord(c.object); });
        add({ "ExportInspectionImageTogether" },
            [](Brisvane &w, const PageCallArgs &c) { w.PageExportInspectionImageTogether(c.params.toArray()); });
        add({ "ExportInspectionImage" },
            [](Brisvane &w, const PageCallArgs &c) { w.PageExportInspectionImage(c.object); });
        add({ "ExportSingleInspectionImage" },
            [](Brisvane &w, const PageCallArgs &c) { w.PageExportSingleInspectionImage(c.object); });
        add({ "SetPictureWaterMask" }, [](Brisvane &w, const PageCallArgs &c) { w.PageSetPictureWaterMask(c.object); });
        add({ "CommonExportFile" }, [](Brisvane &w, const PageCallArgs &c) { w.PageCommonExportFile(c.object); });
        add({ "ExportCarStationBind" },
            [](Brisvane &w, const PageCallArgs &c) { w.PageExportCarStationBind(c.object); });
        add({ "ExportRegionFlowData" },
            [](Brisvane &w, const PageCallArgs &c) { w.PageExportRegionFlowData(c.object); });
        add({ "ExportDataQueryExcel" },
            [](Brisvane &w, const PageCallArgs &c) { w.PageExportDataQueryExcel(c.object); });
        add({ "ExportInspectionFailDetail" },
            [](Brisvane &w, const PageCallArgs &c) { w.PageExportInspectionFailDetail(c.object); });
        add({ "ExportAlarmExcel" }, [](Brisvane &w, const PageCallArgs &c) { w.PageExportAlarmExcel(c.object); });
        add({ "ExportEvaluationExcel" },
            [](Brisvane &w, const PageCallArgs &c) { w.PageExportEvaluationExcel(c.object); });
        add({ "download" }, [](Brisvane &w, const PageCallArgs &c) { w.PageDownload(c.object); });
        add({ "CloseVideoShop" }, [](Brisvane &w, const PageCallArgs &c) {
            w.m_strCurrentMenuPath.clear();
            if (w.m_pTopToolbar)
                w.m_pTopToolbar->menuBtnClosed(c.object.value(QStringLiteral("menuPath")).toString());
        });
        add({ "showPublicMsgDialog" }, [](Brisvane &w, const PageCallArgs &c) {
            w.OnShowMaskWidget(true);
            w.ShowPublicMsgDialog(c.object);
        });
        add({ "DecoderInfo", "webDataId" }, [](Brisvane &w, const PageCallArgs &c) {
            if (!w.m_pDecoderPage)
                return;
            w.NoteModuleCall(w.m_pDecoderPage, c.method, c.id, c.async, c.object);
            w.m_pDecoderPage->OnDecoderInfo(c.method, c.object);
        });
        add({ "BindVideotoVideoWall" },
            [](Brisvane &w, const PageCallArgs &c) { w.PageBindVideotoVideoWall(c.object); });
        add({ "SaveStoreName" }, [](Brisvane &w, const PageCallArgs &c) { w.PageSaveStoreName(c.object); });
        add({ "LoginUserInfo" }, [](Brisvane &w, const PageCallArgs &c) { w.PageLoginUserInfo(c.object); });
        add({ "ExporteShopRecords" }, [](Brisvane &w, const PageCallArgs &c) { w.PageExporteShopRecords(c.object); });
        add({ "SetRemoteDoorPreviewHeight" },
            [](Brisvane &w, const PageCallArgs &c) { w.PageSetRemoteDoorPreviewHeight(c.object); });
        add({ "VogMessageNotify" }, [](Brisvane &, const PageCallArgs &c) {
            VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(
                c.object.value(QStringLiteral("content")).toString());
        });
        add({ "LinkMessageNotify", "OpenUrl", "SetClientVisable" }, [](Brisvane &w, const PageCallArgs &c) {
            if (!w.m_pPublicManager)
                w.CreatePublicManager();
            w.NoteModuleCall(w.m_pPublicManager, c.method, c.id, c.async, c.object);
            w.m_pPublicManager->onRPCCall(QJsonValue(c.method), c.params);
        });
        add({ "PosTicketLinkVideoInfo" }, [](Brisvane &w, const PageCallArgs &c) {
            if (!w.m_pKessorManager)
                w.CreateKessorManager();
            w.NoteModuleCall(w.m_pKessorManager, c.method, c.id, c.async, c.object);
            w.m_pKessorManager->OnPosTicketLinkVideoInfo(c.object);
        });
        add({ "OpenVideoDlg" }, [](Brisvane &w, const PageCallArgs &c) { w.PageOpenVideoDlg(c.object); });
        return rows;
    }();
    return table;
}

// ---- page calls that place and switch the module views ----

void Brisvane::PageNotifySwitchMoudle(const QJsonObject &params)
{
    QString menuPath = params.value(QStringLiteral("menuPath")).toString();
    const QStringList parts = menuPath.split(QLatin1Char('?'), Qt::KeepEmptyParts);
    if (!parts.isEmpty())
        menuPath = parts.first();
    m_strCurrentMenuPath = menuPath;
    emit sgnSwitchMoudle(menuPath);
    SwitchModule(menuPath);
}

void Brisvane::PageSetWndRect(const QJsonObject &params)
{
    const int left = PageCall::IntOf(params.value(QStringLiteral("left")));
    const int top = PageCall::IntOf(params.value(QStringLiteral("top")));
    const int right = PageCall::IntOf(params.value(QStringLiteral("right")));
    const int bottom = PageCall::IntOf(params.value(QStringLiteral("bottom")));
    const int module = PageCall::IntOf(params.value(kModule));
    // Page coordinates start below the 60-pixel title bar.
    const int y = top + 60;
    const int w = right - left;
    const int h = bottom - top;
    // The module views live in the central widget, inside the window's resize strip.
    const int windowWidth = contentsRect().width();
    const int windowHeight = contentsRect().height();
    const bool centreHidden = !m_pDownloadCenter || m_pDownloadCenter->isHidden();

    switch (module) {
    case 0:
        if (m_strCurrentMenuPath != kVideoShopRoute) {
            if (m_pInspectShopManager)
                m_pInspectShopManager->HideVideoWnd();
            return;
        }
        if (!m_pInspectShopManager)
            CreateInspectShopManager();
        m_pInspectShopManager->SetVideoWndGeometry(left, y, w, h);
        if (centreHidden) {
            m_pInspectShopManager->ShowVideoWnd();
            if (m_pVideoShopPtz)
                m_pVideoShopPtz->show();
        }
        break;
    case 12:
    case 15: {
        if (module == 12 && !m_pLogisticsTraceManager)
            CreateLogisticsTraceManager();
        if (module == 15 && !m_pVideoTraceManager)
            CreateVideoTraceManager();
        LogisticsInfoTracingManager *trace = module == 12 ? m_pLogisticsTraceManager : m_pVideoTraceManager;
        trace->SetGeometry(left, y, w, h);
        if (centreHidden)
            trace->Show();
        break;
    }
    case 1:
        if (m_strCurrentMenuPath != kVideoPlayBackRoute) {
            if (m_pRecordManager)
                m_pRecordManager->hide();
            return;
        }
        if (!m_pRecordManager)
            CreateRecordManager();
        m_pRecordManager->SetWndGeometry(left, y, windowWidth - left, windowHeight - 60);
        if (m_pRecordManager->GetMenuModule() == 1 && centreHidden) {
            m_pRecordManager->show();
            if (m_pRecordBackPtz)
                m_pRecordBackPtz->show();
        }
        if (!m_pRealVideoManager)
            CreateRealVideoManager();
        m_pRealVideoManager->SetWndGeometry(0, y, windowWidth, windowHeight - 60);
        break;
    case 4:
    case 7: {
        if (module == 4 && !m_pFaceManager)
            CreateFaceManager();
        if (module == 7 && !m_pKessorManager)
            CreateKessorManager();
        VideoManager *view
            = module == 4 ? static_cast<VideoManager *>(m_pFaceManager) : static_cast<VideoManager *>(m_pKessorManager);
        view->SetWndGeometry(left, y, w, h);
        if (centreHidden)
            view->show();
        break;
    }
    case 5:
        if (m_pVideoWallPage)
            m_pVideoWallPage->setGeometry(left, y, windowWidth - left, windowHeight - 60);
        break;
    case 6:
        if (m_pDecoderPage)
            m_pDecoderPage->setGeometry(left, y, windowWidth - left, windowHeight - 60);
        break;
    case 9:
        if (!m_pRemoteDoorPreview)
            CreateRemoteDoorPreview();
        m_pRemoteDoorPreview->setGeometry(left, y, w, h);
        break;
    default:
        break;
    }
}
