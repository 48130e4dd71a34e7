#pragma once

#include "DownCenter/DownloadInfo.h"
#include "VogGUI/VogDialog.h"
#include "VogGUI/struTreeViewData.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class QLabel;
class QModelIndex;
class QStandardItemModel;

namespace VogGUI {
class VogDateTimeCalendar;
class VogPushButton;
class VogTableView;
}

// Download by file: the recordings of one channel and one day, of which the user takes some.
// Every recording taken leaves the list as one task (sgnAddDownloadTask); another day is asked of
// the playback view that owns the dialog (sgnDownloadQueryRecord), whose answer fills it again.
class QAddFileDownload : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    // Columns of the record list.
    enum Column
    {
        ColCheck = 0,
        ColFileName,
        ColChannel,
        ColShop,
        ColBegin,
        ColEnd,
        ColSize,
        ColOperation,
        ColCount
    };

    explicit QAddFileDownload(QWidget *parent = nullptr);
    ~QAddFileDownload() override;

    void SetChannelInfo(int wndID, int channel, const QString &channelName, const QString &shopName,
        const QString &deviceID, const QString &token, const QString &devAbility, const QString &deviceModel,
        int recordSource, int accessSource);
    void FillRecordList(const QDate &day, const QList<Fluxar::RecordInfo> &records);
    void RequestRecordQuery(const QDate &day);
    void SetProductName(const QString &name);

    int GetWindowIndex() const { return m_nWndID; }
    QDate GetQueryDay() const { return m_queryDay; }
    QStandardItemModel *GetRecordModel() const { return m_pModel; }
    VogGUI::VogTableView *GetRecordTable() const { return m_pTable; }
    VogGUI::VogDateTimeCalendar *GetCalendar() const { return m_pCalendar; }

signals:
    void sgnAddDownloadTask(const DownloadInfo &info);
    void sgnDownloadQueryRecord(int wndID, QDate day);

public slots:
    void OnDownloadClicked();
    void OnItemClicked(const QModelIndex &index);
    void OnDateTimeCalendarChanged(QDateTime &time);
    // The download icon of a row: that recording alone.
    void OnPixmapItemClicked(const QModelIndex &index, VogGUI::struTreeViewData::VogItemDataRole role);
    void OnAllCheckStateChanged(Qt::CheckState state);
    // Escape closes the dialog the way its close buttons do.
    void reject() override;

protected slots:
    void OnCloseBtmClicked() override;

private:
    void Init();
    void BuildForm();
    void UpdateFreeSpace();
    void ClearRows();
    DownloadInfo TaskOfRow(int row) const;

    QStandardItemModel *m_pModel = nullptr;
    VogGUI::VogTableView *m_pTable = nullptr;
    VogGUI::VogDateTimeCalendar *m_pCalendar = nullptr;
    VogGUI::VogPushButton *m_pBtnDownload = nullptr;
    VogGUI::VogPushButton *m_pBtnClose = nullptr;
    QLabel *m_pLabelSelect = nullptr;
    QLabel *m_pLabelSelSize = nullptr;
    QLabel *m_pLabelSpaceSize = nullptr;
    QLabel *m_pLabelTip = nullptr;

    QDate m_queryDay;
    QString m_strShopName;
    int m_nChannel = 0;
    QString m_strChannelName;
    QString m_strDeviceId;
    QString m_strToken;
    QString m_strDeviceModel;
    QString m_strDevAbility;
    int m_nWndID = 0;
    int m_nRecordSource = 0;
    QString m_strProductName;
    int m_nAccessSource = 0;
};
