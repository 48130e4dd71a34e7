#pragma once

#include "Browser/PageReply.h"
#include "DownCenter/DownloadInfo.h"

#include <QJsonObject>
#include <QWebEngineCertificateError>
#include <QWidget>

class CBrowser;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace Fluxar {
class IFluxar;
}

// The window in which the user works on one alarm: live video, recordings and pictures of the
// alarm's channels beside the event panel, or, for alarms of the alarm page (type 1000), that page
// in the dialog's own page view. Created once by the main window, hidden when closed.
//
// The alarm's video views, pictures, stay-top list and event panel arrive with the alarm work;
// the dialog keeps the alarm and its tokens, switches its pages and modes, and runs its own page.
class QAlarmLinkDlg : public QWidget
{
    Q_OBJECT
public:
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
    QString GetToken() const { return m_strToken; }
    QString GetZylToken() const { return m_strZylToken; }
    QString ProductName() const { return m_strProductName; }
    QSize MaxSize() const { return QSize(m_nMaxWidth, m_nMaxHeight); }

signals:
    void sgnAlarmMessageDealed(const QString &messageId);
    void sgnAddDownloadTask(const DownloadInfo &info);

public slots:
    void OnNapNavigationBar(bool checked);
    void OnZylTokenChange(QString zylToken);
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

private:
    void BuildForm();
    void Reset();

    PageReply m_mainPage;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    QJsonObject m_alarmMessage;
    QString m_strToken;
    QString m_strZylToken;
    QString m_strProductName;
    int m_nMaxWidth = 0;
    int m_nMaxHeight = 0;
    bool m_bClosingForLogout = false;
    CBrowser *m_pOwnPage = nullptr;
    int m_nShowMode = 0;
    bool m_bPageLoaded = false;

    QWidget *m_pTitleWidget = nullptr;
    QWidget *m_pMainWidget = nullptr;
    QToolButton *m_pMaxBtn = nullptr;
    QToolButton *m_pCloseBtn = nullptr;
    QPushButton *m_pVideoBtn = nullptr;
    QPushButton *m_pRecordBtn = nullptr;
    QPushButton *m_pPicBtn = nullptr;
    QStackedWidget *m_pStackedWidget = nullptr;
};
