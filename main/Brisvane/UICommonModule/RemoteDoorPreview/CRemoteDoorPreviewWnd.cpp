/*
 * Shows one door station's live picture in a page panel by driving a VideoManager made for each
 * picture. Page calls arrive through the router: an open call closes the old picture, builds a new
 * view, opens the stream in it and shows the panel, and a close call deletes the view and hides
 * the panel. The media library has to be stored before a picture opens, because OpenVideo hands it
 * to the view. Between pictures the view pointer is null, so methods that use the view check it
 * first.
 */
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"

#include "CommonModule/LoginSession.h"
#include "CommonModule/SkinStyleSheet.h"
#include "UICommonModule/RemoteDoorPreview/QRemoteDoorPlayBar.h"
#include "VideoWnd/VideoManager.h"
#include "vbl/DPrintLog.h"

#include <QHBoxLayout>

namespace {
constexpr int kBarHeight = 40;
} // namespace

CRemoteDoorPreviewWnd::CRemoteDoorPreviewWnd(QWidget *parent, CBrowser *page)
    : QWidget(parent)
    , m_pBrowser(page)
{
    resize(400, 300);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pRoot = new QWidget(this);
    m_pRoot->setObjectName("wgdRoot");
    layout->addWidget(m_pRoot);

    // The object name is also the name the style sheet is read under, so renaming the panel
    // changes which sheet is looked up.
    setObjectName("RemoteDoorPreview/CRemoteDoorPreviewWnd");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
    hide();
}

// Ends playback explicitly while the panel is still whole, before QWidget's destructor deletes the
// child widgets.
CRemoteDoorPreviewWnd::~CRemoteDoorPreviewWnd() { ClosePreview(); }

void CRemoteDoorPreviewWnd::SetMediaLibrary(Fluxar::IFluxar *library, QWebDlg *messageDlg)
{
    if (!library || !messageDlg)
        return;
    m_pFluxar = library;
    m_pMessageDlg = messageDlg;
}

void CRemoteDoorPreviewWnd::SetUserName(const QString &token, const QString &zylToken)
{
    m_strToken = token;
    m_strZylToken = zylToken;
}

// Works as a toggle: if a view exists it is closed and deleted and no new one is made. A caller
// that wants a fresh view must therefore call ClosePreview first.
void CRemoteDoorPreviewWnd::ResetVideoManager()
{
    if (m_pVideoManager) {
        m_pVideoManager->CloseAllVideo(QString());
        delete m_pVideoManager;
        m_pVideoManager = nullptr;
        return;
    }
    m_pVideoManager = new VideoManager(m_pRoot, nullptr, 0);
    auto *doorBar = new QRemoteDoorPlayBar(m_pVideoManager);
    m_pVideoManager->SetRemoteDoorMode(doorBar);
    connect(m_pVideoManager, &VideoManager::sgnRemoteDoorAudioState, doorBar, &QRemoteDoorPlayBar::SetAudioState);
    connect(m_pVideoManager, &VideoManager::sgnRemoteDoorStreamText, doorBar, &QRemoteDoorPlayBar::SetStreamText);
    connect(m_pVideoManager, &VideoManager::sgnRemoteDoorButtonsEnabled, doorBar,
        &QRemoteDoorPlayBar::SetButtonsEnabled);
    m_pVideoManager->SetSplit(1, true);
    // The view's parent m_pRoot has no layout, so the view does not follow the panel by itself;
    // its size is set here and again in resizeEvent.
    m_pVideoManager->resize(size());
    m_pVideoManager->SetPlaybarVisible(true);
    m_pVideoManager->CreatePlayWnds(1, false);
    // Both connections join a signal to a signal: the panel's size change is passed down to the
    // view, and the view's request to close leaves through the panel for its owner to handle.
    connect(this, &CRemoteDoorPreviewWnd::sgnSizeChange, m_pVideoManager, &VideoManager::sgnSizeChange);
    connect(m_pVideoManager, &VideoManager::sgnCloseRemoteDoorPreview, this,
        &CRemoteDoorPreviewWnd::sgnCloseRemoteDoorPreview);
}

void CRemoteDoorPreviewWnd::OpenVideo(const QJsonObject &params)
{
    if (!m_pVideoManager)
        return;
    const QString deviceId = PageCall::TextOf(params, "deviceID");
    const int channelId = PageCall::IntOf(params, "channelID");
    VBL_PROGRESS("strDeviceId = %s,iChannelId=%d.\n", deviceId.toUtf8().constData(), channelId);
    m_pVideoManager->SetMediaLibrary(m_pFluxar, 0);
    // The token is read from the login session at each opening; the one stored by SetUserName is
    // not used here.
    const QString zylToken = LoginSession::Instance()->GetZylToken();
    // The pane's record is read, changed and written back whole, so that fields not set here keep
    // their values.
    PlayWndInfo info = m_pVideoManager->GetPlayWndInfo(0);
    info.channelName = PageCall::TextOf(params, "channelName");
    info.deviceName = PageCall::TextOf(params, "devName");
    info.token = zylToken;
    m_pVideoManager->SetPlayWndInfo(0, info);
    // A door station's camera stands upright.
    m_pVideoManager->SetAspect916();
    const int result = m_pVideoManager->OpenVideo(0, zylToken, deviceId, channelId, 1, QString());
    // A failed opening is only logged: the pane is still laid out, and the page call that led here
    // still shows the panel.
    if (result != 0)
        VBL_PROGRESS("OpenPreview Failed,Ret=%d ChannelId=%d", result, channelId);
    m_pVideoManager->LayoutPlayWnds(m_pVideoManager->GetVideoAreaRect(true), -1);
}

void CRemoteDoorPreviewWnd::ClosePicture()
{
    ClosePreview();
    hide();
}

void CRemoteDoorPreviewWnd::SetMask(int id, bool async, const QJsonObject &params)
{
    if (m_pVideoManager)
        m_pVideoManager->RPCCallHandler(QStringLiteral("SetMask"), id, async, params);
    else
        VBL_PROGRESS("SetMask of the door preview: no picture is open");
}

// Playback is ended before the view is deleted. Clearing the pointer makes a second call harmless,
// such as the destructor's after ClosePicture, and lets ResetVideoManager build a new view.
void CRemoteDoorPreviewWnd::ClosePreview()
{
    if (!m_pVideoManager)
        return;
    m_pVideoManager->DestroyAllVideoPlay();
    delete m_pVideoManager;
    m_pVideoManager = nullptr;
}

void CRemoteDoorPreviewWnd::CloseSound()
{
    if (m_pVideoManager)
        m_pVideoManager->CloseActiveAudio();
}

void CRemoteDoorPreviewWnd::SetWindowActive(bool active)
{
    if (m_pVideoManager)
        m_pVideoManager->ShowPaneOverlay(active);
}

void CRemoteDoorPreviewWnd::CloseVideoByOthers(const QString &deviceId, int channel)
{
    if (m_pVideoManager)
        m_pVideoManager->OnDeviceDisconnected(deviceId, channel);
}

// With the bar, a 400 by 300 panel first loses 40 pixels of height, leaving 260. The margins then
// take 1 pixel at the left, top and right and 2 at the bottom, which gives a rectangle at 1, 1
// that is 398 wide and 257 high.
QRectF CRemoteDoorPreviewWnd::GetVideoAreaRect(bool withBar)
{
    QRect area = rect();
    if (withBar)
        area.setHeight(area.height() - kBarHeight);
    return QRectF(area.adjusted(1, 1, -1, -2));
}

void CRemoteDoorPreviewWnd::UpdateLayout(bool withBar) { Q_UNUSED(withBar); }

void CRemoteDoorPreviewWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_pVideoManager) {
        m_pVideoManager->resize(size());
        m_pVideoManager->show();
        UpdateLayout(false);
    }
}

// The arguments are edges, not a size: left 10, top 20, right 410 and bottom 320 put a 400 by 300
// panel at 250, 80.
void CRemoteDoorPreviewWnd::PlaceOnPage(int left, int top, int right, int bottom)
{
    // Page coordinates start beside the 240-pixel menu and below the 60-pixel title bar.
    setGeometry(left + 240, top + 60, right - left, bottom - top);
}

// The handlers keep a reference to the slot, so it must live as long as the router can call them.
// The panel itself is fetched from the slot on each call, not when the handlers are registered.
void CRemoteDoorPreviewWnd::RegisterPageCalls(PageRouter &router, ModuleSlot<CRemoteDoorPreviewWnd> &slot)
{
    router.Add(QStringLiteral("SetRemoteDoorPreviewHeight"), [&slot](const PageCall::Call &call) {
        const QJsonObject params = call.params.toObject();
        const int top = PageCall::CoordinateOf(params, "top");
        const int left = PageCall::CoordinateOf(params, "left");
        const int bottom = PageCall::CoordinateOf(params, "bottom");
        const int right = PageCall::CoordinateOf(params, "right");
        VBL_PROGRESS("nTop=%d, nLeft=%d, nBottom=%d, nRight=%d", top, left, bottom, right);
        slot.Get()->PlaceOnPage(left, top, right, bottom);
    });
    router.Add(QStringLiteral("OpenVideo"), PageModule::DoorStation, [&slot](const PageCall::Call &call) {
        CRemoteDoorPreviewWnd *preview = slot.Get();
        // ClosePreview has to come before ResetVideoManager, which would otherwise delete the old
        // view and stop there, leaving OpenVideo without a view. The panel stays hidden until the
        // new picture has been set up.
        preview->ClosePreview();
        preview->hide();
        preview->ResetVideoManager();
        preview->OpenVideo(PageCall::ParamsWithoutModule(call));
        preview->show();
    });
    router.Add(QStringLiteral("CloseVideo"), PageModule::DoorStation,
        [&slot](const PageCall::Call &) { slot.Get()->ClosePicture(); });
    router.Add(QStringLiteral("SetMask"), PageModule::DoorStation, [&slot](const PageCall::Call &call) {
        slot.Get()->SetMask(call.id, call.async, PageCall::ParamsWithoutModule(call));
    });
    VideoManager::RegisterDisconnectCall(
        router, PageModule::DoorStation, [&slot](const QString &deviceId, int channel) {
            // A disconnect concerns only a panel that exists, so the result of Find is tested for
            // null before use.
            if (CRemoteDoorPreviewWnd *preview = slot.Find())
                preview->CloseVideoByOthers(deviceId, channel);
        });
}
