#pragma once

#include "CommonExportManager/DownloadPicInfo.h"
#include "DownCenter/DownloadInfo.h"
#include "VogGUI/struTreeViewData.h"

#include <QWidget>

class QStandardItem;
class QStandardItemModel;

namespace VogGUI {
class VogPushButton;
class VogTableView;
}

// The "Done" tab of the download centre: the downloads finished since login, newest first, with
// their size and the time they took. Removing a row forgets it; the file stays.
class QDownloadDoneWidget : public QWidget
{
    Q_OBJECT
public:
    enum Column
    {
        ColCheck = 0,
        ColFileName,
        ColChannel,
        ColShop,
        ColBegin,
        ColEnd,
        ColSize,
        ColDoneTime,
        ColOperate,
        ColCount
    };

    explicit QDownloadDoneWidget(QWidget *parent = nullptr);
    ~QDownloadDoneWidget() override;

    void Reset();
    void SetProductName(const QString &name);

    QStandardItemModel *Model() const { return m_pModel; }
    VogGUI::VogTableView *Table() const { return m_pTable; }

    // "1Hour2Minute3Seconds" and the shorter forms, of a number of seconds.
    static QString DoneTimeText(int seconds);

signals:
    void sgnDoneItemNumChanged(int count);

public slots:
    void OnDownloadFinished(const DownloadInfo &info);
    void OnPicDownloadFinished(const DownloadPicInfo &info);
    void OnPixmapItemClicked(const QModelIndex &index, VogGUI::struTreeViewData::VogItemDataRole role);
    void OnDelete();
    void OnOpenFolder();

private:
    void InitTable();
    void AddDoneRow(const QString &fileName, const QString &channel, const QString &shop, const QString &begin,
        const QString &end, quint64 size, unsigned int startTime);

    VogGUI::VogTableView *m_pTable = nullptr;
    QStandardItemModel *m_pModel = nullptr;
    QString m_strProductName;
    VogGUI::VogPushButton *m_pBtnDelete = nullptr;
    VogGUI::VogPushButton *m_pBtnFolder = nullptr;
};
