#include "CommonExportManager/CPicDlg.h"

#include "VogGUI/VogMessageBox.h"

#include <QKeyEvent>

namespace {
constexpr int kButtonOk = 1024;
constexpr int kButtonCancel = 8192;
} // namespace

CPicDlg::CPicDlg(QWidget *parent, Qt::WindowFlags flags)
    : VogGUI::VogDialog(parent, flags)
{
}

CPicDlg::~CPicDlg() = default;

void CPicDlg::OnCloseBtmClicked()
{
    if (m_bAsking)
        return;
    if (m_bFinished) {
        close();
        return;
    }
    m_bAsking = true;
    const int answer = VogGUI::VogMessageBox::ShowInformation(
        this, tr("Notice"), tr("are you sure to exit export?"), kButtonOk | kButtonCancel);
    m_bAsking = false;
    if (!m_bClosePending && answer != kButtonOk)
        return;
    // A job that finished meanwhile keeps its file: only a running or failed one is stopped.
    if (m_bStopPending || (answer == kButtonOk && !m_bFinished))
        emit sgnCloseDlg();
    close();
}

void CPicDlg::OnFinishDownload() { m_bFinished = true; }

void CPicDlg::OnErrorClose()
{
    if (m_bAsking) {
        m_bStopPending = true;
        m_bClosePending = true;
        return;
    }
    emit sgnCloseDlg();
    close();
}

void CPicDlg::CloseWhenFree()
{
    if (m_bAsking)
        m_bClosePending = true;
    else
        close();
}

void CPicDlg::Discard(CPicDlg *dialog)
{
    if (!dialog)
        return;
    if (dialog->m_bAsking)
        dialog->m_bClosePending = true;
    else
        delete dialog;
}

void CPicDlg::keyPressEvent(QKeyEvent *event)
{
    // Esc is the close button: it asks, and a confirmed answer stops the job.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        OnCloseBtmClicked();
        return;
    }
    VogGUI::VogDialog::keyPressEvent(event);
}
