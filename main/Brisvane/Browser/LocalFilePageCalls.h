#pragma once

#include <QCoreApplication>
#include <QJsonObject>

class PageHost;
class PageRouter;

// The page calls that reach the user's own files through the window's file chooser: saving a
// picture the page made, choosing a folder for exports and recordings, and reading a picture for
// an appraisal.
class LocalFilePageCalls
{
    Q_DECLARE_TR_FUNCTIONS(LocalFilePageCalls)

public:
    static void RegisterPageCalls(PageRouter &router, PageHost &host);

    // The parameters object P of each call.
    static void PageSavePicture(PageHost &host, const QJsonObject &params);
    static void PageOpenDirDlg(PageHost &host, const QJsonObject &params);
    static void PageOpenFileDlgForAppraisal(PageHost &host, const QJsonObject &params);
};
