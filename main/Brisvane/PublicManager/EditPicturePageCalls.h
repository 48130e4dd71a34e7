#pragma once

#include <QJsonObject>
#include <QObject>

class PageHost;
class PageRouter;
class QWebDlg;

// "OpenEditPicDlg": the dialog in which the user edits a picture on a page of its own. The dialog
// is made once (at login, or on the first call) and kept; it answers the main page.
class EditPicturePageCalls : public QObject
{
    Q_OBJECT

public:
    explicit EditPicturePageCalls(PageHost &host);
    ~EditPicturePageCalls() override;

    static void RegisterPageCalls(PageRouter &router, EditPicturePageCalls &calls);

    void CreateEditPicWebDlg();
    // The parameters object P of the call.
    void PageOpenEditPicDlg(const QJsonObject &params);

private:
    PageHost &m_host;
    QWebDlg *m_pEditpicWebDlg = nullptr;
    // False while the dialog made by the call still loads its first page.
    bool m_bEditPicPageLoaded = true;
};
