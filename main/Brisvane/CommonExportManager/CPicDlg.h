#pragma once

#include "VogGUI/VogDialog.h"

// Frame of the export progress dialog: asks before cancelling a running job, closes at once
// once the job has finished, and closes (stopping the job) when the job failed.
class CPicDlg : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    explicit CPicDlg(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CPicDlg() override;

    bool IsFinished() const { return m_bFinished; }
    bool IsAsking() const { return m_bAsking; }

signals:
    void sgnCloseDlg();

public slots:
    void OnCloseBtmClicked() override;
    void OnFinishDownload();
    void OnErrorClose();

private:
    bool m_bFinished = false;
    bool m_bAsking = false;
};
