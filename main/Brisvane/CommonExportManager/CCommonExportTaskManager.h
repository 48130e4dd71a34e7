#pragma once

#include "CommonExportManager/DownloadPicInfo.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

// One generic export request of the page ("CommonExportFile").
struct networkParams_t
{
    QString requestParams;
    QString requestType = "GET";
    QString requestUrl;
    QString authorization; // "Bearer " and the platform token
    int exportType = 0; // 0 save to a chosen folder, 1 download-centre task
    QString saveDir;
    QString name;
    qint64 size = 0;
    bool isBase64 = false;
    int requestUrlType = 0; // 0 gateway path under the platform base, 1 complete URL
};

Q_DECLARE_METATYPE(networkParams_t)

// Takes the page's generic export tasks: hands download-centre tasks on as DownloadPicInfo, and
// runs folder exports with a progress dialog.
class CCommonExportTaskManager : public QObject
{
    Q_OBJECT
public:
    explicit CCommonExportTaskManager(QObject *parent = nullptr);
    ~CCommonExportTaskManager() override;

    void SetToken(const QString &token);
    void AddExportTask(const QJsonObject &task);

    networkParams_t Params() const { return m_params; }

signals:
    void sgnAddDownloadCenterTask(const DownloadPicInfo &info);

public slots:
    void OnReplyExportExcelState();
    void OnExportFileFail(QString error);

private:
    QString m_strToken;
    networkParams_t m_params;
    QString m_strSaveDir;
};
