#pragma once

#include "DownCenter/ExportExcelParam.h"

#include <QObject>
#include <QPointer>

class CDownloadAlarmExcelThread;
class CPicDlg;
class QExportPicDlg;

// Runs one Excel export of the page in its own thread with a progress dialog. The main window
// keeps one at a time.
class CDownloadConfig : public QObject
{
    Q_OBJECT
public:
    explicit CDownloadConfig(QObject *parent = nullptr);
    ~CDownloadConfig() override;

    void StartExportExcel(const ExportExcelParam &param);

    CDownloadAlarmExcelThread *Thread() const { return m_pThread; }
    CPicDlg *Dialog() const { return m_pDialog; }

public slots:
    void OnReplyExportExcelState();
    void OnExportExcelFail(QString error);

private:
    QPointer<CDownloadAlarmExcelThread> m_pThread;
    QPointer<CPicDlg> m_pDialog;
    QPointer<QExportPicDlg> m_pPanel;
};
