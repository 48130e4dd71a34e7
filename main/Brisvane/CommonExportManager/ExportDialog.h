#pragma once

#include "CommonExportManager/CPicDlg.h"
#include "CommonExportManager/QExportPicDlg.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// The export progress dialog of one job: a CPicDlg frame holding a QExportPicDlg panel. The
// job's finish, error and progress signals drive the panel; the frame's cancel (confirmed) and a
// failure close the dialog and send the job its stop input. A job let go by its owner while it
// runs takes its dialog with it; a finished one leaves it open on "Export complete!".
//
//     ExportDialog::Show(window, job, &Job::SignalFinishDownload, &Job::SgnDownloadError,
//         &Job::SignalDownloadProgress, &Job::SignalDownloadStop, true, folder);
//     job->start();   // after the wiring: a job that ended before it would leave the dialog waiting
class ExportDialog
{
public:
    struct Parts
    {
        CPicDlg *dialog = nullptr;
        QExportPicDlg *panel = nullptr;
    };

    // The frame (title "Export", deleted when closed) with its panel, in busy mode or showing
    // percentages; "Open Folder" opens the folder (a local-file URL; no action when empty). The
    // panel's buttons are wired to the frame. Not shown yet.
    static Parts Create(QWidget *parent, bool busy, const QString &openFolder);

    // Creates the parts, wires them to the job and shows the dialog, modal and raised. 'stop' is
    // the job's stop input: a signal or a slot without arguments.
    template <class Job, class Finished, class Failed, class Progress, class Stop>
    static Parts Show(QWidget *parent, Job *job, Finished finished, Failed failed, Progress progress, Stop stop,
        bool busy, const QString &openFolder)
    {
        const Parts parts = Create(parent, busy, openFolder);
        QObject::connect(parts.dialog, &CPicDlg::sgnCloseDlg, job, stop);
        QObject::connect(job, finished, parts.dialog, &CPicDlg::OnFinishDownload);
        QObject::connect(job, finished, parts.panel, &QExportPicDlg::OnReplyExportPicState);
        QObject::connect(job, failed, parts.panel, &QExportPicDlg::OnExportPicFail);
        QObject::connect(job, progress, parts.panel, &QExportPicDlg::OnDownloadProgress);
        CloseWithJob(job, parts.dialog);
        Open(parts);
        return parts;
    }

private:
    static void CloseWithJob(QObject *job, CPicDlg *dialog);
    static void Open(const Parts &parts);
};
