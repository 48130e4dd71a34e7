#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// Progress panel of a dialog export: message, bar with percentage, "Open Folder" once the job has
// finished and "Cancel" (then "Complete"). It lives inside a CPicDlg.
class QExportPicDlg : public QWidget
{
    Q_OBJECT
public:
    explicit QExportPicDlg(QWidget *parent = nullptr);
    ~QExportPicDlg() override;

    // Busy mode shows an endless indicator until the job ends.
    void SetProgressRange(bool busy);
    bool IsBusy() const { return m_bBusy; }

signals:
    void sgnCloseDlg();
    void sgnErrorCloseDlg();
    void sgnOpenFolder();

public slots:
    void OnReplyExportPicState();
    void OnExportPicFail(QString error);
    void OnDownloadProgress(qint64 value);

private:
    QLabel *m_pTipLab = nullptr;
    QProgressBar *m_pProgressBar = nullptr;
    QLabel *m_pValueLab = nullptr;
    QPushButton *m_pOpenFolderBtn = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
    bool m_bBusy = false;
};
