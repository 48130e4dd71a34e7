/*
 * Relays the signals of the wall's screens as signals of the wall itself, adding which screen
 * spoke. Once Connect has wired a screen, a signal from it lands in a slot here, SenderIndex turns
 * the sender into its place in the screens list, and the wall emits its counterpart with that
 * index in front. Screen selection is the one slot that also changes state, and the window click
 * is passed on without an index.
 */
#include "TV-Matrix/wallview/VogTVWallDisplayWndPrivate.h"

#include "TV-Matrix/wallview/VogTVWallDisplayScreen.h"
#include "TV-Matrix/wallview/VogTVWallDisplayWnd.h"

namespace UICommonMdl {

VogTVWallDisplayWndPrivate::VogTVWallDisplayWndPrivate(VogTVWallDisplayWnd *wall)
    : QObject(wall)
    , q(wall)
{
}

// Resolves in two steps, screen first and then window, so a screen index outside the list ends in
// nullptr before any window is looked up.
VogTVWallDisplayWindow *VogTVWallDisplayWndPrivate::Window(int screen, int window) const
{
    VogTVWallDisplayScreen *owner = Screen(screen);
    return owner ? owner->Window(window) : nullptr;
}

// Works only while a slot runs because of a signal: outside of one sender() is null, the cast
// gives null and indexOf finds nothing.
int VogTVWallDisplayWndPrivate::SenderIndex() const
{
    return screens.indexOf(qobject_cast<VogTVWallDisplayScreen *>(sender()));
}

// Call it once for each screen. These are plain connections, so a second call would deliver each
// signal twice.
void VogTVWallDisplayWndPrivate::Connect(VogTVWallDisplayScreen *screen)
{
    using S = VogTVWallDisplayScreen;
    using P = VogTVWallDisplayWndPrivate;
    connect(screen, &S::SignalSelected, this, &P::OnScreenSelected);
    connect(screen, &S::SignalWindowCloseBtnClicked, this, &P::OnWindowCloseBtnClicked);
    connect(screen, &S::SignalWindowVolumeBtnClicked, this, &P::OnWindowVolumeBtnClicked);
    connect(screen, &S::SignalWindowGeoChanged, this, &P::OnWindowGeoChanged);
    connect(screen, &S::SignalWindowEvent, this, &P::OnWindowEvent);
    connect(screen, &S::SignalWindowSelectedChanged, this, &P::OnWindowSelectedChanged);
    connect(screen, &S::SignalWindowDoubleClicked, this, &P::OnWindowDoubleClicked);
    connect(screen, &S::SignalDrawAreaOpenWindow, this, &P::OnDrawAreaOpenWindow);
    connect(screen, &S::SignalScreenDropEvent, this, &P::OnScreenDropEvent);
    connect(screen, &S::SignalWindowClicked, this, &P::OnWindowClicked);
    connect(screen, &S::customContextMenuRequested, this, &P::OnRightMenu);
}

void VogTVWallDisplayWndPrivate::OnScreenSelected()
{
    const int index = SenderIndex();
    if (index < 0)
        return;
    // The whole list is walked so that selecting one screen also deselects the others. The index
    // is stored before the signal goes out, so a listener that reads selectedScreen gets the new
    // value.
    for (int i = 0; i < screens.size(); ++i)
        screens[i]->SetSelected(i == index);
    selectedScreen = index;
    emit q->SignalScreenSelectedChanged(index);
}

void VogTVWallDisplayWndPrivate::OnWindowCloseBtnClicked(int iWindow)
{
    emit q->SignalWindowCloseBtnClicked(SenderIndex(), iWindow);
}

void VogTVWallDisplayWndPrivate::OnWindowVolumeBtnClicked(int iWindow)
{
    emit q->SignalWindowVolumeBtnClicked(SenderIndex(), iWindow);
}

void VogTVWallDisplayWndPrivate::OnWindowGeoChanged(int iWindow, VogGUI::StructScaleRect struScale)
{
    emit q->SignalWindowGeoChanged(SenderIndex(), iWindow, struScale);
}

void VogTVWallDisplayWndPrivate::OnWindowEvent(int iWindow, QEvent *pEvent)
{
    emit q->SignalWindowEvent(SenderIndex(), iWindow, pEvent);
}

void VogTVWallDisplayWndPrivate::OnWindowSelectedChanged() { emit q->SignalWindowSelectedChanged(SenderIndex()); }

void VogTVWallDisplayWndPrivate::OnWindowDoubleClicked() { emit q->SignalWindowDoubleClicked(SenderIndex()); }

void VogTVWallDisplayWndPrivate::OnDrawAreaOpenWindow(VogGUI::StructScaleRect struScale)
{
    emit q->SignalDrawAreaOpenWindow(SenderIndex(), struScale);
}

void VogTVWallDisplayWndPrivate::OnScreenDropEvent(QEvent *pEvent) { emit q->SignalScreenEvent(SenderIndex(), pEvent); }

void VogTVWallDisplayWndPrivate::OnWindowClicked() { emit q->SignalWindowClicked(); }

void VogTVWallDisplayWndPrivate::OnRightMenu() { emit q->SignalScreenRightClick(SenderIndex()); }

} // namespace UICommonMdl
