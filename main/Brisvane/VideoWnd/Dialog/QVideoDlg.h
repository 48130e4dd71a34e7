#pragma once

#include "VogGUI/VogDialog.h"

class CBrowser;
class CDlgVideoManager;
class PageHost;
class PageRouter;

namespace Fluxar {
class IFluxar;
}

// The video dialog of a page ("OpenVideoDlg"): a page of the platform beside live or recorded
// video of one channel.
class QVideoDlg : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    QVideoDlg(QWidget *parent, const QString &title);
    QVideoDlg(const QString &title, QWidget *parent)
        : QVideoDlg(parent, title)
    {
    }
    ~QVideoDlg() override;
    QVideoDlg(const QVideoDlg &) = delete;
    QVideoDlg &operator=(const QVideoDlg &) = delete;

    // "OpenVideoDlg": live (mode 0) or recorded (mode 1) video of a channel in a modal dialog over
    // the host's window, in place of the last one; another mode leaves the new dialog hidden.
    static void RegisterPageCalls(PageRouter &router, PageHost &host);

    // A null library changes nothing.
    void SetMediaLibrary(Fluxar::IFluxar *library, const QString &zylToken);
    void InitVideoManager();
    // Loads the platform address followed by the path into the dialog's page, only when that
    // stays on the platform's origin.
    void LoadUrl(const QString &path);
    // 0, or -1 without a video view.
    int OpenRealVideo(const QString &deviceId, const QString &deviceName, const QString &channelId,
        const QString &channelName, int definitionMode, int online);
    int OpenRecordVideo(
        const QString &queryTime, const QString &deviceId, const QString &channelId, const QString &recordLinkTime);

    CBrowser *Browser() const { return m_pBrowser; }
    CDlgVideoManager *GetVideoManager() const { return m_pManager; }
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }
    QString GetZylToken() const { return m_strZylToken; }

signals:
    void sgnDlgClose();

public slots:
    void OnCloseBtmClicked() override;

private:
    void LayOutFirstPane();

    CBrowser *m_pBrowser = nullptr;
    QWidget *m_pVideoArea = nullptr;
    CDlgVideoManager *m_pManager = nullptr;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    QString m_strZylToken;
    QString m_strPlatformUrl;
};
