#pragma once

#include "CommonExportManager/DownloadPicInfo.h"
#include "DownCenter/DownloadInfo.h"

#include <QWidget>

class QDownloadDoneWidget;
class QDownloadingWidget;
class QPushButton;

namespace Fluxar {
class IFluxar;
}

// The download centre page: the single entry point of every download the client makes for the
// user. Views connect their download requests to its two signals; the page hands them to its
// downloading list, shows the two lists' counts on its tab buttons and moves every task that
// ends well to the finished list.
class QDownloadCenter : public QWidget
{
    Q_OBJECT
public:
    // watchdogMs: how often the record downloads are checked for a stall (15 s); pictureStallMs:
    // how long a picture task may stay under the least rate of a transfer (30 s).
    explicit QDownloadCenter(QWidget *parent = nullptr, int watchdogMs = 15000, int pictureStallMs = 30000);
    ~QDownloadCenter() override;

    void SetMediaLibrary(Fluxar::IFluxar *library);
    // Stops the record downloads and lets the media library go, before it is released.
    void ReleaseMediaLibrary();
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }
    void Init();
    bool IsInited() const { return m_bInited; }
    void Reset();
    void SetProductName(const QString &name);
    QString ProductName() const { return m_strProductName; }
    QDownloadingWidget *DownloadingList() const { return m_pDownloading; }
    QDownloadDoneWidget *DoneList() const { return m_pDone; }

signals:
    void sgnAddDownloadTask(const DownloadInfo &info);
    void sgnAddPicDownloadTask(const DownloadPicInfo &info);

public slots:
    void OnBtnDownloadingClicked();
    void OnBtnDownloadDoneClicked();
    void OnDoneItemNumChanged(int count);
    void OnDownloadingItemNumChanaged(int count);

private:
    QPushButton *m_pBtnDownloading = nullptr;
    QPushButton *m_pBtnDone = nullptr;
    QDownloadingWidget *m_pDownloading = nullptr;
    QDownloadDoneWidget *m_pDone = nullptr;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    bool m_bInited = false;
    QString m_strProductName;
};
