#pragma once

#include "AlarmManage/AlarmLink/AlarmLinkRecords.h"
#include "AlarmManage/AlarmLink/AlarmReopenRunner.h"
#include "VideoWnd/VideoManager.h"

#include <QList>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QPlaybar;
class QVideoColorAdjustCtrl;

// The live video of the channels linked to one alarm, in the alarm linkage dialog: one pane per
// linked channel, a cover while a stream starts, one retry in the other definition mode when a
// stream fails to open, and one refresh of the consumer-cloud token followed by one reopen when
// the cloud refuses the token. The view never talks to a page.
class AlarmVideoManager : public VideoManager
{
    Q_OBJECT

public:
    // tokenWaitMs: how long a reopen waits for a new token before it goes ahead with the old one.
    AlarmVideoManager(QWidget *parent, int module, int reserved, int tokenWaitMs = AlarmReopenRunner::kTokenWaitMs);
    ~AlarmVideoManager() override;

    // keepToolBar: the view's tool bar is left as it is; notify is not read (no page notices).
    int CloseVideo(int wndID, bool keepToolBar, bool resetDefinition, bool notify) override;
    virtual void CloseAllLinkVideo();
    virtual void InitPlayWnds(int count);

    void SetZylToken(const QString &zylToken);
    void SetToken(const QString &token);
    // Pane i takes the i-th channel (with the consumer-cloud token, definition mode 1 and the
    // fall-back flag); panes beyond the list keep theirs.
    void SetLinkChannels(const QList<VideoInfo_t> &channels);
    // Opens a channel in a pane, the last picture of a playing pane as its cover: 0 or -1.
    int OpenAlarmVideo(int wndID, const QString &token, const QString &deviceID, int channel, int definitionMode,
        const QString &cover);
    void SetAutoReopen(int wndID, bool on);
    // Closes all video and lets the media library go.
    void ReleaseLinkMedia();

    // The pane waiting for a new token (-1: none).
    int ReopenPane() const { return m_nReopenPane; }
    QPlaybar *LinkPlaybar() const { return m_pLinkBar; }

signals:
    void sgnSendGetZylToken();
    void sgnZylTokenChange(QString zylToken);

public slots:
    void OnGetZylToken();
    void OnReOpenVideoEvent(quint64 run);
    void OnFinshedReplylToekn(QNetworkReply *reply);

protected slots:
    void OnChildActive(PlayWnd *wnd, SmartWnd_ActiveType type, QVariant userData) override;
    void OnVideoStatusNotify(const Param &param) override;

protected:
    // Makes pane i of the given kind, wired to the view, with a fresh record.
    PlayWnd *MakeLinkPane(int index, int kind, bool with3D);
    // The view's tool bar shows the pane when it is the active one.
    void RefreshBar(int pane);
    // The pane's failure text on its overlay.
    static void ShowPaneText(PlayWnd *wnd, const QString &text);
    void paintEvent(QPaintEvent *event) override;

    QPlaybar *m_pLinkBar = nullptr;

private:
    void OnLinkStreamFailed(int pane, PlayWnd *wnd, const Param &param);
    void OnTokenRefused(int pane, QString *text);

    QVideoColorAdjustCtrl *m_pLinkColorAdjust = nullptr;
    QNetworkAccessManager *m_pTokenNetwork = nullptr;
    AlarmReopenRunner m_reopenRunner;
    int m_nReopenPane = -1;
};
