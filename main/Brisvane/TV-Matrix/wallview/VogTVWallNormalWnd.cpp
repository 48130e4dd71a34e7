/*
 * Shows the wall as a zoomable scene of screens, with an overview map kept in the bottom-right
 * corner of the view. Callers address a screen by its index in d->screens; the methods look it up,
 * pass the call on and fall back to a default when there is none. In the other direction, the
 * screens' signals arrive in slots that add the sender's index and emit them from the view.
 * SetRowCol has to come before AddScreen, which rejects a wall without rows or columns. The scene
 * follows the viewport's size, while the wheel changes only the view's transform.
 */
#include "TV-Matrix/wallview/VogTVWallNormalWnd.h"

#include "TV-Matrix/wallview/VogTVWallNormalEagleEye.h"
#include "TV-Matrix/wallview/VogTVWallNormalScene.h"
#include "TV-Matrix/wallview/VogTVWallNormalScreen.h"
#include "TV-Matrix/wallview/VogTVWallNormalWndPrivate.h"
#include "TV-Matrix/wallview/WallViewGeometry.h"
#include "UICommonModule/SkinFiles.h"
#include "VogGUI/VogHorScrollBar.h"
#include "VogGUI/VogVerScrollBar.h"
#include "vbl/DPrintLog.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace UICommonMdl {

VogTVWallNormalWnd::VogTVWallNormalWnd(QWidget *parent)
    : QGraphicsView(parent)
    , d(new VogTVWallNormalWndPrivate(this))
    , m_scene(new VogTVWallNormalScene(this))
{
    // The rectangle travels by value in the signals; registering its type lets queued connections
    // carry it.
    qRegisterMetaType<VogGUI::StructScaleRect>();
    // A fixed scene rectangle keeps the scene from sizing itself by its items before the first
    // resize.
    m_scene->setSceneRect(0, 0, 1, 1);
    setScene(m_scene);
    d->eagleEye = new VogTVWallNormalEagleEye;
    m_scene->addItem(d->eagleEye);
    connect(d->eagleEye, &VogTVWallNormalEagleEye::SignalAreaChanged, this, &VogTVWallNormalWnd::OnEagleEyeAreaChanged);
    // The bars are replaced before they are connected, because replacing one deletes the old bar
    // along with its connections. They stay hidden but still hold the scroll position, so their
    // signals tell when the map has to be moved.
    setHorizontalScrollBar(new VogGUI::VogHorScrollBar(this));
    setVerticalScrollBar(new VogGUI::VogVerScrollBar(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &VogTVWallNormalWnd::OnEagleEyeAreaChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &VogTVWallNormalWnd::OnEagleEyeAreaChanged);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &VogTVWallNormalWnd::OnEagleEyeAreaChanged);
    setRenderHint(QPainter::Antialiasing, false);
    setDragMode(NoDrag);
    // Items must set or restore whatever painter state they use, since it carries over from one
    // item to the next.
    setOptimizationFlag(DontSavePainterState);
    setViewportUpdateMode(SmartViewportUpdate);
    // Through this anchor, zooming in wheelEvent keeps the scene point under the cursor in place
    // where the scroll range allows it.
    setTransformationAnchor(AnchorUnderMouse);
    // The view's rectangle and its viewport are one: the overview map is placed by the former.
    setFrameShape(QFrame::NoFrame);
    LoadStyleSheet(this, QStringLiteral("TVWallOperateWnd"));
}

VogTVWallNormalWnd::~VogTVWallNormalWnd()
{
    // Nothing may reach the slots while the view comes apart; the screens go first.
    horizontalScrollBar()->disconnect(this);
    verticalScrollBar()->disconnect(this);
    d->eagleEye->disconnect(this);
    const QList<VogTVWallNormalScreen *> screens = d->screens;
    // The list is emptied before the screens are deleted, so code that walks it meanwhile cannot
    // meet one that is half destroyed.
    d->screens.clear();
    for (VogTVWallNormalScreen *screen : screens) {
        screen->removeEventFilter(this);
        screen->disconnect(this);
        delete screen;
    }
}

VogTVWallNormalEagleEye *VogTVWallNormalWnd::EagleEye() const { return d->eagleEye; }

VogTVWallNormalScreen *VogTVWallNormalWnd::Screen(int iScreen) const { return d->Screen(iScreen); }

void VogTVWallNormalWnd::SetRowCol(int iRows, int iCols)
{
    // AddScreen reads the grid back from the scene, and the map is given the same one. Screens
    // already added keep the spans they were constructed with.
    m_scene->SetRowCol(iRows, iCols);
    d->eagleEye->SetRowCol(iRows, iCols);
}

int VogTVWallNormalWnd::GetRows() const { return m_scene->GetRows(); }

int VogTVWallNormalWnd::GetCols() const { return m_scene->GetCols(); }

void VogTVWallNormalWnd::SetShowNum(bool bShow)
{
    d->showNum = bShow;
    for (VogTVWallNormalScreen *screen : qAsConst(d->screens))
        screen->SetShowNum(bShow);
}

int VogTVWallNormalWnd::AddScreen(const VogGUI::StructScaleRect &struScale, const QIcon &icon, const QString &strTitle,
    int iScreenNum, const QVariant &data)
{
    const int rows = m_scene->GetRows();
    const int cols = m_scene->GetCols();
    if (rows <= 0 || cols <= 0) {
        VBL_WARNING("---VogGUI--- VogTVWallNormalWnd::AddScreen: iRows = %d, iCols = %d", rows, cols);
        return -1;
    }
    VogGUI::StructScaleRect rect = struScale;
    if (!NormalizeScaleRect(rect))
        return -1;
    // The spans are worked out once, from the normalized rectangle and the present grid; the
    // screen has no setter for them.
    auto *screen = new VogTVWallNormalScreen(
        this, ScreenSpan(rows, rect.dTop, rect.dBottom), ScreenSpan(cols, rect.dLeft, rect.dRight));
    screen->SetShowNum(d->showNum);
    screen->SetScaleRect(rect);
    screen->SetIcon(icon);
    screen->SetTitle(strTitle);
    screen->setData(VogTVWallNormalScreen::kDataKey, data);
    screen->SetOperable(rect.iOperable != 0);
    screen->SetScreenNum(iScreenNum);
    m_scene->addItem(screen);
    // The signals are connected after the set-up above, so nothing emitted during it is relayed.
    connect(screen, &VogTVWallNormalScreen::SignalCloseBtnClicked, this, &VogTVWallNormalWnd::OnScreenCloseBtnClicked);
    connect(screen, &VogTVWallNormalScreen::SignalSelected, this, &VogTVWallNormalWnd::OnScreenSelected);
    connect(screen, &VogTVWallNormalScreen::SignalWindowCloseBtnClicked, this,
        &VogTVWallNormalWnd::OnWindowCloseBtnClicked);
    connect(screen, &VogTVWallNormalScreen::SignalWindowVolumeBtnClicked, this,
        &VogTVWallNormalWnd::OnWindowVolumeBtnClicked);
    connect(screen, &VogTVWallNormalScreen::SignalWindowGeoChanged, this, &VogTVWallNormalWnd::OnWindowGeoChanged);
    connect(screen, &VogTVWallNormalScreen::SignalWindowEvent, this, &VogTVWallNormalWnd::OnWindowEvent);
    connect(screen, &VogTVWallNormalScreen::SignalWindowSelectedChanged, this,
        &VogTVWallNormalWnd::OnWindowSelectedChanged);
    connect(screen, &VogTVWallNormalScreen::SignalDrawAreaOpenWindow, this, &VogTVWallNormalWnd::OnDrawAreaOpenWindow);
    connect(
        screen, &VogTVWallNormalScreen::SignalWindowDoubleClicked, this, &VogTVWallNormalWnd::OnWindowDoubleClicked);
    d->screens.append(screen);
    // The number is the position after appending, not iScreenNum: the screen at index 0 is named
    // Screen 1.
    screen->SetText(QStringLiteral("%1 %2").arg(tr("Screen")).arg(d->screens.size()));
    // Installed after the append, since eventFilter passes on only events of screens that have an
    // index.
    screen->installEventFilter(this);
    // This index is what the other methods take as iScreen. It holds until RemoveAllScreens, since
    // this class otherwise only appends to the list.
    return d->screens.size() - 1;
}

bool VogTVWallNormalWnd::RemoveAllScreens()
{
    const QList<VogTVWallNormalScreen *> screens = d->screens;
    // Emptied first for the same reason as in the destructor. The windows are child items of their
    // screens and are deleted with them.
    d->screens.clear();
    for (VogTVWallNormalScreen *screen : screens) {
        m_scene->removeItem(screen);
        delete screen;
    }
    return true;
}

int VogTVWallNormalWnd::GetScreenCount() const { return d->screens.size(); }

QList<int> VogTVWallNormalWnd::GetScreenIDs() const
{
    QList<int> numbers;
    for (const VogTVWallNormalScreen *screen : qAsConst(d->screens))
        numbers.append(screen->GetScreenNum());
    return numbers;
}

// A linear search; if several screens share a number, the lowest index is returned.
int VogTVWallNormalWnd::GetScreenIndex(int iScreenNum) const
{
    for (int index = 0; index < d->screens.size(); ++index) {
        if (d->screens.at(index)->GetScreenNum() == iScreenNum)
            return index;
    }
    return 0;
}

void VogTVWallNormalWnd::SetScreenData(int iScreen, const QVariant &data)
{
    if (VogTVWallNormalScreen *screen = d->Screen(iScreen))
        screen->setData(VogTVWallNormalScreen::kDataKey, data);
}

QVariant VogTVWallNormalWnd::GetScreenData(int iScreen) const
{
    const VogTVWallNormalScreen *screen = d->Screen(iScreen);
    return screen ? screen->data(VogTVWallNormalScreen::kDataKey) : QVariant();
}

bool VogTVWallNormalWnd::GetScreenRect(int iScreen, VogGUI::StructScaleRect &struScale) const
{
    const VogTVWallNormalScreen *screen = d->Screen(iScreen);
    if (!screen)
        return false;
    // The caller's rectangle is written only on success; with an unknown index it keeps its old
    // content.
    struScale = screen->GetScaleRect();
    return true;
}

bool VogTVWallNormalWnd::SetScreenTitle(int iScreen, const QString &strTitle)
{
    VogTVWallNormalScreen *screen = d->Screen(iScreen);
    if (!screen)
        return false;
    screen->SetTitle(strTitle);
    return true;
}

bool VogTVWallNormalWnd::SetScreenText(int iScreen, const QString &strText)
{
    VogTVWallNormalScreen *screen = d->Screen(iScreen);
    if (!screen)
        return false;
    screen->SetText(strText);
    return true;
}

void VogTVWallNormalWnd::SelectScreen(int iScreen)
{
    VogTVWallNormalScreen *screen = d->Screen(iScreen);
    if (!screen)
        return;
    // The whole scene is cleared first, windows included, because setSelected only adds to the
    // selection.
    m_scene->clearSelection();
    screen->setSelected(true);
}

// A selected window counts for its screen. With selections on several screens the lowest index
// wins, and -1 means that nothing is selected.
int VogTVWallNormalWnd::GetSelectedScreen() const
{
    for (int index = 0; index < d->screens.size(); ++index) {
        if (d->screens.at(index)->IsSelectedOrHoldsSelection())
            return index;
    }
    return -1;
}

void VogTVWallNormalWnd::SetScreenOperable(int iScreen, bool bOperable)
{
    if (VogTVWallNormalScreen *screen = d->Screen(iScreen))
        screen->SetOperable(bOperable);
}

bool VogTVWallNormalWnd::IsScreenOperable(int iScreen) const
{
    const VogTVWallNormalScreen *screen = d->Screen(iScreen);
    return screen && screen->IsOperable();
}

bool VogTVWallNormalWnd::IsFusedScreen(int iScreen) const
{
    const VogTVWallNormalScreen *screen = d->Screen(iScreen);
    return screen && screen->IsFused();
}

int VogTVWallNormalWnd::OpenWindow(int iScreen, const VogGUI::StructScaleRect &struScale, const QVariant &data)
{
    VogTVWallNormalScreen *screen = d->Screen(iScreen);
    // The audio setting is handed over at opening time, so SetAudioEnabled affects only windows
    // opened afterwards.
    return screen ? screen->OpenWindow(struScale, data, m_audioEnabled) : -1;
}

bool VogTVWallNormalWnd::CloseWindow(int iScreen, int iWindow)
{
    VogTVWallNormalScreen *screen = d->Screen(iScreen);
    return screen && screen->CloseWindow(iWindow);
}

void VogTVWallNormalWnd::CloseScreenWindows(int iScreen)
{
    if (VogTVWallNormalScreen *screen = d->Screen(iScreen))
        screen->CloseAllWindows();
}

void VogTVWallNormalWnd::CloseAllWindows()
{
    for (VogTVWallNormalScreen *screen : qAsConst(d->screens))
        screen->CloseAllWindows();
}

void VogTVWallNormalWnd::SelectWindow(int iScreen, int iWindow)
{
    if (VogTVWallNormalScreen *screen = d->Screen(iScreen))
        screen->SelectWindow(iWindow);
}

int VogTVWallNormalWnd::GetWindowCount(int iScreen) const
{
    const VogTVWallNormalScreen *screen = d->Screen(iScreen);
    return screen ? screen->GetWindowCount() : 0;
}

QList<int> VogTVWallNormalWnd::GetSelectedWindows() const
{
    const VogTVWallNormalScreen *screen = d->Screen(GetSelectedScreen());
    return screen ? screen->GetSelectedWindows() : QList<int>();
}

// These are the unselected windows of the selected screen, not of the whole wall. With nothing
// selected the list is empty, however many windows are open.
QList<int> VogTVWallNormalWnd::GetUnselectedWindows() const
{
    const VogTVWallNormalScreen *screen = d->Screen(GetSelectedScreen());
    return screen ? screen->GetUnselectedWindows() : QList<int>();
}

QList<int> VogTVWallNormalWnd::GetWindows(int iScreen) const
{
    const VogTVWallNormalScreen *screen = d->Screen(iScreen);
    return screen ? screen->GetWindows() : QList<int>();
}

void VogTVWallNormalWnd::SetWindowData(int iScreen, int iWindow, const QVariant &data)
{
    if (VogTVWallNormalScreen *screen = d->Screen(iScreen))
        screen->SetWindowData(iWindow, data);
}

QVariant VogTVWallNormalWnd::GetWindowData(int iScreen, int iWindow) const
{
    const VogTVWallNormalScreen *screen = d->Screen(iScreen);
    return screen ? screen->GetWindowData(iWindow) : QVariant();
}

QList<QVariant> VogTVWallNormalWnd::GetWindowDataList(int iScreen) const
{
    const VogTVWallNormalScreen *screen = d->Screen(iScreen);
    return screen ? screen->GetWindowDataList() : QList<QVariant>();
}

double VogTVWallNormalWnd::GetPrecision() const { return kWallPrecision; }

bool VogTVWallNormalWnd::SetWindowRect(int iScreen, int iWindow, const VogGUI::StructScaleRect &struScale)
{
    VogTVWallNormalScreen *screen = d->Screen(iScreen);
    return screen && screen->SetWindowRect(iWindow, struScale);
}

bool VogTVWallNormalWnd::GetWindowRect(int iScreen, int iWindow, VogGUI::StructScaleRect &struScale) const
{
    const VogTVWallNormalScreen *screen = d->Screen(iScreen);
    return screen && screen->GetWindowRect(iWindow, struScale);
}

bool VogTVWallNormalWnd::SetWindowZOrder(int iScreen, int iWindow, double dZOrder)
{
    VogTVWallNormalScreen *screen = d->Screen(iScreen);
    return screen && screen->SetWindowZOrder(iWindow, dZOrder);
}

double VogTVWallNormalWnd::GetWindowZOrder(int iScreen, int iWindow) const
{
    const VogTVWallNormalScreen *screen = d->Screen(iScreen);
    return screen ? screen->GetWindowZOrder(iWindow) : -1.0;
}

double VogTVWallNormalWnd::GetTopZOrder(int iScreen) const
{
    const VogTVWallNormalScreen *screen = d->Screen(iScreen);
    // A missing screen gives 1.0, whereas a screen's own answer starts from 0.
    return screen ? screen->GetTopZOrder() : 1.0;
}

void VogTVWallNormalWnd::SetWindowText(int iScreen, int iWindow, const QString &strText)
{
    if (VogTVWallNormalScreen *screen = d->Screen(iScreen))
        screen->SetWindowText(iWindow, strText);
}

void VogTVWallNormalWnd::SetWindowAudio(int iScreen, int iWindow, bool bOpen)
{
    if (VogTVWallNormalScreen *screen = d->Screen(iScreen))
        screen->SetWindowAudio(iWindow, bOpen);
}

bool VogTVWallNormalWnd::GetWindowAudio(int iScreen, int iWindow) const
{
    const VogTVWallNormalScreen *screen = d->Screen(iScreen);
    return screen && screen->GetWindowAudio(iWindow);
}

void VogTVWallNormalWnd::SetOperateMode(int iMode)
{
    // The mode is stored first: screens ask the view for it, so they find the new one while their
    // windows are being deselected.
    d->operateMode = iMode;
    if (iMode != 1)
        return;
    // Single selection again: what the multi-selection left selected on the screen goes.
    if (VogTVWallNormalScreen *screen = d->Screen(GetSelectedScreen()))
        screen->DeselectAllWindows();
}

int VogTVWallNormalWnd::GetOperateMode() const { return d->operateMode; }

void VogTVWallNormalWnd::ResetZoom()
{
    setTransform(QTransform());
    d->eagleEye->SetCollapsed(true);
}

void VogTVWallNormalWnd::SetAudioEnabled(bool bEnable) { m_audioEnabled = bEnable; }

// sender() is set only while a slot runs in answer to a signal, so this works inside the slots
// below but not after a direct call of one of them.
int VogTVWallNormalWnd::SenderIndex() const { return d->IndexOf(sender()); }

void VogTVWallNormalWnd::OnScreenCloseBtnClicked() { emit SignalScreenCloseBtnClicked(SenderIndex()); }

void VogTVWallNormalWnd::OnWindowCloseBtnClicked(int iWindow)
{
    emit SignalWindowCloseBtnClicked(SenderIndex(), iWindow);
}

void VogTVWallNormalWnd::OnWindowVolumeBtnClicked(int iWindow)
{
    emit SignalWindowVolumeBtnClicked(SenderIndex(), iWindow);
}

void VogTVWallNormalWnd::OnWindowGeoChanged(int iWindow, VogGUI::StructScaleRect struScale)
{
    emit SignalWindowGeoChanged(SenderIndex(), iWindow, struScale);
}

void VogTVWallNormalWnd::OnWindowEvent(int iWindow, QEvent *pEvent)
{
    // The event itself is passed on, not a copy, so a receiver has to use it during the call.
    emit SignalWindowEvent(SenderIndex(), iWindow, pEvent);
}

void VogTVWallNormalWnd::OnScreenSelected()
{
    const int index = SenderIndex();
    // Only a change of screen is passed on: after screen 1, reports of 2, 2 and 3 give two
    // signals.
    if (index == d->lastSelectedScreen)
        return;
    d->lastSelectedScreen = index;
    emit SignalScreenSelectedChanged(index);
}

void VogTVWallNormalWnd::OnWindowSelectedChanged() { emit SignalWindowSelectedChanged(SenderIndex()); }

void VogTVWallNormalWnd::OnDrawAreaOpenWindow(VogGUI::StructScaleRect struScale)
{
    emit SignalDrawAreaOpenWindow(SenderIndex(), struScale);
}

void VogTVWallNormalWnd::OnWindowDoubleClicked() { emit SignalWindowDoubleClicked(SenderIndex()); }

QPoint VogTVWallNormalWnd::EagleEyeCorner() const
{
    const QSizeF size = d->eagleEye->boundingRect().size();
    // QRect::bottomRight is the last pixel inside, hence the added (1, 1). A view of 800 x 600
    // with a map of 160 x 120 gives (799, 599) - (160, 120) + (1, 1) = (640, 480).
    return rect().bottomRight() - QPoint(int(size.width()), int(size.height())) + QPoint(1, 1);
}

// The map is a scene item, so scrolling and zooming would carry it away; the view's corner is
// mapped to the scene again to put it back.
void VogTVWallNormalWnd::OnEagleEyeAreaChanged() { d->eagleEye->setPos(mapToScene(EagleEyeCorner())); }

void VogTVWallNormalWnd::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // A scene rectangle of no size at all would let the scene size itself by its items: a view of
    // no size keeps a wall of one pixel instead.
    const QRect contents = viewport()->contentsRect();
    // The scene takes the viewport's size, so without zoom a viewport of 800 x 600 shows the whole
    // wall at one unit per pixel.
    m_scene->setSceneRect(contents.isNull() ? QRectF(0, 0, 1, 1) : QRectF(contents));
    // Called directly, since a resize need not change the value or range of a scroll bar.
    OnEagleEyeAreaChanged();
}

void VogTVWallNormalWnd::wheelEvent(QWheelEvent *event)
{
    // The base class is not called, so the wheel zooms and does not scroll.
    event->accept();
    const QPointF mouse = mapToScene(event->position().toPoint());
    const QPointF corner = mapToScene(EagleEyeCorner());
    // Over the map the wheel is taken but does nothing. Both points are in scene coordinates, so
    // the comparison holds at any zoom.
    if (mouse.x() >= corner.x() && mouse.y() >= corner.y())
        return;
    const QPoint angle = event->angleDelta();
    // A wheel tilted sideways, or turned with a key that swaps the axes, reports only x, which
    // then serves for zooming.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    const QTransform t = transform();
    setTransform(QTransform(WheelZoomScale(t.m11(), delta), t.m12(), t.m13(), t.m21(), WheelZoomScale(t.m22(), delta),
        t.m23(), t.m31(), t.m32(), t.m33()));
}

bool VogTVWallNormalWnd::eventFilter(QObject *watched, QEvent *event)
{
    const int index = d->IndexOf(watched);
    if (index < 0)
        return QGraphicsView::eventFilter(watched, event);
    // The signal goes out before the screen handles the event, and returning false lets the screen
    // still get it. Receivers must not keep the pointer, as the event lives only for this
    // delivery.
    emit SignalScreenEvent(index, event);
    return false;
}

} // namespace UICommonMdl
