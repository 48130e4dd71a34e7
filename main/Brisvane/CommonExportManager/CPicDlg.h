#pragma once

#include "VogGUI/VogDialog.h"

class QKeyEvent;

// Frame of the export progress dialog: asks before cancelling a running job (from its close
// button, the panel's "Cancel" or Esc), closes at once once the job has finished, and closes
// (stopping the job) when the job failed.
//
// While the question is open nothing deletes the dialog: its box lives on this dialog's stack
// frame. A failure, the job going or the owner letting go then only mark the dialog, and it
// closes once the question returns, whatever the answer.
class CPicDlg : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    explicit CPicDlg(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CPicDlg() override;

    bool IsFinished() const { return m_bFinished; }
    bool IsAsking() const { return m_bAsking; }

    // Closes the dialog (it is deleted on close) now, or once its question returns.
    void CloseWhenFree();
    // What an owner does instead of deleting its dialog: deletes it now, or lets it close once its
    // question returns. No action for null.
    static void Discard(CPicDlg *dialog);

signals:
    void sgnCloseDlg();

public slots:
    void OnCloseBtmClicked() override;
    void OnFinishDownload();
    void OnErrorClose();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_bFinished = false;
    bool m_bAsking = false;
    // Marks left while the question was open: close once it returns, and stop the job first.
    bool m_bClosePending = false;
    bool m_bStopPending = false;
};
