#include "Brisvane.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Browser/CBrowser.h"
#include "Browser/PageCall.h"
#include "CommonExportManager/CCommonExportTaskManager.h"
#include "CommonModule/CNetWork.h"
#include "CommonModule/ClientInfo.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/PlatformOrigin.h"
#include "CommonModule/SafePath.h"
#include "CommonModule/UserSettings.h"
#include "DeviceConfigure/CDeviceConfigure.h"
#include "DownCenter/CCommonDownloadThread.h"
#include "DownCenter/CDownloadAlarmExcelThread.h"
#include "DownCenter/CDownloadConfig.h"
#include "DownCenter/CDownloadPicThread.h"
#include "DownCenter/CPicDlg.h"
#include "DownCenter/QDownloadCenter.h"
#include "DownCenter/QExportPicDlg.h"
#include "DownCenter/SetPicWaterMask.h"
#include "PublicManager/QWebDlg.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallBindRequest.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayDlg.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/QVideoDlg.h"
#include "VideoWnd/HeatPicParam.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/QFishEyeSnapShot.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <memory>

// The page calls the main window works itself: windows and dialogs, local files, exports and
// downloads, fish-eye heat maps, device batches, wall binding and the user information. "CloseApp",
// "NotifySwitchMoudle" and "SetWndRect" live with the close flow and the dispatcher.

namespace {

// The page waits this long after its route change before it can take the picture to edit.
constexpr int kEditPicRouteDelayMs = 100;
constexpr int kOkButton = 1024;
// An alarm that the linkage dialog shows as its own page.
constexpr int kWebOnlyAlarm = 1000;
const char kFileTimeFormat[] = "yyyy-MM-dd_hh-mm-ss";

Brisvane::FileChooser &Chooser()
{
    static Brisvane::FileChooser chooser;
    return chooser;
}

QString ChooseFile(const Brisvane::FileChoiceRequest &request)
{
    if (Chooser())
        return Chooser()(request);
    switch (request.kind) {
    case Brisvane::FileChoice::Folder:
        return QFileDialog::getExistingDirectory(
            request.parent, request.caption, request.directory, QFileDialog::ShowDirsOnly);
    case Brisvane::FileChoice::OpenFile:
        return QFileDialog::getOpenFileName(request.parent, request.caption, request.directory, request.filter);
    case Brisvane::FileChoice::SaveFile:
        return QFileDialog::getSaveFileName(request.parent, request.caption, request.directory, request.filter);
    }
    return QString();
}

// The export folder: no parent, starting in the program folder.
QString ChooseExportFolder()
{
    Brisvane::FileChoiceRequest request;
    request.kind = Brisvane::FileChoice::Folder;
    request.caption = Brisvane::tr("Please select the path");
    request.directory = QDir::currentPath();
    return ChooseFile(request);
}

QString FileTimeText() { return QDateTime::currentDateTime().toString(QLatin1String(kFileTimeFormat)); }

void Toast(const QString &text)
{
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(text);
}

using PageCall::BoolOf;
using PageCall::IntOf;
using PageCall::TextOf;

// The text form of a member that the page sends as a number or as text.
QString TextFormOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return value.toVariant().toString();
    return QString();
}

// Texts that the original client took through the local 8-bit code page.
QString ThroughLocal8Bit(const QString &text) { return QString::fromLocal8Bit(text.toLocal8Bit()); }

QString CompactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString CompactJson(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The fish-eye base pictures: where the snapshot object keeps them.
QString FishEyeFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/FishEyePicture"); }

QString FishEyeBasePicture(const QString &deviceId, int channelId)
{
    return SafePath::JoinInside(
        FishEyeFolder(), deviceId + QLatin1Char('-') + QString::number(channelId) + QStringLiteral(".bmp"));
}

// Progress dialog of one dialog export: the worker's signals drive the panel, the panel's buttons
// close the dialog, and cancelling stops the worker. The worker must not run yet: a worker that
// ended before this wiring would leave the dialog waiting for ever.
template <class Job> void ShowExportDialog(Brisvane *window, Job *job, bool busy, const QString &openFolder)
{
    auto *dialog = new CPicDlg(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->SetTitle(Brisvane::tr("Export"));
    QObject::connect(dialog, &CPicDlg::sgnCloseDlg, job, &Job::SignalDownloadStop);
    QObject::connect(job, &Job::SignalFinishDownload, dialog, &CPicDlg::OnFinishDownload);

    auto *panel = new QExportPicDlg(dialog->GetCentralWidget());
    if (busy)
        panel->SetProgressRange(true);
    QObject::connect(job, &Job::SignalFinishDownload, panel, &QExportPicDlg::OnReplyExportPicState);
    QObject::connect(job, &Job::SgnDownloadError, panel, &QExportPicDlg::OnExportPicFail);
    QObject::connect(job, &Job::SignalDownloadProgress, panel, &QExportPicDlg::OnDownloadProgress);
    QObject::connect(panel, &QExportPicDlg::sgnCloseDlg, dialog, &CPicDlg::OnCloseBtmClicked);
    QObject::connect(panel, &QExportPicDlg::sgnFinishDownLoad, dialog, &CPicDlg::OnFinishDownLoad);
    QObject::connect(panel, &QExportPicDlg::sgnErrorCloseDlg, dialog, &CPicDlg::OnErrorClose);
    if (!openFolder.isEmpty())
        QObject::connect(panel, &QExportPicDlg::sgnOpenFolder, dialog,
            [openFolder]() { QDesktopServices::openUrl(QUrl::fromLocalFile(openFolder)); });

    dialog->AddCentralWidget(panel);
    dialog->setModal(true);
    dialog->raise();
    dialog->show();
}

} // namespace

void Brisvane::SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }

// ---- window, dialog and local-file page calls ----

void Brisvane::PageWebInited(const QJsonObject &params)
{
    Q_UNUSED(params);
    QString mac;
    GetMacAddress(mac, true);
    const QJsonObject reply { { QStringLiteral("macAddr"), mac },
        { QStringLiteral("version"), ClientInfo::Instance()->GetVersion() },
        { QStringLiteral("sysVersion"), GetOsVersionName() }, { QStringLiteral("sysBit"), IsOs64Bit() ? 64 : 32 } };
    SendToPage(QStringLiteral("GetMac"), false, &reply);
}

void Brisvane::PageOpenVideoUrl(const QJsonObject &params)
{
    const QString url = TextOf(params, "url");
    const QString title = TextOf(params, "title");
    const QString localFile = TextOf(params, "fileLocalPath");
    QList<QString> urlList;
    for (const QJsonValue &item : params.value(QStringLiteral("urlList")).toArray())
        urlList << item.toString();

    delete m_pComVideoPlayDlg;
    m_pComVideoPlayDlg = new QComVideoPlayDlg(this);
    m_pComVideoPlayDlg->SetTitle(title.isEmpty() ? tr("Video Play") : title);
    if (localFile.isEmpty()) {
        m_pComVideoPlayDlg->setNetUrl(url);
        m_pComVideoPlayDlg->setNetUrlList(urlList);
    } else {
        m_pComVideoPlayDlg->playLocalVideoFile(localFile);
    }
    m_pComVideoPlayDlg->show();
}

void Brisvane::PageCustomMessageToClient(const QJsonObject &params)
{
    // The page has saved its draft: the menu the user clicked meanwhile opens now.
    if (TextOf(params, "type") == QLatin1String("SwitchMenuAndSaveDraftSucc"))
        clickMenu(QString(), m_strPendingMenuPath);
}

void Brisvane::PageOpenEditPicDlg(const QJsonObject &params)
{
    if (!m_pEditpicWebDlg) {
        CreateEditPicWebDlg();
        m_bEditPicPageLoaded = false;
        connect(m_pEditpicWebDlg->GetWebView(), &QWebEngineView::loadFinished, this,
            [this](bool) { m_bEditPicPageLoaded = true; });
    }

    const QJsonObject route { { QStringLiteral("route"), TextOf(params, "url") } };
    const QJsonObject picture { { QStringLiteral("picData"), TextOf(params, "picData") },
        { QStringLiteral("deviceID"), TextOf(params, "deviceID") },
        { QStringLiteral("devName"), TextOf(params, "devName") },
        { QStringLiteral("channelID"), IntOf(params, "channelID") },
        { QStringLiteral("channelName"), TextOf(params, "channelName") },
        { QStringLiteral("shopId"), TextOf(params, "shopId") },
        { QStringLiteral("shopName"), TextOf(params, "shopName") } };
    // The ids are taken now, so they follow the order of the texts.
    const QString toRoute = BuildRpcNotice(QStringLiteral("ToRoute"), m_envelopeCounter, &route);
    const QString startEditPic = BuildRpcNotice(QStringLiteral("StartEditPic"), m_envelopeCounter, &picture);
    // The page needs a moment to take up the route before it can take the picture; the window
    // does not stop for it.
    QPointer<QWebDlg> dialog(m_pEditpicWebDlg);
    const auto send = [dialog, toRoute, startEditPic]() {
        if (!dialog)
            return;
        dialog->SendToWeb(toRoute);
        QTimer::singleShot(kEditPicRouteDelayMs, dialog, [dialog, startEditPic]() {
            if (dialog)
                dialog->SendToWeb(startEditPic);
        });
    };
    if (m_bEditPicPageLoaded) {
        send();
    } else {
        // A page still loading would lose both texts: they go once it has loaded.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(m_pEditpicWebDlg->GetWebView(), &QWebEngineView::loadFinished, this, [once, send](bool) {
            QObject::disconnect(*once);
            send();
        });
    }

    m_pEditpicWebDlg->SetDlgMode(QWebDlg::EditPictureMode);
    m_pEditpicWebDlg->SetTitleHidden(false);
    m_pEditpicWebDlg->SetTitle(tr("Edit Picture"));
    m_pEditpicWebDlg->resize(652, 547);
    m_pEditpicWebDlg->move(
        x() + (width() - m_pEditpicWebDlg->width()) / 2, y() + (height() - m_pEditpicWebDlg->height()) / 2);
    m_pEditpicWebDlg->setWindowModality(Qt::ApplicationModal);
    m_pEditpicWebDlg->show();
    m_pEditpicWebDlg->raise();
}

void Brisvane::PageSavePicture(const QJsonObject &params)
{
    QString name = SafePath::SafeFileName(ThroughLocal8Bit(TextOf(params, "picName")));
    if (name.isEmpty())
        name = tr("default picName");

    FileChoiceRequest request;
    request.kind = FileChoice::SaveFile;
    request.parent = this;
    request.caption = tr("save picture");
    request.directory
        = QDir::currentPath() + QLatin1Char('/') + name + QLatin1Char('_') + FileTimeText() + QStringLiteral(".png");
    request.filter = tr("Image (*.png)");
    const QString path = ChooseFile(request);
    if (path.isEmpty())
        return;

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray bytes = QByteArray::fromBase64(TextOf(params, "picdata").toLatin1());
    const qint64 written = file.write(bytes);
    // A short write is a failed picture too.
    Toast(written > 0 && written == bytes.size() ? tr("save picture success") : tr("save picture failed"));
    file.close();
}

void Brisvane::PageOpenDirDlg(const QJsonObject &params)
{
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty())
        return;
    const bool imagePath = BoolOf(params, "isImgPath");
    const QJsonObject reply { { imagePath ? QStringLiteral("imgPath") : QStringLiteral("videoPath"), folder },
        { QStringLiteral("isImgPath"), imagePath } };
    SendToPage(QStringLiteral("ReplyDirPath"), false, &reply);
}

void Brisvane::PageOpenFileDlgForAppraisal(const QJsonObject &params)
{
    Q_UNUSED(params);
    FileChoiceRequest request;
    request.kind = FileChoice::OpenFile;
    request.parent = this;
    request.caption = tr("Open Image");
    request.filter = tr("Image Files(*.jpg *.png *.bmp)");
    const QString path = ChooseFile(request);
    if (path.isEmpty()) {
        VogGUI::VogMessageBox::ShowInformation(this, tr("Warning"), tr("You didn't select any files."), kOkButton);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        VogGUI::VogMessageBox::ShowInformation(this, tr("Warning"), tr("File open fail."), kOkButton);
        return;
    }
    const QJsonObject reply { { QStringLiteral("picData"), QString::fromLatin1(file.readAll().toBase64()) } };
    SendToPage(QStringLiteral("ReplyForAppraisalPicData"), false, &reply);
}

void Brisvane::PageMsgToFlowCircle(const QJsonObject &params)
{
    if (!m_pAlarmLinkDlg)
        CreateAlarmLinkDlg();
    const int msgType = IntOf(params, "msgType");
    // An alarm for the dialog's own page that comes while that page still loads is not dropped:
    // SendToAlarmLinkPage keeps it until the page listens.

    if (BoolOf(params, "fromMsgCenter")) {
        bool shown = false;
        if (m_pAlarmLinkDlg->isHidden() || !m_pAlarmLinkDlg->isVisible()) {
            m_pAlarmLinkDlg->move(
                x() + (width() - m_pAlarmLinkDlg->width()) / 2, y() + (height() - m_pAlarmLinkDlg->height()) / 2);
            m_pAlarmLinkDlg->raise();
            m_pAlarmLinkDlg->ShowStayTopList();
            m_pAlarmLinkDlg->SetZylToken(m_strZylToken);
            m_pAlarmLinkDlg->SetToken(m_strToken);
            m_pAlarmLinkDlg->SetAlarmLinkDlgInfo(params);
            m_pAlarmLinkDlg->SetShowMode(0);
            m_pAlarmLinkDlg->SwitchLinkPage(0);
            shown = true;
            if (msgType == kWebOnlyAlarm) {
                m_pAlarmLinkDlg->SetShowMode(1);
                QJsonObject envelope
                    = BuildRpcEnvelope(QStringLiteral("AlarmMessageParam"), false, true, -1, m_envelopeCounter);
                envelope.insert(QStringLiteral("params"), params);
                SendToAlarmLinkPage(RpcEnvelopeText(envelope));
            }
        }
        ReplyReadMessageState(TextFormOf(params.value(QStringLiteral("messageId"))), shown);
        return;
    }

    if (!QApplication::activeModalWidget()) {
        m_pAlarmLinkDlg->SetZylToken(m_strZylToken);
        m_pAlarmLinkDlg->SetToken(m_strToken);
        PassMessageToAlarmBall(params);
        return;
    }

    // A modal window holds the user: a toast points to the message centre instead.
    if (!UserSettings::Instance()->GetAlarmConfig().linkDlg)
        return;
    switch (msgType) {
    case 0:
        Toast(tr("You have an event message,please check it at the message center!"));
        break;
    case 1:
    case kWebOnlyAlarm:
        Toast(tr("You have an alarm message,please check it at the message center!"));
        break;
    case 7:
        Toast(tr("You have an modification message,please check it at the my modification!"));
        break;
    default:
        Toast(tr("You have an modification message,please check it at the message center!"));
        break;
    }
}

void Brisvane::PageGetUnreadMsg(const QJsonObject &params)
{
    const auto count = [&params](const char *key) { return TextOf(params, key).toInt(nullptr, 10); };
    const int alarms = count("alarmNum");
    const int events = count("eventNum");
    const int reforms = count("reformNum");
    if (!m_pAlarmBall)
        CreateAlarmSuspendBall();
    if (!m_pAlarmBall)
        return;
    if (!m_pAlarmBall->IsMenuVisible())
        m_pAlarmBall->SetMessageIcon(
            alarms != 0 || events != 0 || reforms != 0 ? CAlarmSuspendDlg::IconUnread : CAlarmSuspendDlg::IconRead);
    m_pAlarmBall->SetUnreadNum(alarms, events, reforms);
}

void Brisvane::PageSaveStoreName(const QJsonObject &params)
{
    LogoConfig logo = UserSettings::Instance()->GetLogo();
    logo.name = ThroughLocal8Bit(TextOf(params, "storeName"));
    UserSettings::Instance()->SetLogo(logo);
}

void Brisvane::PageSetRemoteDoorPreviewHeight(const QJsonObject &params)
{
    const int top = IntOf(params, "top");
    const int left = IntOf(params, "left");
    const int bottom = IntOf(params, "bottom");
    const int right = IntOf(params, "right");
    VBL_PROGRESS("nTop=%d, nLeft=%d, nBottom=%d, nRight=%d", top, left, bottom, right);
    if (!m_pRemoteDoorPreview)
        CreateRemoteDoorPreview();
    m_pRemoteDoorPreview->setGeometry(left + 240, top + 60, right - left, bottom - top);
}

void Brisvane::PageOpenVideoDlg(const QJsonObject &params)
{
    const int modeType = IntOf(params, "modeType");
    const QString title = TextOf(params, "title");
    const QString zylToken = TextOf(params, "zylToken");
    const QString url = TextOf(params, "url");
    if (!m_pFluxar)
        StartFluxar();

    if (m_pVideoDlg) {
        disconnect(m_pVideoDlg, &QVideoDlg::sgnDlgClose, this, &Brisvane::OnLinkVideoDlgClose);
        delete m_pVideoDlg;
        m_pVideoDlg = nullptr;
    }
    m_pVideoDlg = new QVideoDlg(title, this);
    connect(m_pVideoDlg, &QVideoDlg::sgnDlgClose, this, &Brisvane::OnLinkVideoDlgClose);
    m_pVideoDlg->setModal(true);
    m_pVideoDlg->SetMediaLibrary(m_pFluxar, zylToken);
    m_pVideoDlg->InitVideoManager();
    m_pVideoDlg->LoadUrl(url);

    if (modeType == 0) {
        m_pVideoDlg->OpenRealVideo(TextOf(params, "deviceId"), TextOf(params, "deviceName"),
            TextOf(params, "channelId"), TextOf(params, "channelName"), IntOf(params, "definitionMode"),
            IntOf(params, "isOnline"));
    } else if (modeType == 1) {
        // Bounded before the conversion: a number beyond qint64 would be undefined to convert.
        const qint64 queryMs = qint64(qBound(-8.64e15, PageCall::NumberOf(params, "queryTime"), 8.64e15));
        const QString queryTime
            = QDateTime::fromMSecsSinceEpoch(queryMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        m_pVideoDlg->OpenRecordVideo(
            queryTime, TextOf(params, "deviceId"), TextOf(params, "channelId"), TextOf(params, "recordLinkTime"));
    } else {
        // Neither live nor recorded video: the dialog stays built and hidden.
        return;
    }
    m_pVideoDlg->show();
    m_pVideoDlg->raise();
}

// ---- export and download page calls ----

void Brisvane::AddPicDownloadTask(const QJsonObject &request, const QString &beginTime, const QString &endTime,
    const QString &fileName, const QString &notice)
{
    DownloadPicInfo info;
    info.downloadUrl = PageCall::TextOf(request, "downloadUrl");
    info.isRelativeUrl = PageCall::BoolOf(request, "isRelativeUrl");
    info.token = PlatformOrigin::TokenFor(info.downloadUrl, info.isRelativeUrl, m_strToken);
    info.requestJson = CompactJson(request);
    info.beginTime = beginTime;
    info.endTime = endTime;
    info.fileName = fileName;
    info.notice = notice;
    emit sgnAddPicDownloadTask(info);
}

void Brisvane::PageExportRetentionRecord(const QJsonObject &params)
{
    AddPicDownloadTask(params, TextOf(params, "beginTime"), TextOf(params, "endTime"),
        QStringLiteral("滞留记录_") + FileTimeText() + QStringLiteral(".zip"),
        tr("you have new file download task,please check for it!"));
}

void Brisvane::PageExportInspectionImageTogether(const QJsonArray &tasks)
{
    for (const QJsonValue &item : tasks) {
        const QJsonObject task = item.toObject();
        const QString name = TextOf(task, "name");
        const QString fileName
            = SafePath::SafeFileName(name + QLatin1Char('_') + FileTimeText() + QStringLiteral(".zip"));
        VBL_PROGRESS("%s %s", name.toUtf8().constData(), CompactJson(task).toUtf8().constData());
        AddPicDownloadTask(task, TextOf(task, "startDate"), TextOf(task, "endDate"), fileName, QString());
    }
}

void Brisvane::PageExportInspectionImage(const QJsonObject &params)
{
    const QString name = TextOf(params, "name");
    const QString safeName = SafePath::SafeFileName(name);
    const QString fileName
        = (safeName.isEmpty() ? QString() : safeName + QLatin1Char('_')) + FileTimeText() + QStringLiteral(".zip");
    VBL_PROGRESS("%s %s", name.toUtf8().constData(), CompactJson(params).toUtf8().constData());
    AddPicDownloadTask(params, TextOf(params, "startDate"), TextOf(params, "endDate"), fileName, QString());
}

void Brisvane::PageExportSingleInspectionImage(const QJsonObject &params)
{
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty()) {
        SendExportInspectionImageEnd();
        return;
    }
    QString name = TextOf(params, "name");
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    QString target = SafePath::JoinInside(folder, name);
    if (target.isEmpty())
        target = SafePath::JoinInside(folder, FileTimeText());
    const QString url = TextOf(params, "downloadUrl");
    const bool relative = BoolOf(params, "isRelativeUrl");

    auto *job = new CDownloadPicThread(this);
    connect(job, &CDownloadPicThread::SignalFinishDownload, this, &Brisvane::OnReplyExportPicState);
    connect(job, &CDownloadPicThread::SgnDownloadError, this, &Brisvane::OnExportPicFail);
    job->SetToken(PlatformOrigin::TokenFor(url, relative, m_strToken));
    job->SetUrl(url, relative);
    job->SetSaveDir(target);
    job->SetZipMode(1);
    job->SetPicName(LoginSession::Instance()->GetUserInfo().userName + QLatin1Char(' ') + m_strLoginTime);
    ShowExportDialog(this, job, true, QString());
    job->start(QThread::InheritPriority);
}

void Brisvane::PageSetPictureWaterMask(const QJsonObject &params)
{
    if (!m_pSetPicWaterMask) {
        m_pSetPicWaterMask = new SetPicWaterMask(this);
        connect(m_pSetPicWaterMask, &SetPicWaterMask::SignalSetWaterMaskResult, this, &Brisvane::OnSetWaterMaskResult);
    }
    const QString uid = TextOf(params, "uid");
    const QString url = TextOf(params, "downloadUrl");
    m_pSetPicWaterMask->SetToken(PlatformOrigin::TokenFor(url, false, m_strToken));
    m_pSetPicWaterMask->SetWaterMaskText(
        LoginSession::Instance()->GetUserInfo().userName + QLatin1Char(' ') + m_strLoginTime);
    m_pSetPicWaterMask->StartDownload(uid, url);
}

void Brisvane::ReplaceCommonExportTaskManager(const QString &token)
{
    delete m_pCommonExportTaskManager;
    m_pCommonExportTaskManager = new CCommonExportTaskManager(this);
    // Every export the manager gives to the download centre gets there, whichever call made it.
    if (m_pDownloadCenter)
        connect(m_pCommonExportTaskManager, &CCommonExportTaskManager::sgnAddDownloadCenterTask, m_pDownloadCenter,
            &QDownloadCenter::sgnAddPicDownloadTask);
    m_pCommonExportTaskManager->SetToken(token);
}

void Brisvane::PageCommonExportFile(const QJsonObject &params)
{
    // requestUrlType 1: a complete address; otherwise a path under the platform base.
    const bool relative = IntOf(params, "requestUrlType") != 1;
    ReplaceCommonExportTaskManager(PlatformOrigin::TokenFor(TextOf(params, "requestUrl"), relative, m_strToken));
    m_pCommonExportTaskManager->AddExportTask(params);
}

void Brisvane::StartExcelExport(const QString &folder, const QString &body, const QString &timeOffset, int kind)
{
    delete m_pDownloadConfig;
    m_pDownloadConfig = new CDownloadConfig(this);
    ExportExcelParam param;
    param.token = m_strToken;
    param.body = body;
    param.folder = folder;
    param.timeOffset = timeOffset;
    param.kind = kind;
    m_pDownloadConfig->StartExportExcel(param);

    // The runner tells the user but not the page; the page learns that the export ended, well
    // or badly, when its worker has finished.
    QPointer<CDownloadAlarmExcelThread> job = m_pDownloadConfig->Thread();
    if (!job)
        return;
    auto told = std::make_shared<bool>(false);
    const auto tellPage = [this, told]() {
        if (*told)
            return;
        *told = true;
        SendExportAlarmExcelEnd();
    };
    connect(job, &QThread::finished, this, tellPage, Qt::QueuedConnection);
    // A worker that finished before the connection was made reports nothing more.
    if (job->isFinished())
        QTimer::singleShot(0, this, tellPage);
}

namespace {

// The "timeOffset" of an Excel export: the page's own value when it sends one, else the local
// offset as every platform request carries it.
QString ExcelTimeOffset(const QJsonObject &params)
{
    const QString own = PageCall::TextOf(params, "timeoffset");
    return own.isEmpty() ? Common::CNetWork::TimeOffsetText() : own;
}

} // namespace

void Brisvane::PageExportCarStationBind(const QJsonObject &params)
{
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty())
        return;
    StartExcelExport(
        folder, CompactJson(params.value(QStringLiteral("ids")).toArray()), Common::CNetWork::TimeOffsetText(), 6);
}

void Brisvane::PageExportRegionFlowData(const QJsonObject &params)
{
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty())
        return;
    StartExcelExport(folder, CompactJson(params), Common::CNetWork::TimeOffsetText(), 4);
}

void Brisvane::PageExportDataQueryExcel(const QJsonObject &params)
{
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty())
        return;
    StartExcelExport(folder, CompactJson(params), Common::CNetWork::TimeOffsetText(), 5);
}

void Brisvane::PageExportInspectionFailDetail(const QJsonObject &params)
{
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty())
        return;
    QJsonObject body;
    for (const char *key : { "startTime", "endTime" }) {
        const QJsonValue value = params.value(QLatin1String(key));
        if (!value.isUndefined())
            body.insert(QLatin1String(key), value.toVariant().toLongLong());
    }
    if (params.contains(QStringLiteral("storeId")))
        body.insert(QStringLiteral("storeIds"), params.value(QStringLiteral("storeId")).toArray());
    StartExcelExport(folder, CompactJson(body), ExcelTimeOffset(params), 3);
}

void Brisvane::PageExportAlarmExcel(const QJsonObject &params)
{
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty())
        return;
    QJsonObject body;
    if (params.contains(QStringLiteral("messageIds"))) {
        // Chosen messages: their ids are the whole filter.
        body.insert(QStringLiteral("msgTypes"), params.value(QStringLiteral("msgTypes")).toArray());
        body.insert(QStringLiteral("messageIds"), params.value(QStringLiteral("messageIds")).toArray());
        if (params.contains(QStringLiteral("ids")))
            body.insert(QStringLiteral("ids"), params.value(QStringLiteral("ids")).toArray());
    } else {
        if (params.contains(QStringLiteral("msgTypes")))
            body.insert(QStringLiteral("msgTypes"), params.value(QStringLiteral("msgTypes")).toArray());
        for (const char *key : { "createStartTime", "createEndTime", "alarmType", "devChnName", "storeId",
                 "handleStartTime", "handleEndTime" }) {
            if (params.contains(QLatin1String(key)))
                body.insert(QLatin1String(key), TextOf(params, key));
        }
        if (params.contains(QStringLiteral("handleUserId")))
            body.insert(QStringLiteral("handleUserId"), TextFormOf(params.value(QStringLiteral("handleUserId"))));
        if (params.contains(QStringLiteral("searchKey")))
            body.insert(QStringLiteral("searchKey"), TextOf(params, "searchKey"));
        if (params.contains(QStringLiteral("status")))
            body.insert(QStringLiteral("status"), IntOf(params, "status"));
    }
    StartExcelExport(folder, CompactJson(body), ExcelTimeOffset(params), 0);
}

void Brisvane::PageExportEvaluationExcel(const QJsonObject &params)
{
    QJsonObject requestParams { { QStringLiteral("beginTime"), TextOf(params, "beginTime") },
        { QStringLiteral("endTime"), TextOf(params, "endTime") },
        { QStringLiteral("questionnaireId"), TextOf(params, "questionnaireId") },
        { QStringLiteral("clientExport"), IntOf(params, "clientExport") },
        { QStringLiteral("companyId"), IntOf(params, "companyId") }, { QStringLiteral("sort"), IntOf(params, "sort") },
        { QStringLiteral("userId"), TextFormOf(params.value(QStringLiteral("userId"))) },
        { QStringLiteral("storeIds"), params.value(QStringLiteral("storeIds")).toArray() } };
    if (params.contains(QStringLiteral("storeName")))
        requestParams.insert(QStringLiteral("storeName"), TextOf(params, "storeName"));
    const QJsonObject task { { QStringLiteral("exportType"), 0 },
        { QStringLiteral("requestParams"), CompactJson(requestParams) },
        { QStringLiteral("requestType"), QStringLiteral("POST") },
        { QStringLiteral("requestUrl"), QStringLiteral("/gateway/patrolshop/onlineBaseAnalyse/exportStoreRank") } };
    ReplaceCommonExportTaskManager(m_strToken);
    m_pCommonExportTaskManager->AddExportTask(task);
}

void Brisvane::PageDownload(const QJsonObject &params)
{
    const QString fileType = TextOf(params, "FileType");
    const QString suffix = QLatin1Char('_') + FileTimeText() + QLatin1Char('.') + fileType;
    QString target;
    QString folder;
    if (params.contains(QStringLiteral("filename"))) {
        folder = ChooseExportFolder();
        if (folder.isEmpty()) {
            SendCommonDownloadEnd();
            return;
        }
        target = SafePath::JoinInside(folder, TextOf(params, "filename") + suffix);
    } else {
        FileChoiceRequest request;
        request.kind = FileChoice::OpenFile;
        const QString chosen = ChooseFile(request);
        if (chosen.isEmpty()) {
            SendCommonDownloadEnd();
            return;
        }
        const QFileInfo file(chosen);
        folder = file.absolutePath();
        target = SafePath::JoinInside(folder, file.fileName() + suffix);
    }
    if (target.isEmpty()) {
        // Nothing of the page's name is usable as a file name.
        SendCommonDownloadEnd();
        Toast(tr("Download failed this time!"));
        return;
    }

    const QString url = TextOf(params, "data");
    auto *job = new CCommonDownloadThread(this);
    connect(job, &CCommonDownloadThread::SignalFinishDownload, this, &Brisvane::OnReplyCommonDownloadState);
    connect(job, &CCommonDownloadThread::SgnDownloadError, this, &Brisvane::OnCommonDownloadFail);
    job->SetToken(PlatformOrigin::TokenFor(url, false, m_strToken));
    job->SetUrl(url);
    job->SetFilePath(target);
    job->SetRequestBody(TextOf(params, "url"));
    job->SetRequestType(TextOf(params, "type") == QLatin1String("post") ? 1 : 0);
    ShowExportDialog(this, job, false, folder);
    job->start(QThread::InheritPriority);
}

void Brisvane::PageExporteShopRecords(const QJsonObject &params)
{
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty())
        return;
    QString url = LocalConfig::Instance()->GetPlatformUrl()
        + QStringLiteral("/gateway/patrolshop/questionnaire/export/")
        + TextFormOf(params.value(QStringLiteral("questionId")));
    if (IntOf(params, "type") == 1)
        url += QStringLiteral("?type=1");
    VBL_PROGRESS("strQuestionnaireUrl=%s.\n", url.toUtf8().constData());

    auto *job = new CDownloadAlarmExcelThread(this);
    connect(job, &CDownloadAlarmExcelThread::SignalFinishDownload, this, &Brisvane::OnReplyExportExcelState);
    // A failed export ends for the page as a finished one does, and its worker goes.
    QPointer<CDownloadAlarmExcelThread> guard(job);
    connect(job, &CDownloadAlarmExcelThread::SgnDownloadError, this, [this, guard](const QString &) {
        SendExportAlarmExcelEnd();
        if (guard)
            guard->deleteLater();
    });
    connect(job, &CDownloadAlarmExcelThread::SgnDownloadError, this, &Brisvane::OnExportExcelFail);
    job->SetToken(m_strToken);
    job->SetFilePath(folder);
    job->SetUrl(url);
    job->SetTimeOffset(Common::CNetWork::TimeOffsetText());
    job->SetExportKind(2);
    ShowExportDialog(this, job, true, folder);
    job->start(QThread::InheritPriority);
}

// ---- heat-map, device batch, wall binding and user-info page calls ----

void Brisvane::PageCheckBaseImage(const QJsonObject &params)
{
    QDir().mkpath(FishEyeFolder());
    HeatPicParam request;
    request.channelId = IntOf(params, "channelId");
    request.channelName = TextOf(params, "channelName");
    request.token = TextOf(params, "token");
    request.deviceId = TextOf(params, "deviceID");
    request.online = BoolOf(params, "isOnline");
    request.snapShot = false;
    const QString basePicture = FishEyeBasePicture(request.deviceId, request.channelId);

    if (!m_pFluxar)
        StartFluxar();
    auto *snapShot = new QFishEyeSnapShot(this, m_pFluxar, m_pBrowser);
    snapShot->SetHeatPicParam(request);

    if (basePicture.isEmpty() || !QFileInfo::exists(basePicture)) {
        snapShot->SnapBaseImage(m_strZylToken, request.deviceId, request.channelId);
        return;
    }
    const QJsonObject reply { { QStringLiteral("channelId"), request.channelId },
        { QStringLiteral("hasBaseBmp"), true }, { QStringLiteral("token"), request.token },
        { QStringLiteral("deviceID"), request.deviceId }, { QStringLiteral("snapShot"), false },
        { QStringLiteral("isOnline"), true } };
    SendToPage(QStringLiteral("CheckBaseImage"), false, &reply);
}

void Brisvane::PageComposedImage(const QJsonObject &params)
{
    QDir().mkpath(FishEyeFolder());
    HeatPicParam request;
    request.heatData = QByteArray::fromBase64(TextOf(params, "imgData").toLatin1());
    request.channelId = IntOf(params, "channelId");
    request.width = IntOf(params, "width");
    request.height = IntOf(params, "height");
    request.dataLength = IntOf(params, "orgDataLength");
    request.channelName = TextOf(params, "channelName");
    request.date = TextOf(params, "date");
    request.token = TextOf(params, "token");
    request.deviceId = TextOf(params, "deviceID");
    request.snapShot = BoolOf(params, "snapShot");
    request.online = BoolOf(params, "isOnline");
    const QString basePicture = FishEyeBasePicture(request.deviceId, request.channelId);
    const bool hasBase = !basePicture.isEmpty() && QFileInfo::exists(basePicture);

    if (!m_pFluxar)
        StartFluxar();
    auto *snapShot = new QFishEyeSnapShot(this, m_pFluxar, m_pBrowser);
    snapShot->SetHeatPicParam(request);

    if (!hasBase && !request.online) {
        snapShot->ReplyComposedImage();
        return;
    }
    if (!hasBase && request.snapShot) {
        snapShot->SnapBaseImage(m_strZylToken, request.deviceId, request.channelId);
        return;
    }
    snapShot->ReplyHotPicToweb(basePicture);
}

void Brisvane::PageOpenDeviceWeb(const QJsonObject &params)
{
    const QString deviceId = TextOf(params, "deviceId");
    if (deviceId.isEmpty()) {
        VBL_PROGRESS("GetWebP2pHole deviceID is empty");
        return;
    }
    if (!m_pDeviceConfigure)
        CreateDeviceConfigure();
    m_pDeviceConfigure->OpenDeviceWeb(deviceId, m_strZylToken);
}

// One page of a device batch; kind 0 time settings (NTP), 1 video encoding.
void Brisvane::TakeDeviceBatchPage(const QJsonObject &params, int kind)
{
    if (!m_pDeviceConfigure)
        CreateDeviceConfigure();
    const bool ntp = kind == 0;
    const int page = IntOf(params, "curIndex");
    const int pages = IntOf(params, "total");
    if (page == 1) {
        m_pDeviceConfigure->ClearDevices();
        const QString time = FileTimeText();
        m_pDeviceConfigure->SetFailLogName(
            ntp ? tr("DevTiming failed item %1").arg(time) : tr("Video stream failed item %1").arg(time));
    }

    DeviceNtpParam ntpSettings;
    DeviceTimeSyncParam timeSync;
    DeviceEncodeParam encode;
    if (ntp) {
        ntpSettings.enable = BoolOf(params, "enable");
        ntpSettings.address = TextOf(params, "address");
        ntpSettings.port = IntOf(params, "port");
        ntpSettings.tolerance = IntOf(params, "tolerance");
        ntpSettings.updatePeriod = IntOf(params, "updatePeriod");
        const QJsonObject remote = PageCall::ObjectOf(params, "remoteDeviceTime");
        timeSync.enable = BoolOf(remote, "enable");
        timeSync.updatePeriod = IntOf(remote, "updatePeriod");
    } else {
        encode.bitRate = IntOf(params, "bitRate");
        encode.compression = IntOf(params, "compression");
    }

    for (const QJsonValue &item : params.value(QStringLiteral("devArray")).toArray()) {
        const QJsonObject device = item.toObject();
        DeviceConfigItem entry;
        entry.deviceId = TextOf(device, "deviceId");
        entry.deviceName = TextOf(device, "deviceName");
        entry.userName = TextOf(device, "userName");
        entry.password = TextOf(device, "password");
        entry.isOnline = IntOf(device, "isOnline");
        m_pDeviceConfigure->AddDevice(entry);
        if (ntp) {
            m_pDeviceConfigure->SetDevNtpInfo(entry.deviceId, ntpSettings);
            m_pDeviceConfigure->SetDevTimeSync(entry.deviceId, timeSync.enable, timeSync.updatePeriod);
        } else {
            m_pDeviceConfigure->SetDevEncodeInfo(entry.deviceId, encode);
        }
    }

    if (page != pages)
        return;
    const QString title = ntp ? tr("Set DevTiming") : tr("Set video stream");
    m_pDeviceConfigure->ShowProgressDlg(this, title);
    m_pDeviceConfigure->StartBatch(m_strZylToken, kind);
}

void Brisvane::PageSetDevNTPInfo(const QJsonObject &params) { TakeDeviceBatchPage(params, 0); }

void Brisvane::PageSetDevVideoEncodeInfo(const QJsonObject &params) { TakeDeviceBatchPage(params, 1); }

void Brisvane::PageBindVideotoVideoWall(const QJsonObject &params)
{
    if (!m_pVideoWallPage)
        return;
    const LoginUserInfo user = LoginSession::Instance()->GetUserInfo();
    VideoWallBindRequest request;
    request.channelName = TextOf(params, "channelName").toStdString();
    request.deviceId = TextOf(params, "deviceID").toStdString();
    request.zylToken = m_strZylToken.toStdString();
    // The session's user record has no text for the spare field: it stays empty.
    request.spareText.clear();
    request.userName = user.userName.toStdString();
    request.channelId = IntOf(params, "channelID");
    request.mode = 0;
    request.online = BoolOf(params, "Online") ? 1 : 0;
    m_pVideoWallPage->BindVideoToWall(request);
}

void Brisvane::PageLoginUserInfo(const QJsonObject &params)
{
    const QString userName = TextOf(params, "userName");
    const QString password = TextOf(params, "password");
    const QString productName = ThroughLocal8Bit(TextOf(params, "productName"));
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
