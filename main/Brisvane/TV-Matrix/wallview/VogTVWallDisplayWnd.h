#pragma once

#include "TV-Matrix/wallview/WallScreenOsdItem.h"
#include "VogGUI/StructScaleRect.h"

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QPainter;

namespace UICommonMdl {

class VogTVWallDisplayScreen;
class VogTVWallDisplayVideo;
class VogTVWallDisplayWindow;
class VogTVWallDisplayWndPrivate;

// The multi-document wall view: one TV wall as a widget holding one multi-document area per
// screen, each window a frameless sub-window. The wall view facade shows it in its view mode 1,
// zooms and pans it. Screens are addressed by their adding order, windows by their opening order
// on their screen; an index that names nothing makes an operation do nothing and give its
// default.
class VogTVWallDisplayWnd : public QWidget
{
    Q_OBJECT
public:
    explicit VogTVWallDisplayWnd(QWidget *parent = nullptr);
    ~VogTVWallDisplayWnd() override;

    // The dashed monitor grid of the wall and its screens: lines at i * height / rows for
    // i = first ... rows, and likewise across.
    static void PaintGrid(QPainter &painter, int width, int height, int rows, int cols, int first);

    VogTVWallDisplayScreen *Screen(int iScreen) const;
    VogTVWallDisplayWindow *Window(int iScreen, int iWindow) const;

    void SetRowCol(int iRows, int iCols);
    int GetRows() const { return m_rows; }
    int GetCols() const { return m_cols; }
    void SetShowNum(bool bShow);
    int AddScreen(const VogGUI::StructScaleRect &struScale);
    int AddScreen(
        const VogGUI::StructScaleRect &struScale, const QIcon &icon, const QString &strTitle, const QVariant &data);
    bool RemoveAllScreens();
    int GetScreenCount() const;
    bool GetScreenRect(int iScreen, VogGUI::StructScaleRect &struScale) const;
    bool SetScreenTitle(int iScreen, const QString &strTitle);
    bool SetScreenText(int iScreen, const QString &strText);
    void SetScreenData(int iScreen, const QVariant &data);
    QVariant GetScreenData(int iScreen) const;
    void SelectScreen(int iScreen);
    int GetSelectedScreen() const;
    bool SetScreenOSD(int iScreen, const QList<WallScreenOsdItem> &items);
    bool SetScreenColor(int iScreen, const QColor &color, bool bShow);
    bool SetScreenPicture(int iScreen, const QByteArray &picturePath, bool bShow);
    void SetSelectedScreenMark(bool bMark);
    void SetScreensMark(bool bMark);

    int OpenWindow(int iScreen, const VogGUI::StructScaleRect &struScale, const QVariant &data);
    bool CloseWindow(int iScreen, int iWindow);
    void CloseScreenWindows(int iScreen);
    void CloseAllWindows();
    bool SetWindowRect(int iScreen, int iWindow, const VogGUI::StructScaleRect &struScale);
    bool GetWindowRect(int iScreen, int iWindow, VogGUI::StructScaleRect &struScale) const;
    double GetPrecision() const;
    QList<int> GetSelectedWindows() const;
    QList<int> GetUnselectedWindows() const;
    QList<int> GetWindows(int iScreen) const;
    int GetWindowCount(int iScreen) const;
    void SelectWindow(int iScreen, int iWindow, bool bFlag);
    bool SetWindowZOrder(int iScreen, int iWindow, int iZOrder, bool bFlag);
    int GetWindowZOrder(int iScreen, int iWindow) const;
    int GetTopZOrder(int iScreen) const;
    void SetWindowAudio(int iScreen, int iWindow, bool bOpen);
    bool GetWindowAudio(int iScreen, int iWindow) const;
    void SetWindowText(int iScreen, int iWindow, const QString &strText);
    void SetOperateMode(int iMode);
    int GetOperateMode() const;
    // The window's video area, made when missing; null without window.
    VogTVWallDisplayVideo *CreateWindowVideo(int iScreen, int iWindow);
    void DestroyWindowVideo(int iScreen, int iWindow);
    void SetWindowVideoUpdates(int iScreen, int iWindow, bool bUpdates);
    void SetWindowVideoText(int iScreen, int iWindow, const QString &strText);
    void SetWindowData(int iScreen, int iWindow, const QVariant &data);
    QVariant GetWindowData(int iScreen, int iWindow) const;
    // Puts every video area's native window at its place after the wall moved.
    void PlaceVideoAreas();
    // A wheel step over the wall at that point of it: SignalWheelEvent.
    void WheelOver(int delta, const QPoint &at);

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
    void SignalScreenSelected(int iScreen);
    void SignalWindowClicked();
    void SignalScreenRightClick(int iScreen);
    void SignalWindow3DSite(int iScreen, int iWindow, int iXPos, int iYPos, int iMultiple);
    void SignalLabelEvent(int iScreen, int iLabelIndex, QEvent *pEvent);
    void SignalWheelEvent(int iDelta, QPoint pt);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    friend class VogTVWallDisplayWndPrivate;
    VogTVWallDisplayWndPrivate *d = nullptr;
    int m_rows = 0;
    int m_cols = 0;
};

} // namespace UICommonMdl
