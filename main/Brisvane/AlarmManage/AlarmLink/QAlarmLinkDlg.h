#pragma once

#include "AlarmManage/AlarmLink/AlarmLinkRecords.h"
#include "Browser/PageReply.h"
#include "DownCenter/DownloadInfo.h"
#include "PublicManager/OwnGeometry.h"

#include <QJsonObject>
#include <QPoint>
#include <QWebEngineCertificateError>
#include <QWidget>

class AlarmRecordManager;
class AlarmVideoManager;
class CBrowser;
class QEventInfoWidget;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QStayTopWidget;
class QTimer;
class QToolButton;
class QWebEngineView;

namespace Fluxar {
class IFluxar;
}

// The window in which the user works on one alarm: live video, recordings and pictures of the
// alarm's channels beside the event panel, or, for alarms of the alarm page (type 1000), that page
// in the dialog's own page view. Created once by the main window, hidden when closed. Handling
// results and redeployments go to the main page.
class QAlarmLinkDlg : public QWidget
{
    Q_OBJECT
public:
    // The pause between a reply to the platform and the close.
    static constexpr int kCloseDelayMs = 100;

    explicit QAlarmLinkDlg(QWidget *parent = nullptr);
    ~QAlarmLinkDlg() override;

    // The main page view (where replies go) and the media library; both must be given.
    void SetHostObjects(CBrowser *mainPage, Fluxar::IFluxar *library);
    void SetPlayMode(CBrowser *mainPage, Fluxar::IFluxar *library) { SetHostObjects(mainPage, library); }
    void SetMaxSize(int width, int height);
    void InitWebView();
    void SetToken(const QString &token);
    void SetZylToken(const QString &zylToken);
    void SetEventPanelInfo(const QString &productName);
    void SetAlarmLinkDlgInfo(const QJsonObject &message);
    // 1: the own page only; any other value: the panes.
    void SetShowMode(int mode);
    // 0 live video, 1 recordings, 2 pictures.
    void SwitchLinkPage(int page);
    void ShowStayTopList();
    void SendToWeb(const QString &text);
    bool IsPageLoaded() const { return m_bPageLoaded; }
    void CloseDlg();

    CBrowser *MainPage() const { return m_mainPage.View(); }
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }
    CBrowser *OwnPage() const { return m_pOwnPage; }
    int ShowMode() const { return m_nShowMode; }
    int CurrentLinkPage() const;
    QJsonObject AlarmMessage() const { return m_alarmMessage; }
    const AlarmDlgInfo_t &AlarmInfo() const { return m_alarmInfo; }
    QString GetToken() const { return m_strToken; }
    QString GetZylToken() const { return m_strZylToken; }
    QString ProductName() const { return m_strProductName; }
    QSize MaxSize() const { return QSize(m_nMaxWidth, m_nMaxHeight); }
    AlarmVideoManager *VideoView() const { return m_pVideoManager; }
    AlarmRecordManager *RecordView() const { return m_pRecordManager; }
    QEventInfoWidget *EventPanel() const { return m_pEventInfo; }
    QListWidget *StayTopList() const { return m_pStayTopListWidget; }
    QStayTopWidget *StayTopContainer() const { return m_pStayTop; }
    QWebEngineView *PictureView() const { return m_pPicView; }
    int PictureIndex() const { return m_nPicIndex; }
    // The text the picture view was last given for a web picture (empty for a local file).
    QString PictureHtml() const { return m_strPicHtml; }
    QString DefaultPicture() const;

signals:
    void sgnAlarmMessageDealed(const QString &messageId);
    void sgnAddDownloadTask(const DownloadInfo &info);

public slots:
    void OnNapNavigationBar(bool checked);
    void OnZylTokenChange(QString zylToken);
    void OnGetAlarmInfo(AlarmInfo_t info);
    void OnGetRedeployInfo(AlarmRedeployInfo_t info);
    void OnSwitchPic();
    void OnSetListWidget();
    void OnStayTopListWidgetItemCliked(QListWidgetItem *item);
    void onLoadProcess(int progress);
    void onLoadFinished(bool ok);
    void OnMaxBtnClicked();
    void OnGetCloseSound();
    void OnCloseClicked();
    void OnRPCcall(CBrowser *view, const QString &text);
    void RPCCallHandler(QJsonObject &call);
    bool OnHandleCertificateError(const QWebEngineCertificateError &error);

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm();
    void BuildStayTopList();
    void Reset();
    void UpdateEventPanel(bool loadUsers);
    // Fills the stay-top list with the channels (page 0) or the records (page 1).
    void FillStayTopList(int page);
    void ShowStayTop(bool expanded);
    void PlaceStayTop();
    // The live and record views' panes start where the floating list ends, so that it covers
    // none of their picture.
    void KeepViewsBesideStayTop();
    int StayTopHeight() const;
    void KeepOnScreen();
    void ShowPicture(int index);
    void PlacePictureArrows();
    void LogChannel(const QString &deviceId, int channel);
    // Sends a reply to the main page, tells the ball and closes after the pause.
    void ReplyAndClose(const QString &method, const QJsonObject &params, const char *logFormat);
    int RegionAt(const QPoint &global) const;

    PageReply m_mainPage;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    AlarmDlgInfo_t m_alarmInfo;
    QJsonObject m_alarmMessage;
    AlarmVideoManager *m_pVideoManager = nullptr;
    AlarmRecordManager *m_pRecordManager = nullptr;
    QEventInfoWidget *m_pEventInfo = nullptr;
    QStayTopWidget *m_pStayTop = nullptr;
    QWebEngineView *m_pPicView = nullptr;
    QPushButton *m_pNextBtn = nullptr;
    QPushButton *m_pPreBtn = nullptr;
    QString m_strToken;
    QString m_strZylToken;
    QString m_strProductName;
    int m_nPicIndex = 0;
    QListWidget *m_pStayTopListWidget = nullptr;
    QPushButton *m_pStayTopListButon = nullptr;
    int m_nChannelRow = 0;
    int m_nRecordRow = 0;
    QString m_strDefaultPic;
    QString m_strPicUrl;
    QString m_strPicHtml;
    bool m_bLeftPressed = false;
    QPoint m_dragOffset;
    int m_nRegion = 8;
    // The dialog alone places and sizes its frameless window, the mouse on its edges included.
    OwnGeometry m_ownGeometry { this };
    int m_nMaxWidth = 0;
    int m_nMaxHeight = 0;
    bool m_bClosingForLogout = false;
    CBrowser *m_pOwnPage = nullptr;
    int m_nShowMode = 0;
    bool m_bPageLoaded = false;
    // A reply went out and the close is due: further confirmations wait for it.
    QTimer *m_pCloseTimer = nullptr;

    QWidget *m_pTitleWidget = nullptr;
    QWidget *m_pMainWidget = nullptr;
    QWidget *m_pNavigationWidget = nullptr;
    QWidget *m_pVideoWidget = nullptr;
    QWidget *m_pFormWidget = nullptr;
    QToolButton *m_pMaxBtn = nullptr;
    QToolButton *m_pCloseBtn = nullptr;
    QPushButton *m_pVideoBtn = nullptr;
    QPushButton *m_pRecordBtn = nullptr;
    QPushButton *m_pPicBtn = nullptr;
    QStackedWidget *m_pStackedWidget = nullptr;
};
