#pragma once

#include <QJsonObject>
#include <QRectF>
#include <QWidget>

class CBrowser;
class PageRouter;
template <class T> class ModuleSlot;
class QWebDlg;
class VideoManager;

namespace Fluxar {
class IFluxar;
}

// The door-station preview of the access-control page: one pane of live video in a video view of
// its own, made anew for every picture and deleted when the picture closes.
class CRemoteDoorPreviewWnd : public QWidget
{
    Q_OBJECT
public:
    CRemoteDoorPreviewWnd(QWidget *parent, CBrowser *page);
    ~CRemoteDoorPreviewWnd() override;

    // Both must be given, else nothing is stored.
    void SetMediaLibrary(Fluxar::IFluxar *library, QWebDlg *messageDlg);
    void SetUserName(const QString &token, const QString &zylToken);
    // Places the panel on the page's rectangle, given in page coordinates.
    void PlaceOnPage(int left, int top, int right, int bottom);
    void ResetVideoManager();
    virtual void OpenVideo(const QJsonObject &params);
    // The video calls of module 9: "OpenVideo" opens the door station's picture afresh,
    // "CloseVideo" closes it and "SetMask" reaches the picture's masks.
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<CRemoteDoorPreviewWnd> &slot);
    // Closes the picture and hides the panel.
    virtual void ClosePicture();
    // The page's mask request for the picture; nothing while no picture is open.
    virtual void SetMask(int id, bool async, const QJsonObject &params);
    void ClosePreview();
    void CloseSound();
    // The pane's back bar follows whether the panel is the active window.
    void SetWindowActive(bool active);
    virtual void CloseVideoByOthers(const QString &deviceId, int channel);

    virtual QRectF GetVideoAreaRect(bool withBar);
    virtual void UpdateLayout(bool withBar);

    VideoManager *GetVideoManager() const { return m_pVideoManager; }
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }
    QString GetToken() const { return m_strToken; }
    QString GetZylToken() const { return m_strZylToken; }

signals:
    void sgnCloseRemoteDoorPreview();
    void sgnHideWebDlg();
    void sgnSizeChange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CBrowser *m_pBrowser = nullptr;
    QWidget *m_pRoot = nullptr;
    VideoManager *m_pVideoManager = nullptr;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    QWebDlg *m_pMessageDlg = nullptr;
    QString m_strToken;
    QString m_strZylToken;
};
