/*
 * Builds the export progress dialog in separate steps: Create makes the frame and its panel and
 * wires the panel's signals to it, CloseWithJob ties it to the job's lifetime, and Open shows it.
 * The frame deletes itself on close, so pointers in Parts do not outlive that.
 */
#include "CommonExportManager/ExportDialog.h"

#include "CommonModule/CCommonBasis.h"

#include <QCoreApplication>

ExportDialog::Parts ExportDialog::Create(QWidget *parent, bool busy, const QString &openFolder)
{
    Parts parts;
    parts.dialog = new CPicDlg(parent, Qt::Window);
    parts.dialog->setAttribute(Qt::WA_DeleteOnClose);
    parts.dialog->SetTitle(QCoreApplication::translate("ExportDialog", "Export"));
    parts.panel = new QExportPicDlg(parts.dialog->GetCentralWidget());
    parts.panel->SetProgressRange(busy);
    QObject::connect(parts.panel, &QExportPicDlg::sgnCloseDlg, parts.dialog, &CPicDlg::OnCloseBtmClicked);
    QObject::connect(parts.panel, &QExportPicDlg::sgnErrorCloseDlg, parts.dialog, &CPicDlg::OnErrorClose);
    if (!openFolder.isEmpty()) {
        QObject::connect(parts.panel, &QExportPicDlg::sgnOpenFolder, parts.dialog,
            [openFolder]() { CCommonBasis::OpenFolder(openFolder); });
    }
    return parts;
}

void ExportDialog::CloseWithJob(QObject *job, CPicDlg *dialog)
{
    QPointer<CPicDlg> guard(dialog);
    QObject::connect(job, &QObject::destroyed, dialog, [guard]() {
        // A finished dialog stays open when its job is destroyed; an unfinished one closes, after
        // its question if one is open.
        if (guard && !guard->IsFinished())
            guard->CloseWhenFree();
    });
}

void ExportDialog::Open(const Parts &parts)
{
    parts.dialog->AddCentralWidget(parts.panel);
    // Set before show(), as Qt does not apply a modality change to a visible window.
    parts.dialog->setModal(true);
    parts.dialog->raise();
    parts.dialog->show();
}
