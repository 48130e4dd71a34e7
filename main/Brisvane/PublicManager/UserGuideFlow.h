#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class CTopToolbar;
class PageHost;
class PageRouter;
class QAboutGuide;
class QPublicMsgDlg;
class QWidget;

// The platform's announcements ("showPublicMsgDialog") and the first-run guide ("ShowUserGuide",
// "QuitUserGuide") over the main window. A guide asked for while an announcement shows waits
// until the announcement is closed. Both dialogs are children of the window.
class UserGuideFlow : public QObject
{
    Q_OBJECT

public:
    // 'currentMenuPath' gives the page the user is on: the first page has the longer guide.
    UserGuideFlow(PageHost &host, std::function<QString()> currentMenuPath);

    static void RegisterPageCalls(PageRouter &router, UserGuideFlow &flow);

    // The title bar, dimmed while the guide shows; set once the window has made it.
    void SetTitleBar(CTopToolbar *titleBar) { m_pTopToolbar = titleBar; }

    void ShowPublicMsgDialog(const QJsonObject &params);
    // Login: a notice while the cloud service ends within 30 days or has ended; the message ball,
    // when shown, moves up out of its way.
    void ShowServiceTimeNotice(int serviceTime, QWidget *ball);
    // Keeps a shown guide at the window's top right corner after a move or resize.
    void PlaceAboutGuide();
    // The window closes: the guide goes.
    void CloseAboutGuide();

signals:
    // The grey layer over the window while an announcement shows.
    void sgnShowMask(bool show);

public slots:
    void onShowAboutGuide();
    void onAboutGuideSkip();
    void onAboutGuideContinue();
    void onPublicMsgDlgClose();

private:
    void SendGuideResult(bool result);

    PageHost &m_host;
    std::function<QString()> m_currentMenuPath;
    CTopToolbar *m_pTopToolbar = nullptr;
    QAboutGuide *m_pAboutGuide = nullptr;
    QPublicMsgDlg *m_pPublicMsgDlg = nullptr;
    bool m_bAboutGuidePending = false;
    bool m_bPublicMsgShown = false;
};
