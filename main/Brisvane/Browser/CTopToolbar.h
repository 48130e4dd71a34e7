#pragma once

#include "Browser/MenuInfo.h"

#include <QJsonArray>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QVector>
#include <QWidget>

class QLabel;
class QMenu;
class QMenuButton;
class PictureDownload;
class QPushButton;
class QToolButton;
class VersionWidget;
namespace VogGUI {
class VogDialog;
}

// The 60-pixel bar across the top of the frameless main window: logo and name, one tab per platform
// menu, help, messages, the user's picture and the window buttons. It keeps no page logic: every user
// action leaves as a signal for the main window, which drives the bar through the operations below.
class CTopToolbar : public QWidget
{
    Q_OBJECT
public:
    // pictureDeadlineMs: the time the user's picture and the logo have to arrive in.
    explicit CTopToolbar(QWidget *parent = nullptr, int pictureDeadlineMs = 30000);
    ~CTopToolbar() override;

    // Login (keepMenus false) builds the tabs; a change of the user's data (empty map, keepMenus true)
    // only refreshes the picture and the user's name and type.
    void LoadMainWindowInfo(const QString &userName, const QString &userType, const QString &userPhotoUrl,
        const QMap<QString, MenuInfo> &menus, bool keepMenus);
    void UpdateLogoAndName(const QString &logoUrl, const QString &logoName);
    void ClearMenus();
    void SetNewMessage(bool hasNew);
    // The page closes a tab (after the shop-video page has saved what the user entered).
    void menuBtnClosed(const QString &menuPath);
    // Whether the user may open the route; a query after "?" is ignored.
    bool HasMenu(const QString &route) const;
    void ShowGuideMask(bool show);
    QJsonArray GetVisibleMenuPath() const;
    static QPixmap GetRoundPixmap(const QPixmap &source, int size);

    // Places the open tabs on the tab area and closes those that no longer fit.
    void UpdateMenuBtnLayout();

    int GetTabLimit() const { return m_nTabLimit; }
    QVector<QString> GetOpenMenuPaths() const { return m_vecOpenMenus; }
    QMenuButton *GetSelectedButton() const { return m_pSelectedBtn; }
    QMenuButton *GetMenuButton(const QString &menuPath) const;
    bool IsMenusLoaded() const { return m_bMenusLoaded; }
    bool IsMaximized() const { return m_bMaximized; }
    bool HasNewMessage() const { return m_bNewMessage; }
    QString GetUserName() const { return m_strUserName; }
    QString GetUserType() const { return m_strUserType; }
    VogGUI::VogDialog *GetAboutDialog() const { return m_pAboutDlg; }
    QMenu *GetHelpMenu() const { return m_pHelpMenu; }

signals:
    void sgnMoveWindow(const QPoint &delta);
    void sgnMinSizeWindow();
    void sgnCloseWindow();
    void sgnFullscreenWindow(bool bEnable);
    void sgnHelp();
    void sgnMenuClicked(const QString &strKey, const QString &strMenuPath);
    void sgnMenuBtnClosed(QString strBtnID);
    void sgnSetWebDlgPosition(QPoint &pos);
    void sgnHideWebDlg();
    void sgnCloseVideoShop();
    void sgnMenuNumUpdate();

public slots:
    void OnMinPushed();
    void OnClosePushed();
    void OnUserPushed();
    void OnFullScreenPushed();
    void OnHelpPushed();
    void OnMenuBtnClicked(const QString &menuPath);
    void OnMenuBtnClosed(const QString &menuPath);
    void OnNotifySwitchMoudle(const QString &menuPath);
    void OnReplyFinished(const QImage &image, const QByteArray &png, const QString &error, bool networkError);
    void OnLogoReplyFinished(const QImage &image, const QByteArray &png, const QString &error, bool networkError);
    void OnBtnAddPage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void BuildLogoButton();
    void BuildRightGroup();
    void BuildHelpMenu();
    void ShapeHelpMenu();
    void BuildAboutDialog();
    void SetMaximizeLook(bool maximized);
    void SetCustomLogoLook(bool customImage, const QString &imageFile);
    void Repolish(QWidget *widget);

    void CloseTabEntry(const QString &menuPath);
    void CloseOpenTab(const QString &menuPath);
    void SelectButton(QMenuButton *button);

    void ShowDefaultHeadPicture();
    void ShowHeadPicture(const QPixmap &source);
    void DownloadHeadPicture(const QString &url);

    QMap<QString, MenuInfo> m_mapMenus;
    QVector<QString> m_vecOpenMenus;
    QMenuButton *m_pSelectedBtn = nullptr;
    // How many tabs fit the tab area; recomputed at every layout.
    int m_nTabLimit = 0;
    bool m_bMenusLoaded = false;
    bool m_bMaximized = false;
    bool m_bDragging = false;
    QPoint m_ptLastGlobal;
    bool m_bNewMessage = false;
    QString m_strPendingLogoUrl;
    QString m_strUserName;
    QString m_strUserType;

    // The two pictures come within bounds (size, scheme, time) and are decoded off the GUI thread.
    PictureDownload *m_pLogoPicture = nullptr;
    PictureDownload *m_pHeadPicture = nullptr;

    QPushButton *m_pLogoBtn = nullptr;
    QWidget *m_pMenuWidget = nullptr;
    QWidget *m_pRightWidget = nullptr;
    QPushButton *m_pHelpBtn = nullptr;
    QToolButton *m_pMessageBtn = nullptr;
    QLabel *m_pHeadLabel = nullptr;
    QToolButton *m_pMinBtn = nullptr;
    QToolButton *m_pMaxBtn = nullptr;
    QToolButton *m_pCloseBtn = nullptr;
    QMenu *m_pHelpMenu = nullptr;
    VogGUI::VogDialog *m_pAboutDlg = nullptr;
    VersionWidget *m_pVersionWidget = nullptr;
    QWidget *m_pGuideMask = nullptr;
};
