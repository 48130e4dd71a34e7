#pragma once

#include "CommonExportManager/CCommonExportQThreadManager.h"
#include "CommonExportManager/CPicDlg.h"
#include "CommonExportManager/DownloadPicInfo.h"
#include "CommonExportManager/NetworkParams.h"
#include "CommonExportManager/QExportPicDlg.h"
#include "CommonModule/TransferLimits.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Takes the page's generic export tasks: export type 0 asks for a folder and runs the transfer
// on a thread of its own with the progress dialog, type 1 hands the task to the download centre
// as a DownloadPicInfo. It runs one folder export at a time: a new one, or the manager's end,
// cancels the one still running, which removes its partial file and closes its dialog.
class CCommonExportTaskManager : public QObject
{
    Q_OBJECT
public:
    // Asks for the folder of a folder export; empty when the person cancelled.
    using FolderChooser = std::function<QString()>;

    // Without a chooser the folder dialog itself asks (no parent, starting in the program folder).
    explicit CCommonExportTaskManager(QObject *parent = nullptr, FolderChooser chooser = FolderChooser());
    ~CCommonExportTaskManager() override;

    void SetToken(const QString &token);
    // How long a folder export may stay under the least rate (TransferLimits) before it fails.
    void SetStallTimeout(int ms) { m_nStallMs = ms; }
    void AddExportTask(const QJsonObject &task);

    networkParams_t Params() const { return m_params; }
    CCommonExportQThreadManager *ThreadManager() const { return m_pThreadManager; }
    CPicDlg *Dialog() const { return m_pDialog; }

signals:
    void sgnAddDownloadCenterTask(const DownloadPicInfo &info);

public slots:
    void OnReplyExportExcelState();
    void OnExportFileFail(QString error);

private:
    void PrepareJob();

    FolderChooser m_chooser;
    QString m_strToken;
    int m_nStallMs = TransferLimits::kStallMs;
    networkParams_t m_params;
    QString m_strSaveDir;
    QPointer<CCommonExportQThreadManager> m_pThreadManager;
    QPointer<CPicDlg> m_pDialog;
    QPointer<QExportPicDlg> m_pPanel;
};
