#pragma once

#include "CommonExportManager/DownloadPicInfo.h"
#include "DownCenter/DownloadInfo.h"

#include <QWidget>

class QPushButton;

namespace Fluxar {
class IFluxar;
}

// The download centre page: the single entry point of every download the client makes for the
// user. Views connect their download requests to its two signals. The downloading and finished
// lists arrive with the download work.
class QDownloadCenter : public QWidget
{
    Q_OBJECT
public:
    explicit QDownloadCenter(QWidget *parent = nullptr);
    ~QDownloadCenter() override;

    void SetMediaLibrary(Fluxar::IFluxar *library);
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }
    void Init();
    bool IsInited() const { return m_bInited; }
    void Reset();
    void SetProductName(const QString &name);
    QString ProductName() const { return m_strProductName; }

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
    Fluxar::IFluxar *m_pFluxar = nullptr;
    bool m_bInited = false;
    QString m_strProductName;
};
