#include "CommonExportManager/CPicDlg.h"

#include "VogGUI/VogMessageBox.h"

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
    if (m_bFinished) {
        close();
        return;
    }
    m_bAsking = true;
    const int answer = VogGUI::VogMessageBox::ShowInformation(
        this, tr("Notice"), tr("are you sure to exit export?"), kButtonOk | kButtonCancel);
    m_bAsking = false;
    if (answer != kButtonOk)
        return;
    emit sgnCloseDlg();
    close();
}

void CPicDlg::OnFinishDownload() { m_bFinished = true; }

void CPicDlg::OnErrorClose()
{
    emit sgnCloseDlg();
    close();
}
