#pragma once

#include "Browser/ModuleSlot.h"
#include "CommonExportManager/DownloadPicInfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class CCommonExportTaskManager;
class CDownloadConfig;
class PageHost;
class PageRouter;
class QDownloadCenter;
class SetPicWaterMask;

// The page calls of exports and downloads: picture packages for the download centre, Excel
// exports, single downloads with their progress dialogs, water-marked pictures, and the end
// notices the page waits for. Made by the main window when a call first needs it.
class ExportPageCalls : public QObject
{
    Q_OBJECT

public:
    // The download centre takes the picture and export tasks; it may be null. A transfer that
    // stays under the least rate (TransferLimits) for stallMs fails with "timeout", and so does a
    // picture not whole by then.
    ExportPageCalls(PageHost &host, QDownloadCenter *downloadCenter, QObject *parent, int stallMs = 30000);

    static void RegisterPageCalls(PageRouter &router, ModuleSlot<ExportPageCalls> &slot);

    // The parameters object P of each call.
    void PageExportRetentionRecord(const QJsonObject &params);
    void PageExportInspectionImageTogether(const QJsonArray &tasks);
    void PageExportInspectionImage(const QJsonObject &params);
    void PageExportSingleInspectionImage(const QJsonObject &params);
    void PageSetPictureWaterMask(const QJsonObject &params);
    void PageCommonExportFile(const QJsonObject &params);
    void PageExportCarStationBind(const QJsonObject &params);
    void PageExportRegionFlowData(const QJsonObject &params);
    void PageExportDataQueryExcel(const QJsonObject &params);
    void PageExportInspectionFailDetail(const QJsonObject &params);
    void PageExportAlarmExcel(const QJsonObject &params);
    void PageExportEvaluationExcel(const QJsonObject &params);
    void PageDownload(const QJsonObject &params);
    void PageExporteShopRecords(const QJsonObject &params);

    // End notices to the main page.
    void SendExportInspectionImageEnd();
    void SendExportAlarmExcelEnd();
    void SendCommonDownloadEnd();

signals:
    void sgnAddPicDownloadTask(const DownloadPicInfo &info);

public slots:
    // The results of the export workers; a finished worker (the sender) goes.
    void OnReplyExportPicState();
    void OnReplyCommonDownloadState();
    void OnCommonDownloadFail(QString error);
    void OnExportPicFail(QString error);
    void OnReplyExportExcelState();
    void OnExportExcelFail(QString error);
    void OnExportFileFail(QString error);
    void OnSetWaterMaskResult(QString strUid, QString strBase64, QString strErrInfo);

private:
    QString ChooseExportFolder();
    // Asks the user whether the file of that name in the export folder may be replaced.
    bool AskToReplace(const QString &fileName);
    void AddPicDownloadTask(const QJsonObject &request, const QString &beginTime, const QString &endTime,
        const QString &fileName, const QString &notice);
    void StartExcelExport(const QString &folder, const QString &body, const QString &timeOffset, int kind);
    // An Excel export whose page-given "timeoffset" no header can carry ends as a failed one does, before
    // the user is asked for a folder; true when it was refused.
    bool RefusedTimeOffset(const QJsonObject &params);
    void ReplaceCommonExportTaskManager(const QString &token);

    PageHost &m_host;
    QDownloadCenter *m_pDownloadCenter = nullptr;
    CDownloadConfig *m_pDownloadConfig = nullptr;
    CCommonExportTaskManager *m_pCommonExportTaskManager = nullptr;
    SetPicWaterMask *m_pSetPicWaterMask = nullptr;
    int m_nStallMs;
};
