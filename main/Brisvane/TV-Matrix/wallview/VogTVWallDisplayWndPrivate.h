#pragma once

#include "VogGUI/StructScaleRect.h"

#include <QEvent>
#include <QList>
#include <QObject>

namespace UICommonMdl {

class VogTVWallDisplayScreen;
class VogTVWallDisplayWindow;
class VogTVWallDisplayWnd;

// What the multi-document wall view keeps: its screens in the order they were added (a screen's
// index is its place here), the operate mode, the selected screen and whether windows opened
// from now on show their numbers. Its slots turn the screens' signals into the wall's, with the
// sending screen's index.
class VogTVWallDisplayWndPrivate : public QObject
{
    Q_OBJECT
public:
    explicit VogTVWallDisplayWndPrivate(VogTVWallDisplayWnd *wall);

    VogTVWallDisplayScreen *Screen(int index) const { return screens.value(index); }
    VogTVWallDisplayWindow *Window(int screen, int window) const;
    // Connects a new screen's signals to the slots below.
    void Connect(VogTVWallDisplayScreen *screen);

    VogTVWallDisplayWnd *q = nullptr;
    int operateMode = 1;
    QList<VogTVWallDisplayScreen *> screens;
    int selectedScreen = -1;
    bool showNumber = false;

public slots:
    void OnScreenSelected();
    void OnWindowCloseBtnClicked(int iWindow);
    void OnWindowVolumeBtnClicked(int iWindow);
    void OnWindowGeoChanged(int iWindow, VogGUI::StructScaleRect struScale);
    void OnWindowEvent(int iWindow, QEvent *pEvent);
    void OnWindowSelectedChanged();
    void OnWindowDoubleClicked();
    void OnDrawAreaOpenWindow(VogGUI::StructScaleRect struScale);
    void OnScreenDropEvent(QEvent *pEvent);
    void OnWindowClicked();
    void OnRightMenu();

private:
    // The index of the screen that sent the signal being handled, or -1.
    int SenderIndex() const;
};

} // namespace UICommonMdl
