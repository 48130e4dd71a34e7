#pragma once

#include "VideoWnd/Dialog/CarRecord.h"
#include "VideoWnd/RecordManager.h"

#include <atomic>

// A view of the vehicle dialog: live video of a station's channel, or the playback of one stay
// from its entry to its exit on pane 0.
class CCarRecordManager : public RecordManager
{
    Q_OBJECT
public:
    // The light playback view; the owner completes it with InitView (1 live, 2 playback).
    CCarRecordManager(QWidget *parent, CBrowser *page);
    ~CCarRecordManager() override;

    void SetUserToken(const QString &token, const QString &zylToken);
    QString GetToken() const { return m_strToken; }
    QString GetZylToken() const { return m_strZylToken; }

    // Puts the stay on pane 0's axis (the stay fills its right half) and searches its recordings;
    // the answer plays the stay.
    void ShowCarRecord(const CarRecord &record);
    const CarRecord &GetCarRecord() const { return m_carRecord; }

    // Library thread: nothing passes while the view is not shown.
    void OnMediaObserverNotify(const MediaParam &param) override;

public slots:
    // The playback view's handling first, then the stay's search answer plays the stay.
    void OnHandRecordInfoState(const MediaParam &param) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Cloud recordings are searched from an hour before the entry to a minute after the exit.
    static constexpr int kCloudLeadSecs = 3600;
    static constexpr int kCloudTrailSecs = 60;

    QString m_strToken;
    QString m_strZylToken;
    CarRecord m_carRecord;
    // Read on the library's thread, so not the widget's own flag.
    std::atomic<bool> m_bHidden { true };
};
