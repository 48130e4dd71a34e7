#pragma once

#include "VogGUI/StructScaleRect.h"

#include <QGraphicsView>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>

namespace UICommonMdl {

class VogTVWallNormalEagleEye;
class VogTVWallNormalScene;
class VogTVWallNormalScreen;
class VogTVWallNormalWndPrivate;

// The graphics-view wall view (view mode 0 of the wall view facade): one TV wall as a scene with
// the wall's dashed grid, one item per screen placed by its rectangle relative to the wall, the
// decoding windows on the screens, and an overview map in the bottom-right corner while the view
// is zoomed. It offers the facade's operations under the same names and relays the signals of its
// screens with the screen's index. An index that names no screen or window changes nothing and
// gives the result for a missing one.
class VogTVWallNormalWnd : public QGraphicsView
{
    Q_OBJECT
public:
    explicit VogTVWallNormalWnd(QWidget *parent = nullptr);
    ~VogTVWallNormalWnd() override;

    void SetRowCol(int iRows, int iCols);
    int GetRows() const;
    int GetCols() const;
    void SetShowNum(bool bShow);

    // The new screen's index; -1 on a grid without rows or columns, or for a rectangle that is
    // not one.
    int AddScreen(const VogGUI::StructScaleRect &struScale, const QIcon &icon, const QString &strTitle, int iScreenNum,
        const QVariant &data);
    bool RemoveAllScreens();
    int GetScreenCount() const;
    QList<int> GetScreenIDs() const;
    // The index of the first screen with that number; 0 when none has it.
    int GetScreenIndex(int iScreenNum) const;
    void SetScreenData(int iScreen, const QVariant &data);
    QVariant GetScreenData(int iScreen) const;
    bool GetScreenRect(int iScreen, VogGUI::StructScaleRect &struScale) const;
    bool SetScreenTitle(int iScreen, const QString &strTitle);
    bool SetScreenText(int iScreen, const QString &strText);
    void SelectScreen(int iScreen);
    int GetSelectedScreen() const;
    void SetScreenOperable(int iScreen, bool bOperable);
    bool IsScreenOperable(int iScreen) const;
    bool IsFusedScreen(int iScreen) const;

    int OpenWindow(int iScreen, const VogGUI::StructScaleRect &struScale, const QVariant &data);
    bool CloseWindow(int iScreen, int iWindow);
    void CloseScreenWindows(int iScreen);
    void CloseAllWindows();
    void SelectWindow(int iScreen, int iWindow);
    int GetWindowCount(int iScreen) const;
    QList<int> GetSelectedWindows() const;
    QList<int> GetUnselectedWindows() const;
    QList<int> GetWindows(int iScreen) const;
    void SetWindowData(int iScreen, int iWindow, const QVariant &data);
    QVariant GetWindowData(int iScreen, int iWindow) const;
    QList<QVariant> GetWindowDataList(int iScreen) const;
    double GetPrecision() const;
    bool SetWindowRect(int iScreen, int iWindow, const VogGUI::StructScaleRect &struScale);
    bool GetWindowRect(int iScreen, int iWindow, VogGUI::StructScaleRect &struScale) const;
    bool SetWindowZOrder(int iScreen, int iWindow, double dZOrder);
    // The stacking value; -1 for no such window.
    double GetWindowZOrder(int iScreen, int iWindow) const;
    // The highest stacking value of the screen's windows (0 without any); 1 for no such screen.
    double GetTopZOrder(int iScreen) const;
    void SetWindowText(int iScreen, int iWindow, const QString &strText);
    void SetWindowAudio(int iScreen, int iWindow, bool bOpen);
    bool GetWindowAudio(int iScreen, int iWindow) const;
    void SetOperateMode(int iMode);
    int GetOperateMode() const;
    void ResetZoom();
    // Whether windows opened from now on get a volume button.
    void SetAudioEnabled(bool bEnable);

    VogTVWallNormalScene *Scene() const { return m_scene; }
    VogTVWallNormalEagleEye *EagleEye() const;
    VogTVWallNormalScreen *Screen(int iScreen) const;

signals:
    void SignalScreenEvent(int iScreen, QEvent *pEvent);
    void SignalScreenSelectedChanged(int iScreen);
    void SignalScreenCloseBtnClicked(int iScreen);
    void SignalWindowEvent(int iScreen, int iWindow, QEvent *pEvent);
    void SignalWindowSelectedChanged(int iScreen);
    void SignalWindowCloseBtnClicked(int iScreen, int iWindow);
    void SignalWindowVolumeBtnClicked(int iScreen, int iWindow);
    void SignalWindowGeoChanged(int iScreen, int iWindow, VogGUI::StructScaleRect struScale);
    void SignalDrawAreaOpenWindow(int iScreen, VogGUI::StructScaleRect struScale);
    void SignalWindowDoubleClicked(int iScreen);

public slots:
    void OnScreenCloseBtnClicked();
    void OnWindowCloseBtnClicked(int iWindow);
    void OnWindowVolumeBtnClicked(int iWindow);
    void OnWindowGeoChanged(int iWindow, VogGUI::StructScaleRect struScale);
    void OnWindowEvent(int iWindow, QEvent *pEvent);
    void OnScreenSelected();
    void OnWindowSelectedChanged();
    void OnDrawAreaOpenWindow(VogGUI::StructScaleRect struScale);
    // Keeps the overview map glued to the viewport's bottom-right corner.
    void OnEagleEyeAreaChanged();
    void OnWindowDoubleClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The viewport point the overview map's top-left is glued to.
    QPoint EagleEyeCorner() const;
    int SenderIndex() const;

    VogTVWallNormalWndPrivate *d = nullptr;
    bool m_audioEnabled = true;
    VogTVWallNormalScene *m_scene = nullptr;
};

} // namespace UICommonMdl
