/*
 * Holds the screens of one wall and offers index-based operations on them and their windows. Each
 * call looks its target up through the private part, which gives null for an index that names
 * nothing, and then hands the work to the screen or window object. Rectangles from callers are
 * copied and normalised before use, and a failed normalisation ends the call. The grid size must
 * be set before screens are added, since each screen takes its row and column spans from it at
 * that moment. Resizing the wall makes the screens recompute their geometry from their relative
 * rectangles.
 */
#include "TV-Matrix/wallview/VogTVWallDisplayWnd.h"

#include "CommonModule/LocalConfig.h"
#include "TV-Matrix/wallview/VogTVWallDisplayScreen.h"
#include "TV-Matrix/wallview/VogTVWallDisplayVideo.h"
#include "TV-Matrix/wallview/VogTVWallDisplayWindow.h"
#include "TV-Matrix/wallview/VogTVWallDisplayWndPrivate.h"
#include "TV-Matrix/wallview/WallDisplayGeometry.h"
#include "TV-Matrix/wallview/WallViewGeometry.h"
#include "vbl/DPrintLog.h"

#include <QFile>
#include <QPainter>
#include <QWheelEvent>

namespace UICommonMdl {

VogTVWallDisplayWnd::VogTVWallDisplayWnd(QWidget *parent)
    : QWidget(parent)
    , d(new VogTVWallDisplayWndPrivate(this))
{
    setAcceptDrops(true);
    // The path is relative to the working directory and depends on the skin configured when the
    // widget is built.
    QFile sheet(
        QStringLiteral("%1/%2").arg(QStringLiteral("./Skin/%1/TV-Matrix").arg(LocalConfig::Instance()->GetSkinPath()),
            QStringLiteral("VogTVWallDisplayWnd.css")));
    // A missing or unreadable sheet is passed over silently, and the widget keeps the style it
    // inherits.
    if (sheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

VogTVWallDisplayWnd::~VogTVWallDisplayWnd()
{
    // Screens first, while the private part their signals reach still exists.
    qDeleteAll(d->screens);
    // The private part is still there after this, so its list must not keep pointers to deleted
    // screens.
    d->screens.clear();
}

// With first = 0 both counts must be above zero, because the loops then divide by them; with first
// = 1 a count of zero just draws no lines.
void VogTVWallDisplayWnd::PaintGrid(QPainter &painter, int width, int height, int rows, int cols, int first)
{
    QPen pen(QColor(255, 255, 255, 50), 1, Qt::CustomDashLine, Qt::SquareCap, Qt::BevelJoin);
    // Dash and gap lengths are in units of the pen width, here one pixel.
    pen.setDashPattern({ 5, 10, 5, 10, 5, 10 });
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (int i = first; i <= rows; ++i) {
        // Multiplying before dividing spreads the rounding: height 100 with 3 rows gives 33, 66
        // and 100. The last line lies one pixel past an area of that height and is clipped there.
        const int y = i * height / rows;
        painter.drawLine(0, y, width, y);
    }
    for (int j = first; j <= cols; ++j) {
        const int x = j * width / cols;
        painter.drawLine(x, 0, x, height);
    }
}

VogTVWallDisplayScreen *VogTVWallDisplayWnd::Screen(int iScreen) const { return d->Screen(iScreen); }

VogTVWallDisplayWindow *VogTVWallDisplayWnd::Window(int iScreen, int iWindow) const
{
    return d->Window(iScreen, iWindow);
}

// Screens already added keep the spans they were built with; only the painted grid follows at
// once.
void VogTVWallDisplayWnd::SetRowCol(int iRows, int iCols)
{
    m_rows = iRows;
    m_cols = iCols;
    update();
}

// Read when a window is opened, so windows already open do not change.
void VogTVWallDisplayWnd::SetShowNum(bool bShow) { d->showNumber = bShow; }

int VogTVWallDisplayWnd::AddScreen(const VogGUI::StructScaleRect &struScale)
{
    return AddScreen(struScale, QIcon(), QString(), QVariant());
}

// Returns the new screen's index, or -1 when the grid is unset or the rectangle is refused. The
// icon and title are accepted but ignored.
int VogTVWallDisplayWnd::AddScreen(
    const VogGUI::StructScaleRect &struScale, const QIcon &icon, const QString &strTitle, const QVariant &data)
{
    Q_UNUSED(icon)
    Q_UNUSED(strTitle)
    if (m_rows <= 0 || m_cols <= 0) {
        VBL_WARNING("---VogGUI--- VogTVWallDisplayWnd::AddScreen: iRows = %d, iCols = %d", m_rows, m_cols);
        return -1;
    }
    // NormalizeScaleRect works on its argument, so the caller's rectangle is copied first.
    VogGUI::StructScaleRect rect = struScale;
    if (!NormalizeScaleRect(rect))
        return -1;
    // Rows go with top and bottom, columns with left and right. The resulting spans are what a
    // window's self-adaption works from later.
    auto *screen = new VogTVWallDisplayScreen(
        this, rect, ScreenSpan(m_rows, rect.dTop, rect.dBottom), ScreenSpan(m_cols, rect.dLeft, rect.dRight));
    screen->SetData(data);
    // With this policy Qt emits customContextMenuRequested instead of calling the widget's own
    // context menu handler.
    screen->setContextMenuPolicy(Qt::CustomContextMenu);
    d->Connect(screen);
    d->screens << screen;
    screen->UpdateGeometry();
    screen->show();
    // The screen was appended last, so its index is the count less one.
    return d->screens.size() - 1;
}

bool VogTVWallDisplayWnd::RemoveAllScreens()
{
    // The list is emptied before anything is deleted, so code that runs during the deletion finds
    // no screens instead of half-destroyed ones.
    const QList<VogTVWallDisplayScreen *> screens = d->screens;
    d->screens.clear();
    d->selectedScreen = -1;
    qDeleteAll(screens);
    return true;
}

int VogTVWallDisplayWnd::GetScreenCount() const { return d->screens.size(); }

// On failure the caller's rectangle is left untouched.
bool VogTVWallDisplayWnd::GetScreenRect(int iScreen, VogGUI::StructScaleRect &struScale) const
{
    VogTVWallDisplayScreen *screen = d->Screen(iScreen);
    if (!screen)
        return false;
    struScale = screen->Rect();
    return true;
}

// The result says only whether the screen exists.
bool VogTVWallDisplayWnd::SetScreenTitle(int iScreen, const QString &strTitle)
{
    Q_UNUSED(strTitle) // screens of this view carry no title
    return d->Screen(iScreen) != nullptr;
}

bool VogTVWallDisplayWnd::SetScreenText(int iScreen, const QString &strText)
{
    Q_UNUSED(strText) // nor a text
    return d->Screen(iScreen) != nullptr;
}

void VogTVWallDisplayWnd::SetScreenData(int iScreen, const QVariant &data)
{
    if (VogTVWallDisplayScreen *screen = d->Screen(iScreen))
        screen->SetData(data);
}

QVariant VogTVWallDisplayWnd::GetScreenData(int iScreen) const
{
    VogTVWallDisplayScreen *screen = d->Screen(iScreen);
    return screen ? screen->Data() : QVariant();
}

// Selection is exclusive: choosing one screen clears the others. An unknown index, -1 included,
// leaves the present selection alone, so this call cannot clear it.
void VogTVWallDisplayWnd::SelectScreen(int iScreen)
{
    if (!d->Screen(iScreen))
        return;
    for (int i = 0; i < d->screens.size(); ++i)
        d->screens[i]->SetSelected(i == iScreen);
    d->selectedScreen = iScreen;
}

int VogTVWallDisplayWnd::GetSelectedScreen() const
{
    // Answers from the screens' own flags, not from the stored index, and gives the first one
    // selected.
    for (int i = 0; i < d->screens.size(); ++i) {
        if (d->screens[i]->IsSelected())
            return i;
    }
    return -1;
}

bool VogTVWallDisplayWnd::SetScreenOSD(int iScreen, const QList<WallScreenOsdItem> &items)
{
    VogTVWallDisplayScreen *screen = d->Screen(iScreen);
    if (!screen)
        return false;
    screen->SetOsdItems(items);
    return true;
}

bool VogTVWallDisplayWnd::SetScreenColor(int iScreen, const QColor &color, bool bShow)
{
    VogTVWallDisplayScreen *screen = d->Screen(iScreen);
    if (!screen)
        return false;
    screen->SetOsdMode(color, bShow);
    return true;
}

bool VogTVWallDisplayWnd::SetScreenPicture(int iScreen, const QByteArray &picturePath, bool bShow)
{
    Q_UNUSED(picturePath) // this view shows no screen pictures
    Q_UNUSED(bShow)
    return d->Screen(iScreen) != nullptr;
}

void VogTVWallDisplayWnd::SetSelectedScreenMark(bool bMark) { Q_UNUSED(bMark) }

void VogTVWallDisplayWnd::SetScreensMark(bool bMark)
{
    // One mark applies to the whole wall; screens added later do not get it from here.
    for (VogTVWallDisplayScreen *screen : qAsConst(d->screens))
        screen->SetNoGap(bMark);
}

// Gives the index from AddWindow, or -1 for an unknown screen or a refused rectangle.
int VogTVWallDisplayWnd::OpenWindow(int iScreen, const VogGUI::StructScaleRect &struScale, const QVariant &data)
{
    VogTVWallDisplayScreen *screen = d->Screen(iScreen);
    VogGUI::StructScaleRect rect = struScale;
    if (!screen || !NormalizeScaleRect(rect))
        return -1;
    return screen->AddWindow(rect, data, d->showNumber);
}

bool VogTVWallDisplayWnd::CloseWindow(int iScreen, int iWindow)
{
    VogTVWallDisplayScreen *screen = d->Screen(iScreen);
    return screen && screen->RemoveWindow(iWindow);
}

void VogTVWallDisplayWnd::CloseScreenWindows(int iScreen)
{
    VogTVWallDisplayScreen *screen = d->Screen(iScreen);
    if (!screen)
        return;
    // Goes from the last window down, because removing one shifts the indices after it. Counting
    // up through three windows would remove 0, then take the former 2 at index 1 and leave the
    // former 1 open.
    for (int i = screen->WindowCount() - 1; i >= 0; --i)
        screen->RemoveWindow(i);
}

void VogTVWallDisplayWnd::CloseAllWindows()
{
    for (int i = 0; i < d->screens.size(); ++i)
        CloseScreenWindows(i);
}

bool VogTVWallDisplayWnd::SetWindowRect(int iScreen, int iWindow, const VogGUI::StructScaleRect &struScale)
{
    VogTVWallDisplayWindow *window = d->Window(iScreen, iWindow);
    VogGUI::StructScaleRect rect = struScale;
    if (!window || !NormalizeScaleRect(rect))
        return false;
    // Clears the maximised and fitted states along with the move. If the rectangle matches the
    // current one within the window's tolerance, SetRect changes nothing, states included, and the
    // result is still true.
    window->SetRect(rect, false, false);
    return true;
}

bool VogTVWallDisplayWnd::GetWindowRect(int iScreen, int iWindow, VogGUI::StructScaleRect &struScale) const
{
    VogTVWallDisplayWindow *window = d->Window(iScreen, iWindow);
    if (!window)
        return false;
    struScale = window->Rect();
    return true;
}

double VogTVWallDisplayWnd::GetPrecision() const { return kDisplayPrecision; }

namespace {

// A null screen gives an empty list, since the loop condition tests it before the first step.
QList<int> WindowsBySelection(const VogTVWallDisplayScreen *screen, bool selected)
{
    QList<int> indices;
    for (int i = 0; screen && i < screen->WindowCount(); ++i) {
        if (screen->Window(i)->IsSelected() == selected)
            indices << i;
    }
    return indices;
}

} // namespace

QList<int> VogTVWallDisplayWnd::GetSelectedWindows() const
{
    // Without a selected screen the index is -1, the lookup gives null and the list is empty.
    // Windows selected on other screens are not reported.
    return WindowsBySelection(d->Screen(GetSelectedScreen()), true);
}

QList<int> VogTVWallDisplayWnd::GetUnselectedWindows() const
{
    return WindowsBySelection(d->Screen(GetSelectedScreen()), false);
}

QList<int> VogTVWallDisplayWnd::GetWindows(int iScreen) const
{
    QList<int> indices;
    // Indices run without gaps from 0, so the count alone is enough; an unknown screen counts as
    // 0.
    for (int i = 0; i < GetWindowCount(iScreen); ++i)
        indices << i;
    return indices;
}

int VogTVWallDisplayWnd::GetWindowCount(int iScreen) const
{
    VogTVWallDisplayScreen *screen = d->Screen(iScreen);
    return screen ? screen->WindowCount() : 0;
}

void VogTVWallDisplayWnd::SelectWindow(int iScreen, int iWindow, bool bFlag)
{
    VogTVWallDisplayScreen *screen = d->Screen(iScreen);
    if (!screen)
        return;
    // Deselecting acts on the whole screen: iWindow is ignored, and no signal is emitted here.
    if (!bFlag) {
        screen->DeselectWindows(false);
        return;
    }
    VogTVWallDisplayWindow *window = screen->Window(iWindow);
    if (!window)
        return;
    // Exactly one window stays selected. The signal follows even if it was selected before.
    for (int i = 0; i < screen->WindowCount(); ++i)
        screen->Window(i)->SetSelected(i == iWindow);
    emit SignalWindowSelectedChanged(iScreen);
}

// Stores the window's new order value and, with bFlag, renumbers its screen's windows and restacks
// them to match. The result is false only when the window is not found.
bool VogTVWallDisplayWnd::SetWindowZOrder(int iScreen, int iWindow, int iZOrder, bool bFlag)
{
    VogTVWallDisplayScreen *screen = d->Screen(iScreen);
    VogTVWallDisplayWindow *window = d->Window(iScreen, iWindow);
    if (!screen || !window)
        return false;
    // Read before the new value replaces it, because the reordering needs both.
    const int oldZ = window->ZOrder();
    window->SetZOrder(iZOrder);
    // A lone window has no neighbours to renumber, so it is raised whatever bFlag says.
    if (screen->WindowCount() == 1) {
        window->raise();
        return true;
    }
    // Only the number is stored; the visible stacking stays as it is until a call with bFlag set.
    if (!bFlag)
        return true;
    QList<int> zValues;
    for (int i = 0; i < screen->WindowCount(); ++i)
        zValues << screen->Window(i)->ZOrder();
    // The list already holds the new value at iWindow; the old value is passed separately.
    ReorderZValues(zValues, iWindow, oldZ, iZOrder);
    for (int i = 0; i < screen->WindowCount(); ++i)
        screen->Window(i)->SetZOrder(zValues[i]);
    // Window indices from lowest to highest. For 2, 0, 3, 1 window 1 is raised, 3 goes under 1 and
    // 0 under 3. Window 2 needs no call, as the others are then above it. With two windows the
    // raise alone is enough.
    const QList<int> order = StackingOrder(zValues);
    screen->Window(order.last())->raise();
    // From the second-highest down, each goes directly under the one above it.
    for (int k = order.size() - 2; k >= 1; --k)
        screen->Window(order[k])->stackUnder(screen->Window(order[k + 1]));
    return true;
}

int VogTVWallDisplayWnd::GetWindowZOrder(int iScreen, int iWindow) const
{
    VogTVWallDisplayWindow *window = d->Window(iScreen, iWindow);
    // Here -1 stands for no such window.
    return window ? window->ZOrder() : -1;
}

int VogTVWallDisplayWnd::GetTopZOrder(int iScreen) const
{
    VogTVWallDisplayScreen *screen = d->Screen(iScreen);
    // An unknown screen gives 1, whereas an existing screen without windows gives 0. Negative
    // values never pull the result below 0.
    if (!screen)
        return 1;
    int top = 0;
    for (int i = 0; i < screen->WindowCount(); ++i)
        top = qMax(top, screen->Window(i)->ZOrder());
    return top;
}

void VogTVWallDisplayWnd::SetWindowAudio(int iScreen, int iWindow, bool bOpen)
{
    if (VogTVWallDisplayWindow *window = d->Window(iScreen, iWindow))
        window->SetVolumeState(bOpen);
}

bool VogTVWallDisplayWnd::GetWindowAudio(int iScreen, int iWindow) const
{
    VogTVWallDisplayWindow *window = d->Window(iScreen, iWindow);
    return window && window->VolumeState();
}

void VogTVWallDisplayWnd::SetWindowText(int iScreen, int iWindow, const QString &strText)
{
    if (VogTVWallDisplayWindow *window = d->Window(iScreen, iWindow))
        window->SetText(strText);
}

// The mode is stored first and is kept for any value; entering mode 1 also drops the window
// selection on the selected screen.
void VogTVWallDisplayWnd::SetOperateMode(int iMode)
{
    d->operateMode = iMode;
    if (iMode != 1)
        return;
    const int selected = GetSelectedScreen();
    if (VogTVWallDisplayScreen *screen = d->Screen(selected)) {
        // Listeners are told only when DeselectWindows returns true.
        if (screen->DeselectWindows(false))
            emit SignalWindowSelectedChanged(selected);
    }
}

int VogTVWallDisplayWnd::GetOperateMode() const { return d->operateMode; }

// The area starts with its updates off, so Qt paints nothing in it until SetWindowVideoUpdates
// turns them on.
VogTVWallDisplayVideo *VogTVWallDisplayWnd::CreateWindowVideo(int iScreen, int iWindow)
{
    VogTVWallDisplayWindow *window = d->Window(iScreen, iWindow);
    return window ? window->CreateVideo() : nullptr;
}

void VogTVWallDisplayWnd::DestroyWindowVideo(int iScreen, int iWindow)
{
    if (VogTVWallDisplayWindow *window = d->Window(iScreen, iWindow))
        window->DestroyVideo();
}

void VogTVWallDisplayWnd::SetWindowVideoUpdates(int iScreen, int iWindow, bool bUpdates)
{
    VogTVWallDisplayWindow *window = d->Window(iScreen, iWindow);
    // Does not create a video area: without one the call has no effect.
    if (window && window->Video())
        window->Video()->setUpdatesEnabled(bUpdates);
}

void VogTVWallDisplayWnd::SetWindowVideoText(int iScreen, int iWindow, const QString &strText)
{
    VogTVWallDisplayWindow *window = d->Window(iScreen, iWindow);
    // This text belongs to the video area and is separate from the one SetWindowText sets, which
    // shows only while there is no video area.
    if (window && window->Video())
        window->Video()->SetText(strText);
}

void VogTVWallDisplayWnd::SetWindowData(int iScreen, int iWindow, const QVariant &data)
{
    if (VogTVWallDisplayWindow *window = d->Window(iScreen, iWindow))
        window->SetData(data);
}

QVariant VogTVWallDisplayWnd::GetWindowData(int iScreen, int iWindow) const
{
    VogTVWallDisplayWindow *window = d->Window(iScreen, iWindow);
    return window ? window->Data() : QVariant();
}

// Needed after panning, for instance: the areas keep their place within their parents, so they
// receive no move event of their own.
void VogTVWallDisplayWnd::PlaceVideoAreas()
{
    for (VogTVWallDisplayScreen *screen : qAsConst(d->screens))
        screen->PlaceVideoAreas();
}

void VogTVWallDisplayWnd::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), QColor(33, 34, 37));
    // Guards the divisions in PaintGrid and skips the grid until SetRowCol is called. Starting at
    // 1 leaves out the lines along the top and left edges.
    if (m_rows > 0 && m_cols > 0)
        PaintGrid(painter, width(), height(), m_rows, m_cols, 1);
}

void VogTVWallDisplayWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Screen rectangles are relative to the wall, so their pixel places must be worked out again
    // for the new size.
    for (VogTVWallDisplayScreen *screen : qAsConst(d->screens))
        screen->UpdateGeometry();
}

// Public so that wheel steps received by another widget can be reported the same way; the point
// must already be in wall coordinates.
void VogTVWallDisplayWnd::WheelOver(int delta, const QPoint &at) { emit SignalWheelEvent(delta, at); }

void VogTVWallDisplayWnd::wheelEvent(QWheelEvent *event)
{
    // Accepting keeps the step from travelling on to the parent, which would otherwise receive it
    // as well.
    event->accept();
    // Qt gives the angle in eighths of a degree, so a usual mouse notch of 15 degrees arrives as
    // 120, or -120 the other way.
    WheelOver(event->angleDelta().y(), event->position().toPoint());
}

} // namespace UICommonMdl
