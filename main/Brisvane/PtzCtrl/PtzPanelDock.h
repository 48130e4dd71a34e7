#pragma once

#include "PtzCtrl/QPtzCtrlManager.h"

#include <QObject>

class PageHost;
class QFishWnd;
class QWidget;
class VideoManager;

// The two PTZ panels (shop inspection and playback) and the fish-eye panel in the window's
// bottom left corner: made with the window, bound to their views, stacked by the height each
// panel's show type asks for, reset at login and emptied at logout. The panels live in the main
// window's members; the fish-eye panel is made with the inspection view.
class PtzPanelDock : public QObject
{
    Q_OBJECT

public:
    PtzPanelDock(PageHost &host, QPtzCtrlManager *&videoShop, QPtzCtrlManager *&recordBack, QFishWnd *&fish);

    // The two panels, hidden, in the window's central widget.
    void CreatePanels(QWidget *parent);
    // Binds a panel to a view (building a bare one when it is missing). With the session's
    // tokens when 'tokensReady'.
    void BindPtzPanel(
        QPtzCtrlManager *&panel, VideoManager *boundView, QWidget *parent, bool tokensReady, int accountType);
    // The signals between a view and its panel, made once when the view is created.
    template <class View> static void ConnectPtzPanel(View *view, QPtzCtrlManager *panel);

    // After a resize: each panel at its show type's height, the fish-eye panel above them.
    void PlacePanels();
    void ResetForLogin(int accountType);
    void HideForLogout();
    void ReleaseMediaLibrary();

    int VideoShopShowType() const { return m_nVideoShopPtzType; }
    int RecordBackShowType() const { return m_nRecordBackPtzType; }
    bool IsFishPanelExpanded() const { return m_bFishPanelExpanded; }

signals:
    // A panel was pressed: the window's floating web dialog goes.
    void sgnPanelPressed();

public slots:
    void OnPtzWndShow(QPtzCtrl_ShowType_e type);
    void OnFishWndShow(bool expanded);

private:
    void PlacePtzPanel(QPtzCtrlManager *panel, int type, int *top);
    // Keeps a dock's show type by its module name, for the next placement of the panels.
    void RememberType(QPtzCtrlManager *panel, int type);
    void PlaceFishPanel(int bottom);
    QPtzCtrlManager *NewPanel(QWidget *parent);
    int WindowHeight() const;

    PageHost &m_host;
    QPtzCtrlManager *&m_pVideoShopPtz;
    QPtzCtrlManager *&m_pRecordBackPtz;
    QFishWnd *&m_pFishWnd;
    int m_nVideoShopPtzType = 0;
    int m_nRecordBackPtzType = 0;
    bool m_bFishPanelLow = false;
    bool m_bFishPanelExpanded = false;
};

template <class View> void PtzPanelDock::ConnectPtzPanel(View *view, QPtzCtrlManager *panel)
{
    QObject::connect(panel, &QPtzCtrlManager::sgnPtzBtnClick, view, &View::OnPtzBtnClick);
    QObject::connect(view, &View::sgnSetVideoInfo, panel, &QPtzCtrlManager::sgnSetVideoInfo);
    QObject::connect(panel, &QPtzCtrlManager::sgnSeWindowCruiseState, view, &View::OnDealWithPtz);
    QObject::connect(view, &View::sgnCloseCruise, panel, &QPtzCtrlManager::sgnCloseCruise);
    QObject::connect(panel, &QPtzCtrlManager::sgnSetWndInfo, view, &View::OnSetWndInfo);
    QObject::connect(view, &View::sgnVideoChangeToPtzManager, panel, &QPtzCtrlManager::sgnVideoChange);
    QObject::connect(view, &View::sgnPtzControShow, panel, &QPtzCtrlManager::OnPtzControShow);
    QObject::connect(view, &View::sgnSetPtzDisabled, panel, &QPtzCtrlManager::OnSetPtzDisabled);
}
