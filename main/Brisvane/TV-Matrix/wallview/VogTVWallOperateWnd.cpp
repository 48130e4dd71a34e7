#include "TV-Matrix/wallview/VogTVWallOperateWnd.h"

#include "TV-Matrix/wallview/VogTVWallNormalWnd.h"
#include "TV-Matrix/wallview/VogTVWallOperateWndPrivate.h"
#include "UICommonModule/SkinFiles.h"

#include <QResizeEvent>

namespace UICommonMdl {

namespace {

// The result of 'call' on the view of mode 0, or the operation's default without one.
template <typename Result, typename Call> Result OnView(VogTVWallNormalWnd *view, Result fallback, Call call)
{
    return view ? call(view) : fallback;
}

} // namespace

VogTVWallOperateWnd::VogTVWallOperateWnd(QWidget *parent)
    : QWidget(parent)
    , d(new VogTVWallOperateWndPrivate(this))
{
    qRegisterMetaType<VogGUI::StructScaleRect>();
    LoadStyleSheet(this, QStringLiteral("TV-Matrix/TVWallOperateWnd"));
}

VogTVWallOperateWnd::~VogTVWallOperateWnd() = default;

void VogTVWallOperateWnd::SetViewMode(int iMode)
{
    d->viewMode = iMode;
    if (iMode == 1) {
        // Switching modes discards the other view with every screen and window on it.
        delete d->normalView.data();
        return;
    }
    if (iMode != 0 || d->normalView)
        return;
    auto *view = new VogTVWallNormalWnd(this);
    d->normalView = view;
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
    if (isVisible())
        view->show();
}

int VogTVWallOperateWnd::GetViewMode() const { return d->viewMode; }

VogTVWallNormalWnd *VogTVWallOperateWnd::NormalView() const { return d->NormalView(); }

void VogTVWallOperateWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->setGeometry(0, 0, width(), height());
}

void VogTVWallOperateWnd::SetRowCol(int iRows, int iCols)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SetRowCol(iRows, iCols);
}

int VogTVWallOperateWnd::GetRows() const
{
    return OnView(d->NormalView(), 0, [](VogTVWallNormalWnd *view) { return view->GetRows(); });
}

int VogTVWallOperateWnd::GetCols() const
{
    return OnView(d->NormalView(), 0, [](VogTVWallNormalWnd *view) { return view->GetCols(); });
}

QRect VogTVWallOperateWnd::GetViewRect() const
{
    return OnView(d->NormalView(), QRect(), [](VogTVWallNormalWnd *view) { return view->rect(); });
}

void VogTVWallOperateWnd::SetShowNum(bool bShow)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SetShowNum(bShow);
}

int VogTVWallOperateWnd::AddScreen(const VogGUI::StructScaleRect &struScale)
{
    return AddScreen(struScale, QIcon(), QString(), -1, QVariant());
}

int VogTVWallOperateWnd::AddScreen(const VogGUI::StructScaleRect &struScale, const QIcon &icon, const QString &strTitle,
    int iScreenNum, const QVariant &data)
{
    return OnView(d->NormalView(), -1,
        [&](VogTVWallNormalWnd *view) { return view->AddScreen(struScale, icon, strTitle, iScreenNum, data); });
}

bool VogTVWallOperateWnd::RemoveAllScreens()
{
    return OnView(d->NormalView(), false, [](VogTVWallNormalWnd *view) { return view->RemoveAllScreens(); });
}

int VogTVWallOperateWnd::GetScreenCount() const
{
    return OnView(d->NormalView(), 0, [](VogTVWallNormalWnd *view) { return view->GetScreenCount(); });
}

QList<int> VogTVWallOperateWnd::GetScreenIDs() const
{
    return OnView(d->NormalView(), QList<int>(), [](VogTVWallNormalWnd *view) { return view->GetScreenIDs(); });
}

int VogTVWallOperateWnd::GetScreenIndex(int iScreenNum) const
{
    return OnView(d->NormalView(), 0, [&](VogTVWallNormalWnd *view) { return view->GetScreenIndex(iScreenNum); });
}

void VogTVWallOperateWnd::SetScreenData(int iScreen, const QVariant &data)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SetScreenData(iScreen, data);
}

QVariant VogTVWallOperateWnd::GetScreenData(int iScreen) const
{
    return OnView(d->NormalView(), QVariant(), [&](VogTVWallNormalWnd *view) { return view->GetScreenData(iScreen); });
}

bool VogTVWallOperateWnd::GetScreenRect(int iScreen, VogGUI::StructScaleRect &struScale) const
{
    return OnView(
        d->NormalView(), false, [&](VogTVWallNormalWnd *view) { return view->GetScreenRect(iScreen, struScale); });
}

bool VogTVWallOperateWnd::SetScreenTitle(int iScreen, const QString &strTitle)
{
    return OnView(
        d->NormalView(), false, [&](VogTVWallNormalWnd *view) { return view->SetScreenTitle(iScreen, strTitle); });
}

bool VogTVWallOperateWnd::SetScreenText(int iScreen, const QString &strText)
{
    return OnView(
        d->NormalView(), false, [&](VogTVWallNormalWnd *view) { return view->SetScreenText(iScreen, strText); });
}

void VogTVWallOperateWnd::SelectScreen(int iScreen)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SelectScreen(iScreen);
}

int VogTVWallOperateWnd::GetSelectedScreen() const
{
    return OnView(d->NormalView(), -1, [](VogTVWallNormalWnd *view) { return view->GetSelectedScreen(); });
}

void VogTVWallOperateWnd::SetScreenOperable(int iScreen, bool bOperable)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SetScreenOperable(iScreen, bOperable);
}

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
    return OnView(
        d->NormalView(), -1, [&](VogTVWallNormalWnd *view) { return view->OpenWindow(iScreen, struScale, data); });
}

bool VogTVWallOperateWnd::CloseWindow(int iScreen, int iWindow)
{
    return OnView(
        d->NormalView(), false, [&](VogTVWallNormalWnd *view) { return view->CloseWindow(iScreen, iWindow); });
}

void VogTVWallOperateWnd::CloseScreenWindows(int iScreen)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->CloseScreenWindows(iScreen);
}

void VogTVWallOperateWnd::CloseAllWindows()
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->CloseAllWindows();
}

void VogTVWallOperateWnd::SelectWindow(int iScreen, int iWindow, bool bFlag)
{
    Q_UNUSED(bFlag) // the graphics view always selects exactly that window
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SelectWindow(iScreen, iWindow);
}

int VogTVWallOperateWnd::GetWindowCount(int iScreen) const
{
    return OnView(d->NormalView(), 0, [&](VogTVWallNormalWnd *view) { return view->GetWindowCount(iScreen); });
}

QList<int> VogTVWallOperateWnd::GetSelectedWindows() const
{
    return OnView(d->NormalView(), QList<int>(), [](VogTVWallNormalWnd *view) { return view->GetSelectedWindows(); });
}

QList<int> VogTVWallOperateWnd::GetUnselectedWindows() const
{
    return OnView(d->NormalView(), QList<int>(), [](VogTVWallNormalWnd *view) { return view->GetUnselectedWindows(); });
}

QList<int> VogTVWallOperateWnd::GetWindows(int iScreen) const
{
    return OnView(d->NormalView(), QList<int>(), [&](VogTVWallNormalWnd *view) { return view->GetWindows(iScreen); });
}

void VogTVWallOperateWnd::SetWindowData(int iScreen, int iWindow, const QVariant &data)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SetWindowData(iScreen, iWindow, data);
}

QVariant VogTVWallOperateWnd::GetWindowData(int iScreen, int iWindow) const
{
    return OnView(
        d->NormalView(), QVariant(), [&](VogTVWallNormalWnd *view) { return view->GetWindowData(iScreen, iWindow); });
}

QList<QVariant> VogTVWallOperateWnd::GetWindowDataList(int iScreen) const
{
    return OnView(
        d->NormalView(), QList<QVariant>(), [&](VogTVWallNormalWnd *view) { return view->GetWindowDataList(iScreen); });
}

double VogTVWallOperateWnd::GetPrecision() const
{
    return OnView(d->NormalView(), 0.0, [](VogTVWallNormalWnd *view) { return view->GetPrecision(); });
}

bool VogTVWallOperateWnd::SetWindowRect(int iScreen, int iWindow, const VogGUI::StructScaleRect &struScale)
{
    return OnView(d->NormalView(), false,
        [&](VogTVWallNormalWnd *view) { return view->SetWindowRect(iScreen, iWindow, struScale); });
}

bool VogTVWallOperateWnd::GetWindowRect(int iScreen, int iWindow, VogGUI::StructScaleRect &struScale) const
{
    return OnView(d->NormalView(), false,
        [&](VogTVWallNormalWnd *view) { return view->GetWindowRect(iScreen, iWindow, struScale); });
}

bool VogTVWallOperateWnd::SetWindowZOrder(int iScreen, int iWindow, int iZOrder, bool bFlag)
{
    Q_UNUSED(bFlag) // stacking values in the graphics view need no second pass
    return OnView(d->NormalView(), false,
        [&](VogTVWallNormalWnd *view) { return view->SetWindowZOrder(iScreen, iWindow, double(iZOrder)); });
}

int VogTVWallOperateWnd::GetWindowZOrder(int iScreen, int iWindow) const
{
    return OnView(
        d->NormalView(), 0, [&](VogTVWallNormalWnd *view) { return int(view->GetWindowZOrder(iScreen, iWindow)); });
}

int VogTVWallOperateWnd::GetTopZOrder(int iScreen) const
{
    return OnView(d->NormalView(), 0, [&](VogTVWallNormalWnd *view) { return int(view->GetTopZOrder(iScreen)); });
}

void VogTVWallOperateWnd::SetWindowText(int iScreen, int iWindow, const QString &strText)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SetWindowText(iScreen, iWindow, strText);
}

void VogTVWallOperateWnd::SetWindowAudio(int iScreen, int iWindow, bool bOpen)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SetWindowAudio(iScreen, iWindow, bOpen);
}

bool VogTVWallOperateWnd::GetWindowAudio(int iScreen, int iWindow) const
{
    return OnView(
        d->NormalView(), false, [&](VogTVWallNormalWnd *view) { return view->GetWindowAudio(iScreen, iWindow); });
}

void VogTVWallOperateWnd::SetOperateMode(int iMode)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SetOperateMode(iMode);
}

int VogTVWallOperateWnd::GetOperateMode() const
{
    return OnView(d->NormalView(), 0, [](VogTVWallNormalWnd *view) { return view->GetOperateMode(); });
}

void VogTVWallOperateWnd::ResetZoom()
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->ResetZoom();
}

void VogTVWallOperateWnd::SetAudioEnabled(bool bEnable)
{
    if (VogTVWallNormalWnd *view = d->NormalView())
        view->SetAudioEnabled(bEnable);
}

void VogTVWallOperateWnd::SetSelectedScreenMark(bool bMark) { Q_UNUSED(bMark) }

int VogTVWallOperateWnd::CreateWindowVideo(int iScreen, int iWindow)
{
    Q_UNUSED(iScreen)
    Q_UNUSED(iWindow)
    return 0;
}

void VogTVWallOperateWnd::DestroyWindowVideo(int iScreen, int iWindow)
{
    Q_UNUSED(iScreen)
    Q_UNUSED(iWindow)
}

void VogTVWallOperateWnd::SetWindowVideoText(int iScreen, int iWindow, const QString &strText)
{
    Q_UNUSED(iScreen)
    Q_UNUSED(iWindow)
    Q_UNUSED(strText)
}

void VogTVWallOperateWnd::SetWindowVideoUpdates(int iScreen, int iWindow, bool bUpdates)
{
    Q_UNUSED(iScreen)
    Q_UNUSED(iWindow)
    Q_UNUSED(bUpdates)
}

bool VogTVWallOperateWnd::SetScreenColor(int iScreen, const QColor &color, bool bShow)
{
    Q_UNUSED(iScreen)
    Q_UNUSED(color)
    Q_UNUSED(bShow)
    return false;
}

bool VogTVWallOperateWnd::SetScreenPicture(int iScreen, const QByteArray &picturePath, bool bShow)
{
    Q_UNUSED(iScreen)
    Q_UNUSED(picturePath)
    Q_UNUSED(bShow)
    return false;
}

void VogTVWallOperateWnd::SetScreensMark(bool bMark) { Q_UNUSED(bMark) }

} // namespace UICommonMdl
