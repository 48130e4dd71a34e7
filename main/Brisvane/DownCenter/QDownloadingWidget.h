#pragma once

#include "CommonExportManager/DownloadPicInfo.h"
#include "DownCenter/DownloadInfo.h"
#include "VogGUI/struTreeViewData.h"

#include <QMap>
#include <QWidget>

class CDownloadManager;
class NotRecordDownloadObj;
class QStandardItemModel;
class QTimer;

namespace Fluxar {
class IFluxar;
}
namespace VogGUI {
class VogPushButton;
class VogTableView;
}

// The "Downloading" tab of the download centre: two queues, each a table. Recorded video runs
// through the download engine, up to five at a time; picture, ZIP and file tasks run one at a
// time, each through its relay. Rows show state, percentage, speed and size once a second; a
// failed task can run again; a task that ends well goes to the finished list.
//
// A record download is finished only when the library reports its end, or when its source closes
// after every expected byte has arrived (the expected size known): a range closed short of it, a
// recording cut before its end and a stalled transfer fail, and their partial file is removed.
class QDownloadingWidget : public QWidget
{
    Q_OBJECT
public:
    enum RecordColumn
    {
        RColCheck = 0,
        RColFileName,
        RColChannel,
        RColShop,
        RColBegin,
        RColEnd,
        RColSize,
        RColPercent,
        RColSpeed,
        RColStatus,
        RColOperate,
        RColCount
    };
    enum PictureColumn
    {
        PColCheck = 0,
        PColFileName,
        PColBegin,
        PColEnd,
        PColSize,
        PColPercent,
        PColSpeed,
        PColStatus,
        PColOperate,
        PColCount
    };
    // Task states (Qt::UserRole of the status and percentage cells).
    enum TaskState
    {
        Waiting = 0,
        Downloading = 1,
        Failed = 2
    };

    // engine: null for the process-wide one. pictureStallMs: how long a picture task may stay
    // under the least rate of a transfer (TransferLimits) before it fails.
    explicit QDownloadingWidget(
        QWidget *parent = nullptr, CDownloadManager *engine = nullptr, int pictureStallMs = 30000);
    ~QDownloadingWidget() override;

    void SetMediaLibrary(Fluxar::IFluxar *library);
    // Stops every record download and lets the library go (before it is released).
    void ReleaseMediaLibrary();
    void SetProductName(const QString &name);
    void Reset();

    QStandardItemModel *RecordModel() const { return m_pRecordModel; }
    QStandardItemModel *PictureModel() const { return m_pPicModel; }
    VogGUI::VogTableView *RecordView() const { return m_pRecordView; }
    VogGUI::VogTableView *PictureView() const { return m_pPicView; }
    CDownloadManager *Engine() const { return m_pEngine; }

public slots:
    void OnAddDownloadTask(const DownloadInfo &info);
    void OnAddPicDownloadTask(const DownloadPicInfo &info);
    void OnTimeOut();
    void OnDownloadStatusNotify(const DownloadNotifyParam &param);
    void OnDelete();
    void OnOpenFolder();
    void OnPixmapItemClicked(const QModelIndex &index, VogGUI::struTreeViewData::VogItemDataRole role);
    void OnPicPixmapItemClicked(const QModelIndex &index, VogGUI::struTreeViewData::VogItemDataRole role);
    void OnRecordDownloadingClicked();
    void OnPictureDownloadingClicked();
    void OnPicFinishedDowndload();
    void OnPicDownloadError(QString error);
    void OnPicDownloadProgress(qint64 percentage);
    void OnPicGetDownloadZipInfo(qint64 size);

signals:
    void sgnDownloadFinished(const DownloadInfo &info);
    void sgnPicDownloadFinished(const DownloadPicInfo &info);
    void sgnDownloadingItemNumChanaged(int count);

private:
    void BuildForm();
    void InitTables();
    void StartDownload(int index);
    void StartPicDownload(int index);
    void UpdateButtons();
    // Shows the record queue or the picture queue, and its button as the chosen one.
    void ShowQueue(bool records);

    int RecordRow(int index) const;
    int PictureRow(int index) const;
    static int TaskIndex(const QStandardItemModel *model, int row);
    static int TaskStateOf(const QStandardItemModel *model, int row, int statusColumn);
    // Status and percentage cells of a row for a state, with its word and icon.
    void SetRowState(QStandardItemModel *model, int row, int statusColumn, int percentColumn, TaskState state,
        const QString &icon = QString());
    void SetReDownload(QStandardItemModel *model, int row, int operateColumn, bool offered);
    void FailRecordRow(int row);
    // A record task ended well: to the finished list, out of the engine and the table.
    void FinishRecordTask(int index, const DownloadInfo &info, bool stop);
    // A record task whose row goes: stopped and its file removed while it runs, then forgotten.
    void DropRecordTask(int index, bool running);
    void DropPictureTask(int index, bool stop);
    int PictureIndexOf(QObject *relay) const;
    int CurrentPictureRow() const;
    bool AnyPictureDownloading() const;

    QWidget *m_pForm = nullptr;
    VogGUI::VogTableView *m_pRecordView = nullptr;
    QStandardItemModel *m_pRecordModel = nullptr;
    int m_nRecordIndex = 0;
    QTimer *m_pRefreshTimer = nullptr;
    CDownloadManager *m_pEngine = nullptr;
    QString m_strProductName;
    int m_nPicIndex = 0;
    VogGUI::VogTableView *m_pPicView = nullptr;
    QStandardItemModel *m_pPicModel = nullptr;
    int m_nCurrentPicIndex = 0;
    QMap<int, NotRecordDownloadObj *> m_mapPicTasks;
    QMap<int, DownloadPicInfo> m_mapPicInfos;
    QMap<int, qint64> m_mapPicSpeedSample;
    int m_nPictureStallMs = 30000;

    VogGUI::VogPushButton *m_pBtnDelete = nullptr;
    VogGUI::VogPushButton *m_pBtnFolder = nullptr;
    VogGUI::VogPushButton *m_pBtnRecord = nullptr;
    VogGUI::VogPushButton *m_pBtnPicture = nullptr;
};
