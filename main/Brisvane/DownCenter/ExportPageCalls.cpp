/*
 * Carries out the export and download calls of the web page. The router leads each call to a
 * handler that reads its JSON parameters, in many cases asks for a folder, and then takes one of
 * four ways: a picture task sent out by signal, the common export manager, the Excel runner, or a
 * worker thread of its own with a progress dialog. Results come back through slots that notify the
 * page and show failures to the user. The manager and the Excel runner are replaced on each use,
 * while the watermark worker is kept.
 */
#include "DownCenter/ExportPageCalls.h"

#include "Browser/CBrowser.h"
#include "Browser/PageCall.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"
#include "CommonExportManager/CCommonExportTaskManager.h"
#include "CommonExportManager/ExportDialog.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/CNetWork.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/PlatformOrigin.h"
#include "CommonModule/SafePath.h"
#include "DownCenter/CCommonDownloadThread.h"
#include "DownCenter/CDownloadAlarmExcelThread.h"
#include "DownCenter/CDownloadConfig.h"
#include "DownCenter/CDownloadPicThread.h"
#include "DownCenter/QDownloadCenter.h"
#include "DownCenter/SetPicWaterMask.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

namespace {

using PageCall::BoolOf;
using PageCall::IntOf;
using PageCall::TextFormOf;
using PageCall::TextOf;

// The text serves as a request body and, in the log, as a single line.
QString CompactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString CompactJson(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The "timeOffset" of an Excel export: the page's own value when it sends one, else the local
// offset as every platform request carries it.
QString ExcelTimeOffset(const QJsonObject &params)
{
    const QString own = PageCall::TextOf(params, "timeoffset");
    return own.isEmpty() ? Common::CNetWork::TimeOffsetText() : own;
}

// A name the page gives for a file: its last path component made safe, "NoName" when nothing of
// it is usable.
QString PageFileName(const QString &name)
{
    const QString safe = SafePath::LastFileName(name);
    return safe.isEmpty() ? QStringLiteral("NoName") : safe;
}

// Progress dialog of a download job, which must not run yet.
template <class Job> void ShowJobDialog(QWidget *parent, Job *job, bool busy, const QString &openFolder)
{
    // The signals are passed as members of Job, so unrelated worker classes can share this
    // function. Callers start the job only after it returns, so that the dialog cannot miss an
    // early end.
    ExportDialog::Show(parent, job, &Job::SignalFinishDownload, &Job::SgnDownloadError, &Job::SignalDownloadProgress,
        &Job::SignalDownloadStop, busy, openFolder);
    // A cancelled job reports nothing: it goes when its thread has ended, as every job does.
    QObject::connect(job, &QThread::finished, job, &QObject::deleteLater);
}

} // namespace

// The stall limit is handed to each worker, runner and manager created here; the picture tasks
// sent out by signal do not carry it. Without a download centre the export manager is simply left
// unconnected.
ExportPageCalls::ExportPageCalls(PageHost &host, QDownloadCenter *downloadCenter, QObject *parent, int stallMs)
    : QObject(parent)
    , m_host(host)
    , m_pDownloadCenter(downloadCenter)
    , m_nStallMs(stallMs)
{
}

void ExportPageCalls::RegisterPageCalls(PageRouter &router, ModuleSlot<ExportPageCalls> &slot)
{
    // The slot is captured by reference and asked for its object at each call, so it must outlive
    // the router's entries. Parameters that are not an object reach the handler as an empty one.
    const auto add = [&router, &slot](const char *method, void (ExportPageCalls::*handler)(const QJsonObject &)) {
        router.Add(QString::fromLatin1(method),
            [&slot, handler](const PageCall::Call &c) { (slot.Get()->*handler)(c.params.toObject()); });
    };
    add("ExportRetentionRecord", &ExportPageCalls::PageExportRetentionRecord);
    // Registered by hand because this call's parameters are an array, which the helper above would
    // turn into an empty object.
    router.Add(QStringLiteral("ExportInspectionImageTogether"),
        [&slot](const PageCall::Call &c) { slot.Get()->PageExportInspectionImageTogether(c.params.toArray()); });
    add("ExportInspectionImage", &ExportPageCalls::PageExportInspectionImage);
    add("ExportSingleInspectionImage", &ExportPageCalls::PageExportSingleInspectionImage);
    add("SetPictureWaterMask", &ExportPageCalls::PageSetPictureWaterMask);
    add("CommonExportFile", &ExportPageCalls::PageCommonExportFile);
    add("ExportCarStationBind", &ExportPageCalls::PageExportCarStationBind);
    add("ExportRegionFlowData", &ExportPageCalls::PageExportRegionFlowData);
    add("ExportDataQueryExcel", &ExportPageCalls::PageExportDataQueryExcel);
    add("ExportInspectionFailDetail", &ExportPageCalls::PageExportInspectionFailDetail);
    add("ExportAlarmExcel", &ExportPageCalls::PageExportAlarmExcel);
    add("ExportEvaluationExcel", &ExportPageCalls::PageExportEvaluationExcel);
    add("download", &ExportPageCalls::PageDownload);
    add("ExporteShopRecords", &ExportPageCalls::PageExporteShopRecords);
}

// The export folder: no parent, starting in the program folder.
QString ExportPageCalls::ChooseExportFolder()
{
    // An empty result means that no folder was chosen, and the handlers here then start nothing.
    FileChoiceRequest request;
    request.kind = FileChoice::Folder;
    request.caption = tr("Please select the path");
    request.directory = QDir::currentPath();
    return m_host.ChooseFile(request);
}

bool ExportPageCalls::AskToReplace(const QString &fileName)
{
    // Only Ok counts as consent; with any other answer the existing file stays.
    return VogGUI::VogMessageBox::ShowInformation(m_host.HostWindow(), tr("Notice"),
               tr("%1 already exists. Do you want to replace it?").arg(fileName),
               VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel)
        == VogGUI::VogMessageBox::Ok;
}

// ---- notices and worker results ----

void ExportPageCalls::SendExportInspectionImageEnd()
{
    m_host.SendToPage(QStringLiteral("ExportInspectionImageEnd"), false);
}

void ExportPageCalls::SendExportAlarmExcelEnd() { m_host.SendToPage(QStringLiteral("ExportAlarmExcelEnd"), false); }

void ExportPageCalls::SendCommonDownloadEnd() { m_host.SendToPage(QStringLiteral("CommonDownloadEnd"), false); }

// Ends a picture job for the page and releases its worker. OnExportPicFail calls this directly,
// and sender() still names the job there, because that slot is itself running on the job's signal.
// ShowJobDialog also releases the job when its thread ends; a repeated deleteLater does no harm.
void ExportPageCalls::OnReplyExportPicState()
{
    SendExportInspectionImageEnd();
    if (QObject *job = sender())
        job->deleteLater();
}

void ExportPageCalls::OnReplyCommonDownloadState()
{
    SendCommonDownloadEnd();
    if (QObject *job = sender())
        job->deleteLater();
}

// A failure takes the same path as a success first, so the page gets the same end notice and the
// worker goes; only the toast and the log tell the difference.
void ExportPageCalls::OnExportPicFail(QString error)
{
    OnReplyExportPicState();
    CCommonBasis::Toast(tr("Fail to export picture!"));
    VBL_PROGRESS("export pictrue error: %s", error.toUtf8().constData());
}

// Works as OnExportPicFail does, but with the notice for general downloads.
void ExportPageCalls::OnCommonDownloadFail(QString error)
{
    OnReplyCommonDownloadState();
    CCommonBasis::Toast(tr("Download failed this time!"));
    VBL_PROGRESS("Download failed this time. error: %s", error.toUtf8().constData());
}

void ExportPageCalls::OnReplyExportExcelState()
{
    SendExportAlarmExcelEnd();
    if (QObject *job = sender())
        job->deleteLater();
}

// Unlike the picture and download failures, this one neither notifies the page nor releases a
// worker. Whoever uses it must do both where needed, as RefusedTimeOffset and
// PageExporteShopRecords do with the page notice.
void ExportPageCalls::OnExportExcelFail(QString error)
{
    CCommonBasis::Toast(tr("Fail to export Excel!"));
    VBL_PROGRESS("export excel error: %s", error.toUtf8().constData());
}

void ExportPageCalls::OnExportFileFail(QString error)
{
    CCommonBasis::Toast(tr("Fail to export File!"));
    VBL_PROGRESS("export File error: %s", error.toUtf8().constData());
}

void ExportPageCalls::OnSetWaterMaskResult(QString strUid, QString strBase64, QString strErrInfo)
{
    const QJsonObject params { { QStringLiteral("uid"), strUid }, { QStringLiteral("data"), strBase64 },
        { QStringLiteral("errMsg"), strErrInfo } };
    // An empty error text is what marks success here, so a failure must always bring some text.
    // The uid goes along so that the page can match the answer to its call.
    m_host.SendToPage(QStringLiteral("SetPictureWaterMask"), false, &params, strErrInfo.isEmpty());
}

// ---- the page calls ----

void ExportPageCalls::AddPicDownloadTask(const QJsonObject &request, const QString &beginTime, const QString &endTime,
    const QString &fileName, const QString &notice)
{
    // Collects what the download centre needs for one archive. The caller passes the times because
    // the page names them differently from call to call, and the whole request object goes along
    // as JSON text.
    DownloadPicInfo info;
    info.downloadUrl = PageCall::TextOf(request, "downloadUrl");
    info.isRelativeUrl = PageCall::BoolOf(request, "isRelativeUrl");
    // The address comes from the page and may be a complete one, so the token is picked for that
    // address instead of being taken straight from the host.
    info.token = PlatformOrigin::TokenFor(info.downloadUrl, info.isRelativeUrl, m_host.PlatformToken());
    info.requestJson = CompactJson(request);
    info.beginTime = beginTime;
    info.endTime = endTime;
    info.fileName = fileName;
    info.notice = notice;
    // The work leaves this class here: no dialog is shown and no end notice is sent to the page
    // for such a task.
    emit sgnAddPicDownloadTask(info);
}

// The only picture task that brings a notice text for the user; the two inspection calls pass an
// empty one. It reads "beginTime" and "endTime", where those read "startDate" and "endDate".
void ExportPageCalls::PageExportRetentionRecord(const QJsonObject &params)
{
    AddPicDownloadTask(params, TextOf(params, "beginTime"), TextOf(params, "endTime"),
        tr("滞留记录") + QLatin1Char('_') + CCommonBasis::FileTimeText() + QStringLiteral(".zip"),
        tr("you have new file download task,please check for it!"));
}

// One call can queue several archives, since each array element becomes a task with its own name
// and times. The user is not asked for a folder, and an empty array queues nothing.
void ExportPageCalls::PageExportInspectionImageTogether(const QJsonArray &tasks)
{
    for (const QJsonValue &item : tasks) {
        const QJsonObject task = item.toObject();
        const QString name = TextOf(task, "name");
        // Name, time and extension are joined first and made safe as a whole.
        const QString fileName
            = SafePath::LastFileName(name + QLatin1Char('_') + CCommonBasis::FileTimeText() + QStringLiteral(".zip"));
        VBL_PROGRESS("%s %s", name.toUtf8().constData(), CompactJson(task).toUtf8().constData());
        AddPicDownloadTask(task, TextOf(task, "startDate"), TextOf(task, "endDate"), fileName, QString());
    }
}

void ExportPageCalls::PageExportInspectionImage(const QJsonObject &params)
{
    const QString name = TextOf(params, "name");
    const QString safeName = SafePath::LastFileName(name);
    // Here the name is made safe before the joining, so an unusable one drops out together with
    // its underscore and the time alone names the archive.
    const QString fileName = (safeName.isEmpty() ? QString() : safeName + QLatin1Char('_'))
        + CCommonBasis::FileTimeText() + QStringLiteral(".zip");
    VBL_PROGRESS("%s %s", name.toUtf8().constData(), CompactJson(params).toUtf8().constData());
    AddPicDownloadTask(params, TextOf(params, "startDate"), TextOf(params, "endDate"), fileName, QString());
}

// Saves one picture straight into a chosen folder with a worker of its own, not through the
// download centre. Each way out before the start sends the end notice, so the page does not go on
// waiting.
void ExportPageCalls::PageExportSingleInspectionImage(const QJsonObject &params)
{
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty()) {
        SendExportInspectionImageEnd();
        return;
    }
    QString name = TextOf(params, "name");
    // Keeps a time inside the name readable in a form Windows accepts: "Shop 1 12:30" becomes
    // "Shop_1_12-30".
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    // An empty path means that the name gave nothing usable inside the folder; the current time
    // then takes its place.
    QString target = SafePath::JoinInside(folder, SafePath::LastFileName(name));
    if (target.isEmpty())
        target = SafePath::JoinInside(folder, CCommonBasis::FileTimeText());
    // A picture of the user's under that name goes only when the user says so, and only once the
    // new one is whole; otherwise the export ends as a declined folder does.
    const QString file = target + QStringLiteral(".jpg");
    const QFileInfo there(file);
    // exists() follows a link and is false when its target is gone, so the link itself is tested
    // too. Otherwise a dangling link under this name would pass as a free place.
    const bool replace = there.exists() || there.isSymLink();
    if (replace && !AskToReplace(there.fileName())) {
        SendExportInspectionImageEnd();
        return;
    }
    const QString url = TextOf(params, "downloadUrl");
    const bool relative = BoolOf(params, "isRelativeUrl");

    auto *job = new CDownloadPicThread(this);
    // Both end handlers are connected before the start, so whichever way the job ends, the page is
    // told.
    connect(job, &CDownloadPicThread::SignalFinishDownload, this, &ExportPageCalls::OnReplyExportPicState);
    connect(job, &CDownloadPicThread::SgnDownloadError, this, &ExportPageCalls::OnExportPicFail);
    job->SetToken(PlatformOrigin::TokenFor(url, relative, m_host.PlatformToken()));
    job->SetUrl(url, relative);
    // The job gets the path without its extension, while the check above looked at the path with
    // ".jpg". If the ending of the saved picture changes, that check must change with it.
    job->SetSaveDir(target);
    job->SetZipMode(1);
    if (replace)
        job->SetExisting(FileTransferWorker::Existing::Replace);
    // The same text, user name and login time, that PageSetPictureWaterMask uses as its watermark.
    job->SetPicName(LoginSession::Instance()->GetUserInfo().userName + QLatin1Char(' ') + m_host.LoginTime());
    job->SetStallTimeout(m_nStallMs);
    ShowJobDialog(m_host.HostWindow(), job, true, folder);
    job->startThread();
}

void ExportPageCalls::PageSetPictureWaterMask(const QJsonObject &params)
{
    // The worker is made at the first call and kept. The connection belongs inside this branch:
    // made at each call, it would send the page one more answer every time.
    if (!m_pSetPicWaterMask) {
        m_pSetPicWaterMask = new SetPicWaterMask(this, m_nStallMs);
        connect(m_pSetPicWaterMask, &SetPicWaterMask::SignalSetWaterMaskResult, this,
            &ExportPageCalls::OnSetWaterMaskResult);
    }
    const QString uid = TextOf(params, "uid");
    const QString url = TextOf(params, "downloadUrl");
    // Token and text are set again for each picture, because the address differs and the login may
    // have changed since the worker was made. The address counts as complete, hence the false.
    m_pSetPicWaterMask->SetToken(PlatformOrigin::TokenFor(url, false, m_host.PlatformToken()));
    m_pSetPicWaterMask->SetWaterMaskText(
        LoginSession::Instance()->GetUserInfo().userName + QLatin1Char(' ') + m_host.LoginTime());
    m_pSetPicWaterMask->StartDownload(uid, url);
}

// Gives each export call a fresh manager, so that the token of an earlier address is not used for
// a new one. Callers add their task only after this returns, when connection, token and stall
// limit are in place.
void ExportPageCalls::ReplaceCommonExportTaskManager(const QString &token)
{
    delete m_pCommonExportTaskManager;
    // The manager gets the folder question as a callback and so can ask at the moment it needs the
    // folder. The callback uses this object, which must therefore outlive the manager.
    m_pCommonExportTaskManager = new CCommonExportTaskManager(this, [this]() { return ChooseExportFolder(); });
    // Every export the manager gives to the download centre gets there, whichever call made it.
    if (m_pDownloadCenter)
        connect(m_pCommonExportTaskManager, &CCommonExportTaskManager::sgnAddDownloadCenterTask, m_pDownloadCenter,
            &QDownloadCenter::sgnAddPicDownloadTask);
    m_pCommonExportTaskManager->SetToken(token);
    m_pCommonExportTaskManager->SetStallTimeout(m_nStallMs);
}

void ExportPageCalls::PageCommonExportFile(const QJsonObject &params)
{
    // requestUrlType 1: a complete address; otherwise a path under the platform base.
    const bool relative = IntOf(params, "requestUrlType") != 1;
    // Only the token is decided here, from the address and its kind; the parameters then go to the
    // manager unchanged.
    ReplaceCommonExportTaskManager(
        PlatformOrigin::TokenFor(TextOf(params, "requestUrl"), relative, m_host.PlatformToken()));
    m_pCommonExportTaskManager->AddExportTask(params);
}

// Common end of the Excel calls that use the runner. The body must already be JSON text, and the
// kind must fit it, since it decides both the request and the file name. The previous runner is
// deleted first, so just one exists at a time.
void ExportPageCalls::StartExcelExport(const QString &folder, const QString &body, const QString &timeOffset, int kind)
{
    delete m_pDownloadConfig;
    m_pDownloadConfig = new CDownloadConfig(this, m_nStallMs);
    ExportExcelParam param;
    param.token = m_host.PlatformToken();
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
    // The finished signal and the timer below can both fire for one worker. The flag is shared
    // because each of them holds its own copy of the lambda and both run after this function has
    // returned; a plain local would be gone by then.
    auto told = std::make_shared<bool>(false);
    const auto tellPage = [this, told]() {
        if (*told)
            return;
        *told = true;
        SendExportAlarmExcelEnd();
    };
    // Queued, so the notice is sent from this object's thread and not from the worker's.
    connect(job, &QThread::finished, this, tellPage, Qt::QueuedConnection);
    // A worker that finished before the connection was made reports nothing more.
    if (job->isFinished())
        QTimer::singleShot(0, this, tellPage);
}

// True means that the caller must stop; user and page have been told by then. It is asked before
// the folder question, so nobody picks a folder for an export that cannot start.
bool ExportPageCalls::RefusedTimeOffset(const QJsonObject &params)
{
    // The value becomes a request header, where a line break would end the line early. Only the
    // calls that accept an offset from the page need this test; the others use the local one.
    if (!HttpsRequestFactory::HasControlCharacter(TextOf(params, "timeoffset").toUtf8()))
        return false;
    OnExportExcelFail(QStringLiteral("the time offset carries a control character"));
    SendExportAlarmExcelEnd();
    return true;
}

void ExportPageCalls::PageExportCarStationBind(const QJsonObject &params)
{
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty())
        return;
    // The body is the bare array and not an object around it: {"ids":[4,7]} is sent as [4,7], and
    // missing ids as [].
    StartExcelExport(
        folder, CompactJson(params.value(QStringLiteral("ids")).toArray()), Common::CNetWork::TimeOffsetText(), 6);
}

void ExportPageCalls::PageExportRegionFlowData(const QJsonObject &params)
{
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty())
        return;
    // The page's object is the request body as it stands, so a new filter of the page needs no
    // change here.
    StartExcelExport(folder, CompactJson(params), Common::CNetWork::TimeOffsetText(), 4);
}

void ExportPageCalls::PageExportDataQueryExcel(const QJsonObject &params)
{
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty())
        return;
    // Sent on whole as in PageExportRegionFlowData; only the kind differs.
    StartExcelExport(folder, CompactJson(params), Common::CNetWork::TimeOffsetText(), 5);
}

// Builds a body of its own from chosen fields, so other parameters, such as the time offset, do
// not get into it.
void ExportPageCalls::PageExportInspectionFailDetail(const QJsonObject &params)
{
    if (RefusedTimeOffset(params))
        return;
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty())
        return;
    QJsonObject body;
    for (const char *key : { "startTime", "endTime" }) {
        const QJsonValue value = params.value(QLatin1String(key));
        // A missing time stays out of the body, while a present one goes out as an integer: the
        // text "1700000000" becomes the number 1700000000, and a text that is no number becomes 0.
        if (!value.isUndefined())
            body.insert(QLatin1String(key), value.toVariant().toLongLong());
    }
    // The page's "storeId" holds a list and is sent under the plural name. A value that is not an
    // array goes out as an empty list.
    if (params.contains(QStringLiteral("storeId")))
        body.insert(QStringLiteral("storeIds"), params.value(QStringLiteral("storeId")).toArray());
    StartExcelExport(folder, CompactJson(body), ExcelTimeOffset(params), 3);
}

void ExportPageCalls::PageExportAlarmExcel(const QJsonObject &params)
{
    if (RefusedTimeOffset(params))
        return;
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty())
        return;
    QJsonObject body;
    // The presence of the key decides, not its content, so even an empty "messageIds" selects this
    // branch and the time, store and status filters are ignored.
    if (params.contains(QStringLiteral("messageIds"))) {
        // Chosen messages: their ids are the whole filter.
        body.insert(QStringLiteral("msgTypes"), params.value(QStringLiteral("msgTypes")).toArray());
        body.insert(QStringLiteral("messageIds"), params.value(QStringLiteral("messageIds")).toArray());
        if (params.contains(QStringLiteral("ids")))
            body.insert(QStringLiteral("ids"), params.value(QStringLiteral("ids")).toArray());
    } else {
        // Filters the page did not send are left out altogether, so that none of them goes out as
        // an empty value. In the branch above a missing "msgTypes" is sent as an empty array
        // instead.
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

// Runs through the common export manager instead of the Excel runner. The fields listed first are
// always in the request, even when the page left them out; only "storeName" depends on being sent.
void ExportPageCalls::PageExportEvaluationExcel(const QJsonObject &params)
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
    // The inner parameters are packed as a JSON text within the task and not as a nested object.
    const QJsonObject task { { QStringLiteral("exportType"), 0 },
        { QStringLiteral("requestParams"), CompactJson(requestParams) },
        { QStringLiteral("requestType"), QStringLiteral("POST") },
        { QStringLiteral("requestUrl"), QStringLiteral("/gateway/patrolshop/onlineBaseAnalyse/exportStoreRank") } };
    // The path is fixed here and lies under the platform, so the platform token is used directly,
    // without a choice by address.
    ReplaceCommonExportTaskManager(m_host.PlatformToken());
    m_pCommonExportTaskManager->AddExportTask(task);
}

// Downloads one file to a place chosen in one of two ways, depending on whether the page gives a
// name. Each way out before the start sends the end notice, as the handlers of the job do later.
void ExportPageCalls::PageDownload(const QJsonObject &params)
{
    // The extension is letters and digits only: nothing of it can reach the path.
    QString fileType = TextOf(params, "FileType");
    // ".xlsx" becomes "xlsx" and "tar.gz" becomes "targz".
    fileType.remove(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]")));
    const QString suffix = QLatin1Char('_') + CCommonBasis::FileTimeText() + QLatin1Char('.') + fileType;
    QString target;
    QString folder;
    if (params.contains(QStringLiteral("filename"))) {
        folder = ChooseExportFolder();
        if (folder.isEmpty()) {
            SendCommonDownloadEnd();
            return;
        }
        // PageFileName puts "NoName" in place of an unusable name, so the suffix always has
        // something to follow.
        target = SafePath::JoinInside(folder, PageFileName(TextOf(params, "filename")) + suffix);
    } else {
        FileChoiceRequest request;
        request.kind = FileChoice::OpenFile;
        request.parent = m_host.HostWindow();
        const QString chosen = m_host.ChooseFile(request);
        if (chosen.isEmpty()) {
            SendCommonDownloadEnd();
            return;
        }
        // Without a name from the page the user picks an existing file, which lends only its
        // folder and name. With "report.xls" chosen and the type "xlsx", the new file is
        // "report.xls_", the time and ".xlsx" beside it.
        const QFileInfo file(chosen);
        folder = file.absolutePath();
        target = SafePath::JoinInside(folder, file.fileName() + suffix);
    }
    if (target.isEmpty()) {
        // Nothing of the page's name is usable as a file name.
        SendCommonDownloadEnd();
        CCommonBasis::Toast(tr("Download failed this time!"));
        return;
    }

    const QString url = TextOf(params, "url");
    auto *job = new CCommonDownloadThread(this);
    connect(job, &CCommonDownloadThread::SignalFinishDownload, this, &ExportPageCalls::OnReplyCommonDownloadState);
    connect(job, &CCommonDownloadThread::SgnDownloadError, this, &ExportPageCalls::OnCommonDownloadFail);
    job->SetToken(PlatformOrigin::TokenFor(url, false, m_host.PlatformToken()));
    job->SetUrl(url);
    job->SetFilePath(target);
    job->SetRequestBody(TextOf(params, "data"));
    // The comparison is exact: only a lower-case "post" gives 1, and anything else, a missing type
    // included, gives 0.
    job->SetRequestType(TextOf(params, "type") == QLatin1String("post") ? 1 : 0);
    job->SetStallTimeout(m_nStallMs);
    ShowJobDialog(m_host.HostWindow(), job, false, folder);
    job->start(QThread::InheritPriority);
}

// Uses the Excel worker directly, without the runner of StartExcelExport, and so has to connect
// the end notices, the failure toast and the progress dialog itself.
void ExportPageCalls::PageExporteShopRecords(const QJsonObject &params)
{
    const QString folder = ChooseExportFolder();
    if (folder.isEmpty())
        return;
    QString url = LocalConfig::Instance()->GetPlatformUrl()
        + QStringLiteral("/gateway/patrolshop/questionnaire/export/")
        + TextFormOf(params.value(QStringLiteral("questionId")));
    // For question 12 the address ends in "export/12", and with type 1 in "export/12?type=1".
    if (IntOf(params, "type") == 1)
        url += QStringLiteral("?type=1");
    VBL_PROGRESS("strQuestionnaireUrl=%s.\n", url.toUtf8().constData());

    auto *job = new CDownloadAlarmExcelThread(this);
    connect(job, &CDownloadAlarmExcelThread::SignalFinishDownload, this, &ExportPageCalls::OnReplyExportExcelState);
    // A failed export ends for the page as a finished one does, and its worker goes.
    QPointer<CDownloadAlarmExcelThread> guard(job);
    // The job is held by a guarded pointer, because it may already be deleted when a late failure
    // arrives. This handler is connected before the one with the toast, so the page is told first.
    connect(job, &CDownloadAlarmExcelThread::SgnDownloadError, this, [this, guard](const QString &) {
        SendExportAlarmExcelEnd();
        if (guard)
            guard->deleteLater();
    });
    connect(job, &CDownloadAlarmExcelThread::SgnDownloadError, this, &ExportPageCalls::OnExportExcelFail);
    job->SetToken(m_host.PlatformToken());
    // This worker gets the folder alone, where PageDownload passes a full file path.
    job->SetFilePath(folder);
    job->SetUrl(url);
    job->SetTimeOffset(Common::CNetWork::TimeOffsetText());
    job->SetExportKind(2);
    job->SetStallTimeout(m_nStallMs);
    ShowJobDialog(m_host.HostWindow(), job, true, folder);
    job->start(QThread::InheritPriority);
}
