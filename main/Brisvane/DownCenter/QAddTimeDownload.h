#pragma once

#include "Fluxar/FluxarObserver.h"
#include "VogGUI/VogDialog.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QVector>

class QDateTimeEdit;
class QLabel;

namespace VogGUI {
class VogPushButton;
}

// Download by time: the range the user marked on a pane's time bar, to confirm or adjust. "OK"
// with begin before end emits sgnAddDownloadTime and then closes like "Cancel", which emits
// sgnCancel; times are seconds since the epoch.
class QAddTimeDownload : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    explicit QAddTimeDownload(QWidget *parent = nullptr);
    ~QAddTimeDownload() override;

    void SetLabels(const QString &channelName, const QString &deviceName);
    // Only the days count: the begin may not fall before the first, the end not after the last.
    void SetRecordTimeMap(const QMap<QDate, QVector<Fluxar::RecordInfo>> &records);
    void SetTimeRange(int wndID, int begin, int end);

    int GetWindowIndex() const { return m_nWndID; }
    QDateTimeEdit *GetStartTimeEdit() const { return m_pStartEdit; }
    QDateTimeEdit *GetEndTimeEdit() const { return m_pEndEdit; }

signals:
    void sgnAddDownloadTime(int wndID, int begin, int end);
    void sgnCancel(int wndID);

public slots:
    void OnConfirmBtnClicked();
    void OnStartTimeChange(const QDateTime &time);
    void OnEndTimeChange(const QDateTime &time);
    // Escape closes the dialog the way "Cancel" does, so the pane leaves range marking.
    void reject() override;

protected slots:
    void OnCloseBtmClicked() override;

private:
    void BuildForm();

    int m_nWndID = 0;
    QList<QDate> m_recordDays;
    QDateTime m_begin;
    QDateTime m_end;
    QLabel *m_pLabDev = nullptr;
    QLabel *m_pLabChn = nullptr;
    QDateTimeEdit *m_pStartEdit = nullptr;
    QDateTimeEdit *m_pEndEdit = nullptr;
    VogGUI::VogPushButton *m_pBtnOK = nullptr;
    VogGUI::VogPushButton *m_pBtnCancel = nullptr;
};
