/*
 * Presents two kinds of wall view behind one set of operations: the graphics view in mode 0 and
 * the display view in mode 1. SetViewMode deletes the view of the other mode and makes its own,
 * whose signals are wired to the facade's signals of the same name. Calls are forwarded to the
 * current view, and without one they do nothing or return a default. For the display view the
 * facade also keeps a placement: resizing, the wheel and the overview map each replace it, and
 * ApplyDisplayPlacement then carries it over to the widgets.
 */
#include "TV-Matrix/wallview/VogTVWallOperateWnd.h"

#include "TV-Matrix/wallview/VogTVWallDisplayEagleEye.h"
#include "TV-Matrix/wallview/VogTVWallDisplayVideo.h"
#include "TV-Matrix/wallview/VogTVWallDisplayWnd.h"
#include "TV-Matrix/wallview/VogTVWallNormalWnd.h"
#include "TV-Matrix/wallview/VogTVWallOperateWndPrivate.h"
#include "TV-Matrix/wallview/WallDisplayPlacement.h"
#include "UICommonModule/SkinFiles.h"

#include <QResizeEvent>

namespace UICommonMdl {

namespace {

// The result of 'call' on the view of mode 0, or the operation's default without one.
template <typename Result, typename Call> Result OnView(VogTVWallNormalWnd *view, Result fallback, Call call)
{
    // The type of 'fallback' alone fixes the result type, and what 'call' returns is converted to
    // it.
    return view ? call(view) : fallback;
}

// The result of 'call' on the view of the current mode (both views offer the operation under the
// same name), or the operation's default without one.
template <typename Result, typename Call>
Result OnEitherView(const VogTVWallOperateWndPrivate *d, Result fallback, Call call)
{
    // 'call' is compiled for both view classes, so a generic lambda passed here may only use
    // operations that both of them have, with arguments that suit both.
    if (VogTVWallNormalWnd *view = d->NormalView())
        return call(view);
    if (VogTVWallDisplayWnd *view = d->DisplayView())
        return call(view);
    return fallback;
}

// The counterpart of OnEitherView for operations without a result: without a view the call is
// dropped silently.
template <typename Call> void ForEitherView(const VogTVWallOperateWndPrivate *d, Call call)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        call(view);
    else if (VogTVWallDisplayWnd *view = d->DisplayView())
        call(view);
}

} // namespace

VogTVWallOperateWnd::VogTVWallOperateWnd(QWidget *parent)
    : QWidget(parent)
    , d(new VogTVWallOperateWndPrivate(this))
{
    // Queued connections can only carry a StructScaleRect argument once the type is registered
    // with Qt's meta-type system.
    qRegisterMetaType<VogGUI::StructScaleRect>();
    LoadStyleSheet(this, QStringLiteral("TV-Matrix/TVWallOperateWnd"));
}

// findChildren searches the whole tree below the facade, so connections from nested objects are
// cut too, not just those from the views.
VogTVWallOperateWnd::~VogTVWallOperateWnd()
{
    // The views are destroyed after this part of the facade: the events they see on the way must
    // not reach slots of a facade that is no longer whole.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

// Setting the current mode again keeps the existing view and its content, because the Make
// functions create only what is not there yet. A value other than 0 or 1 is stored but neither
// deletes nor makes a view.
void VogTVWallOperateWnd::SetViewMode(int iMode)
{
    d->viewMode = iMode;
    // Switching modes discards the other view with every screen and window on it.
    if (iMode == 0) {
        // The deletion is immediate, so pointers obtained earlier from DisplayView() or EagleEye()
        // must not be used after a mode change. The Make functions test these same holders, which
        // therefore have to read null once their object is deleted.
        delete d->displayView.data();
        delete d->eagleEye.data();
        MakeNormalView();
    } else if (iMode == 1) {
        delete d->normalView.data();
        MakeDisplayView();
    }
}

void VogTVWallOperateWnd::MakeNormalView()
{
    // Leaving early also keeps the signals from being connected a second time, which would deliver
    // each event twice.
    if (d->normalView)
        return;
    auto *view = new VogTVWallNormalWnd(this);
    d->normalView = view;
    // Signals are connected straight to signals, so the arguments pass through unchanged and a
    // receiver sees the facade as the sender.
    connect(view, &VogTVWallNormalWnd::SignalScreenEvent, this, &VogTVWallOperateWnd::SignalScreenEvent);
    connect(view, &VogTVWallNormalWnd::SignalScreenSelectedChanged, this,
        &VogTVWallOperateWnd::SignalScreenSelectedChanged);
    connect(view, &VogTVWallNormalWnd::SignalScreenCloseBtnClicked, this,
        &VogTVWallOperateWnd::SignalScreenCloseBtnClicked);
    connect(view, &VogTVWallNormalWnd::SignalWindowEvent, this, &VogTVWallOperateWnd::SignalWindowEvent);
    connect(view, &VogTVWallNormalWnd::SignalWindowSelectedChanged, this,
        &VogTVWallOperateWnd::SignalWindowSelectedChanged);
    connect(view, &VogTVWallNormalWnd::SignalWindowCloseBtnClicked, this,
        &VogTVWallOperateWnd::SignalWindowCloseBtnClicked);
    connect(view, &VogTVWallNormalWnd::SignalWindowVolumeBtnClicked, this,
        &VogTVWallOperateWnd::SignalWindowVolumeBtnClicked);
    connect(view, &VogTVWallNormalWnd::SignalWindowGeoChanged, this, &VogTVWallOperateWnd::SignalWindowGeoChanged);
    connect(view, &VogTVWallNormalWnd::SignalDrawAreaOpenWindow, this, &VogTVWallOperateWnd::SignalDrawAreaOpenWindow);
    // A view made after the facade took its size fills it at once.
    view->setGeometry(rect());
    // Qt does not show a child added to a parent that is already visible. While the facade is
    // still hidden nothing is needed, since the view appears together with it.
    if (isVisible())
        view->show();
}

// The view and its overview map are checked separately, so whichever is missing is made and the
// other is kept. The placement is reset only along with a new view, so an existing view keeps its
// zoom.
void VogTVWallOperateWnd::MakeDisplayView()
{
    using D = VogTVWallDisplayWnd;
    using F = VogTVWallOperateWnd;
    if (!d->displayView) {
        auto *view = new D(this);
        d->displayView = view;
        connect(view, &D::SignalScreenEvent, this, &F::SignalScreenEvent);
        connect(view, &D::SignalScreenSelectedChanged, this, &F::SignalScreenSelectedChanged);
        connect(view, &D::SignalScreenCloseBtnClicked, this, &F::SignalScreenCloseBtnClicked);
        connect(view, &D::SignalWindowEvent, this, &F::SignalWindowEvent);
        connect(view, &D::SignalWindowSelectedChanged, this, &F::SignalWindowSelectedChanged);
        connect(view, &D::SignalWindowCloseBtnClicked, this, &F::SignalWindowCloseBtnClicked);
        connect(view, &D::SignalWindowVolumeBtnClicked, this, &F::SignalWindowVolumeBtnClicked);
        connect(view, &D::SignalWindowGeoChanged, this, &F::SignalWindowGeoChanged);
        connect(view, &D::SignalDrawAreaOpenWindow, this, &F::SignalDrawAreaOpenWindow);
        connect(view, &D::SignalWindowDoubleClicked, this, &F::SignalWindowDoubleClicked);
        connect(view, &D::SignalWindowClicked, this, &F::SignalWindowClicked);
        connect(view, &D::SignalScreenRightClick, this, &F::SignalScreenRightClick);
        connect(view, &D::SignalWindow3DSite, this, &F::SignalWindow3DSite);
        connect(view, &D::SignalLabelEvent, this, &F::SignalLabelEvent);
        // Unlike the signals above, the wheel is handled by the facade itself, because the zoom
        // lives in its placement and not in the view.
        connect(view, &D::SignalWheelEvent, this, &F::OnWheelEvent);
        // A view made after the facade took its size starts at that size, not zoomed.
        d->placement = WallDisplayPlacement();
        // The frame is the facade's area and the view size is what the display view's geometry
        // gets. In a facade of 800 by 600 both start as 800 by 600.
        d->placement.frameWidth = width();
        d->placement.frameHeight = height();
        d->placement.viewWidth = width();
        d->placement.viewHeight = height();
        if (isVisible())
            view->show();
    }
    // The map is a child of the facade, not of the view, so it does not move along when the zoomed
    // view is shifted. For the same reason SetViewMode has to delete it separately.
    if (!d->eagleEye) {
        auto *map = new VogTVWallDisplayEagleEye(this);
        d->eagleEye = map;
        connect(map, &VogTVWallDisplayEagleEye::SignalAreaChanged, this, &F::OnEagleEyeAreaChanged);
        connect(map, &VogTVWallDisplayEagleEye::SignalLocated, this, &F::OnEagleEyeLocated);
        if (isVisible())
            map->show();
    }
    // Both calls also run when nothing new was made. The first sets the view's geometry and the
    // map's marked area, the second puts the map in its place.
    ApplyDisplayPlacement();
    OnEagleEyeAreaChanged();
}

// Carries d->placement over to the widgets without changing it. Callers store the new placement
// first and then call this, otherwise the old geometry is applied again.
void VogTVWallOperateWnd::ApplyDisplayPlacement()
{
    VogTVWallDisplayWnd *view = d->DisplayView();
    if (!view)
        return;
    const WallDisplayPlacement &placement = d->placement;
    // The position is relative to the facade, which clips whatever reaches beyond its edges: of a
    // view of 1600 by 1200 in a facade of 800 by 600, at most a quarter is visible.
    view->setGeometry(QRect(DisplayViewPosition(placement), QSize(placement.viewWidth, placement.viewHeight)));
    // The overview map stays above the view it shows.
    if (d->eagleEye) {
        d->eagleEye->raise();
        const QRectF area = DisplayOverviewArea(placement);
        d->eagleEye->SetArea(float(area.x()), float(area.y()), float(area.width()), float(area.height()));
    }
    // Comes after setGeometry, so that the video areas are placed in a view that already has its
    // new size.
    view->PlaceVideoAreas();
}

void VogTVWallOperateWnd::OnWheelEvent(int iDelta, QPoint pt)
{
    if (!d->DisplayView())
        return;
    // The new placement is computed from the current one, so successive wheel steps build on each
    // other.
    d->placement = ZoomDisplay(d->placement, iDelta, QPointF(pt));
    ApplyDisplayPlacement();
}

// Runs when the map reports a change and also after a resize, because the position depends on both
// the placement and the map's current size.
void VogTVWallOperateWnd::OnEagleEyeAreaChanged()
{
    if (!d->DisplayView() || !d->eagleEye)
        return;
    d->eagleEye->move(DisplayOverviewPosition(d->placement, d->eagleEye->size()));
}

void VogTVWallOperateWnd::OnEagleEyeLocated(float fX, float fY)
{
    if (!d->DisplayView())
        return;
    // The map's coordinates are handed on as they come. Together with the current placement they
    // give the new one, which is then applied as after a wheel step.
    d->placement = LocateDisplay(d->placement, fX, fY);
    ApplyDisplayPlacement();
}

int VogTVWallOperateWnd::GetViewMode() const { return d->viewMode; }

VogTVWallNormalWnd *VogTVWallOperateWnd::NormalView() const { return d->NormalView(); }

VogTVWallDisplayWnd *VogTVWallOperateWnd::DisplayView() const { return d->DisplayView(); }

// Gives null whenever there is no display view, even if a map object should still exist.
VogTVWallDisplayEagleEye *VogTVWallOperateWnd::EagleEye() const
{
    return d->DisplayView() ? d->eagleEye.data() : nullptr;
}

void VogTVWallOperateWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The graphics view simply fills the facade, whereas the size of the display view has to go
    // through the placement because it may differ from the facade's.
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->setGeometry(0, 0, width(), height());
    if (d->DisplayView()) {
        // Starts from the present placement rather than a fresh one, so the current zoom and
        // position are taken into account.
        d->placement = ResizeDisplayFrame(d->placement, width(), height());
        ApplyDisplayPlacement();
        OnEagleEyeAreaChanged();
    }
}

// The facade keeps no copy of the grid. A mode change makes a new view, so rows and columns have
// to be set again after SetViewMode.
void VogTVWallOperateWnd::SetRowCol(int iRows, int iCols)
{
    ForEitherView(d, [&](auto *view) { view->SetRowCol(iRows, iCols); });
    // The map draws the same wall, so its grid has to follow the view's.
    if (d->DisplayView() && d->eagleEye)
        d->eagleEye->SetRowCol(iRows, iCols);
}

int VogTVWallOperateWnd::GetRows() const
{
    return OnEitherView(d, 0, [](auto *view) { return view->GetRows(); });
}

int VogTVWallOperateWnd::GetCols() const
{
    return OnEitherView(d, 0, [](auto *view) { return view->GetCols(); });
}

// The rectangle is in the view's own coordinates and starts at 0,0. For a zoomed display view it
// has the zoomed size, not that of the visible part; without a view it is a null rectangle.
QRect VogTVWallOperateWnd::GetViewRect() const
{
    return OnEitherView(d, QRect(), [](auto *view) { return view->rect(); });
}

void VogTVWallOperateWnd::SetShowNum(bool bShow)
{
    ForEitherView(d, [&](auto *view) { view->SetShowNum(bShow); });
}

int VogTVWallOperateWnd::AddScreen(const VogGUI::StructScaleRect &struScale)
{
    if (VogTVWallDisplayWnd *view = d->DisplayView())
        return view->AddScreen(struScale);
    // For the graphics view, the short form adds a screen without icon, title or data, with -1 as
    // its number.
    return AddScreen(struScale, QIcon(), QString(), -1, QVariant());
}

int VogTVWallOperateWnd::AddScreen(const VogGUI::StructScaleRect &struScale, const QIcon &icon, const QString &strTitle,
    int iScreenNum, const QVariant &data)
{
    // The display view takes no screen number, so iScreenNum is dropped here and the screen cannot
    // be found by number later.
    if (VogTVWallDisplayWnd *view = d->DisplayView())
        return view->AddScreen(struScale, icon, strTitle, data);
    return OnView(d->NormalView(), -1,
        [&](VogTVWallNormalWnd *view) { return view->AddScreen(struScale, icon, strTitle, iScreenNum, data); });
}

bool VogTVWallOperateWnd::RemoveAllScreens()
{
    return OnEitherView(d, false, [](auto *view) { return view->RemoveAllScreens(); });
}

int VogTVWallOperateWnd::GetScreenCount() const
{
    return OnEitherView(d, 0, [](auto *view) { return view->GetScreenCount(); });
}

// Empty in mode 1, where AddScreen passes no numbers on.
QList<int> VogTVWallOperateWnd::GetScreenIDs() const
{
    return OnView(d->NormalView(), QList<int>(), [](VogTVWallNormalWnd *view) { return view->GetScreenIDs(); });
}

// 0 is also the index of the first screen, so the result alone does not prove that a screen has
// this number.
int VogTVWallOperateWnd::GetScreenIndex(int iScreenNum) const
{
    return OnView(d->NormalView(), 0, [&](VogTVWallNormalWnd *view) { return view->GetScreenIndex(iScreenNum); });
}

void VogTVWallOperateWnd::SetScreenData(int iScreen, const QVariant &data)
{
    ForEitherView(d, [&](auto *view) { view->SetScreenData(iScreen, data); });
}

QVariant VogTVWallOperateWnd::GetScreenData(int iScreen) const
{
    return OnEitherView(d, QVariant(), [&](auto *view) { return view->GetScreenData(iScreen); });
}

// The view fills the caller's rectangle directly through the reference. Without a view the
// rectangle stays untouched, so it may be read only after a true result.
bool VogTVWallOperateWnd::GetScreenRect(int iScreen, VogGUI::StructScaleRect &struScale) const
{
    return OnEitherView(d, false, [&](auto *view) { return view->GetScreenRect(iScreen, struScale); });
}

bool VogTVWallOperateWnd::SetScreenTitle(int iScreen, const QString &strTitle)
{
    return OnEitherView(d, false, [&](auto *view) { return view->SetScreenTitle(iScreen, strTitle); });
}

bool VogTVWallOperateWnd::SetScreenText(int iScreen, const QString &strText)
{
    return OnEitherView(d, false, [&](auto *view) { return view->SetScreenText(iScreen, strText); });
}

void VogTVWallOperateWnd::SelectScreen(int iScreen)
{
    ForEitherView(d, [&](auto *view) { view->SelectScreen(iScreen); });
}

int VogTVWallOperateWnd::GetSelectedScreen() const
{
    return OnEitherView(d, -1, [](auto *view) { return view->GetSelectedScreen(); });
}

void VogTVWallOperateWnd::SetScreenOperable(int iScreen, bool bOperable)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SetScreenOperable(iScreen, bOperable);
}

// Without a graphics view every screen counts as operable, which fits SetScreenOperable having no
// effect there.
bool VogTVWallOperateWnd::IsScreenOperable(int iScreen) const
{
    return OnView(d->NormalView(), true, [&](VogTVWallNormalWnd *view) { return view->IsScreenOperable(iScreen); });
}

bool VogTVWallOperateWnd::IsFusedScreen(int iScreen) const
{
    return OnView(d->NormalView(), false, [&](VogTVWallNormalWnd *view) { return view->IsFusedScreen(iScreen); });
}

int VogTVWallOperateWnd::OpenWindow(int iScreen, const VogGUI::StructScaleRect &struScale, const QVariant &data)
{
    // -1 is no window index, so callers have to check for it before passing the result to the
    // other window operations.
    return OnEitherView(d, -1, [&](auto *view) { return view->OpenWindow(iScreen, struScale, data); });
}

bool VogTVWallOperateWnd::CloseWindow(int iScreen, int iWindow)
{
    return OnEitherView(d, false, [&](auto *view) { return view->CloseWindow(iScreen, iWindow); });
}

void VogTVWallOperateWnd::CloseScreenWindows(int iScreen)
{
    ForEitherView(d, [&](auto *view) { view->CloseScreenWindows(iScreen); });
}

void VogTVWallOperateWnd::CloseAllWindows()
{
    ForEitherView(d, [&](auto *view) { view->CloseAllWindows(); });
}

// Written out instead of using ForEitherView because the two views take different arguments.
void VogTVWallOperateWnd::SelectWindow(int iScreen, int iWindow, bool bFlag)
{
    // The graphics view always selects exactly that window.
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SelectWindow(iScreen, iWindow);
    else if (VogTVWallDisplayWnd *view = d->DisplayView())
        view->SelectWindow(iScreen, iWindow, bFlag);
}

int VogTVWallOperateWnd::GetWindowCount(int iScreen) const
{
    return OnEitherView(d, 0, [&](auto *view) { return view->GetWindowCount(iScreen); });
}

QList<int> VogTVWallOperateWnd::GetSelectedWindows() const
{
    return OnEitherView(d, QList<int>(), [](auto *view) { return view->GetSelectedWindows(); });
}

QList<int> VogTVWallOperateWnd::GetUnselectedWindows() const
{
    return OnEitherView(d, QList<int>(), [](auto *view) { return view->GetUnselectedWindows(); });
}

QList<int> VogTVWallOperateWnd::GetWindows(int iScreen) const
{
    return OnEitherView(d, QList<int>(), [&](auto *view) { return view->GetWindows(iScreen); });
}

void VogTVWallOperateWnd::SetWindowData(int iScreen, int iWindow, const QVariant &data)
{
    ForEitherView(d, [&](auto *view) { view->SetWindowData(iScreen, iWindow, data); });
}

QVariant VogTVWallOperateWnd::GetWindowData(int iScreen, int iWindow) const
{
    return OnEitherView(d, QVariant(), [&](auto *view) { return view->GetWindowData(iScreen, iWindow); });
}

// In mode 1 the list is empty even if windows carry data; there the data can be read one by one
// with GetWindows and GetWindowData.
QList<QVariant> VogTVWallOperateWnd::GetWindowDataList(int iScreen) const
{
    return OnView(
        d->NormalView(), QList<QVariant>(), [&](VogTVWallNormalWnd *view) { return view->GetWindowDataList(iScreen); });
}

double VogTVWallOperateWnd::GetPrecision() const
{
    // The default is written 0.0 and not 0 because it sets the result type: with an int, a
    // precision of 0.25 would come back as 0. Callers that divide by the result must rule out 0
    // first.
    return OnEitherView(d, 0.0, [](auto *view) { return view->GetPrecision(); });
}

bool VogTVWallOperateWnd::SetWindowRect(int iScreen, int iWindow, const VogGUI::StructScaleRect &struScale)
{
    return OnEitherView(d, false, [&](auto *view) { return view->SetWindowRect(iScreen, iWindow, struScale); });
}

bool VogTVWallOperateWnd::GetWindowRect(int iScreen, int iWindow, VogGUI::StructScaleRect &struScale) const
{
    return OnEitherView(d, false, [&](auto *view) { return view->GetWindowRect(iScreen, iWindow, struScale); });
}

// The graphics view stacks by floating-point values, so 3 is passed to it as 3.0, and bFlag has no
// effect there.
bool VogTVWallOperateWnd::SetWindowZOrder(int iScreen, int iWindow, int iZOrder, bool bFlag)
{
    if (VogTVWallDisplayWnd *view = d->DisplayView())
        return view->SetWindowZOrder(iScreen, iWindow, iZOrder, bFlag);
    // Stacking values in the graphics view need no second pass.
    return OnView(d->NormalView(), false,
        [&](VogTVWallNormalWnd *view) { return view->SetWindowZOrder(iScreen, iWindow, double(iZOrder)); });
}

int VogTVWallOperateWnd::GetWindowZOrder(int iScreen, int iWindow) const
{
    // The cast cuts off fractions: 2.5 is reported as 2. A missing window in the graphics view
    // gives -1, while a missing view gives 0.
    return OnEitherView(d, 0, [&](auto *view) { return int(view->GetWindowZOrder(iScreen, iWindow)); });
}

int VogTVWallOperateWnd::GetTopZOrder(int iScreen) const
{
    // Cut to a whole number as well, so the real top value can lie slightly above the result.
    return OnEitherView(d, 0, [&](auto *view) { return int(view->GetTopZOrder(iScreen)); });
}

void VogTVWallOperateWnd::SetWindowText(int iScreen, int iWindow, const QString &strText)
{
    ForEitherView(d, [&](auto *view) { view->SetWindowText(iScreen, iWindow, strText); });
}

void VogTVWallOperateWnd::SetWindowAudio(int iScreen, int iWindow, bool bOpen)
{
    ForEitherView(d, [&](auto *view) { view->SetWindowAudio(iScreen, iWindow, bOpen); });
}

bool VogTVWallOperateWnd::GetWindowAudio(int iScreen, int iWindow) const
{
    return OnEitherView(d, false, [&](auto *view) { return view->GetWindowAudio(iScreen, iWindow); });
}

void VogTVWallOperateWnd::SetOperateMode(int iMode)
{
    ForEitherView(d, [&](auto *view) { view->SetOperateMode(iMode); });
}

// The mode is kept by the view, not by the facade, so it does not carry over when SetViewMode
// makes another view.
int VogTVWallOperateWnd::GetOperateMode() const
{
    return OnEitherView(d, 0, [](auto *view) { return view->GetOperateMode(); });
}

// Leaves d->placement alone, so the zoom of a display view stays as it is.
void VogTVWallOperateWnd::ResetZoom()
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->ResetZoom();
}

// The setting is not remembered here. It has to follow SetViewMode(0) and come before the windows
// it is meant for are opened.
void VogTVWallOperateWnd::SetAudioEnabled(bool bEnable)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SetAudioEnabled(bEnable);
}

// Applies to the display view only; with the graphics view the call has no effect.
void VogTVWallOperateWnd::SetSelectedScreenMark(bool bMark)
{
    if (VogTVWallDisplayWnd *view = d->DisplayView())
        view->SetSelectedScreenMark(bMark);
}

bool VogTVWallOperateWnd::SetScreenOSD(int iScreen, const QList<WallScreenOsdItem> &items)
{
    VogTVWallDisplayWnd *view = d->DisplayView();
    // The null check comes first, so in mode 0 the result is false and the items are not used.
    return view && view->SetScreenOSD(iScreen, items);
}

// A result of 0 covers both a missing display view and a view that returned no video, so it must
// be checked before a player is given the handle.
int VogTVWallOperateWnd::CreateWindowVideo(int iScreen, int iWindow)
{
    VogTVWallDisplayWnd *view = d->DisplayView();
    VogTVWallDisplayVideo *video = view ? view->CreateWindowVideo(iScreen, iWindow) : nullptr;
    // The handle a player of the media library draws into.
    return video ? int(video->Handle()) : 0;
}

void VogTVWallOperateWnd::DestroyWindowVideo(int iScreen, int iWindow)
{
    if (VogTVWallDisplayWnd *view = d->DisplayView())
        view->DestroyWindowVideo(iScreen, iWindow);
}

void VogTVWallOperateWnd::SetWindowVideoText(int iScreen, int iWindow, const QString &strText)
{
    if (VogTVWallDisplayWnd *view = d->DisplayView())
        view->SetWindowVideoText(iScreen, iWindow, strText);
}

void VogTVWallOperateWnd::SetWindowVideoUpdates(int iScreen, int iWindow, bool bUpdates)
{
    if (VogTVWallDisplayWnd *view = d->DisplayView())
        view->SetWindowVideoUpdates(iScreen, iWindow, bUpdates);
}

// False can mean that there is no display view or that the view itself returned false; the two
// cannot be told apart here.
bool VogTVWallOperateWnd::SetScreenColor(int iScreen, const QColor &color, bool bShow)
{
    VogTVWallDisplayWnd *view = d->DisplayView();
    return view && view->SetScreenColor(iScreen, color, bShow);
}

bool VogTVWallOperateWnd::SetScreenPicture(int iScreen, const QByteArray &picturePath, bool bShow)
{
    VogTVWallDisplayWnd *view = d->DisplayView();
    return view && view->SetScreenPicture(iScreen, picturePath, bShow);
}

// Like the other operations of the display view, the mark is not stored in the facade and has to
// be set again on a newly made view.
void VogTVWallOperateWnd::SetScreensMark(bool bMark)
{
    if (VogTVWallDisplayWnd *view = d->DisplayView())
        view->SetScreensMark(bMark);
}

} // namespace UICommonMdl
