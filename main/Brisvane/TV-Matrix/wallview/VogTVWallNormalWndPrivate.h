#pragma once

#include <QList>
#include <QObject>

namespace UICommonMdl {

class VogTVWallNormalEagleEye;
class VogTVWallNormalScreen;
class VogTVWallNormalWnd;

// What the graphics-view wall view keeps: its screens in the order they were added (a screen's
// index is its place here), the operate mode, the screen last reported as selected (kept across
// reloads, so a reload does not report the same index again), the overview map and whether
// numbers show.
class VogTVWallNormalWndPrivate : public QObject
{
    Q_OBJECT
public:
    explicit VogTVWallNormalWndPrivate(VogTVWallNormalWnd *view);

    // The screen at that index, or null.
    VogTVWallNormalScreen *Screen(int index) const;
    // The index of that screen object, or -1.
    int IndexOf(const QObject *screen) const;

    VogTVWallNormalWnd *q = nullptr;
    int operateMode = 1;
    QList<VogTVWallNormalScreen *> screens;
    int lastSelectedScreen = -1;
    VogTVWallNormalEagleEye *eagleEye = nullptr;
    bool showNum = false;
};

} // namespace UICommonMdl
