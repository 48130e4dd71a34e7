// A window's right-click menu and the stream types it offers, the windows' audio and the decoder's
// credential flag.

#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"

#include "KeltoLogic/IDevice.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "TV-Matrix/VideoWall/WallScreenId.h"
#include "VogGUI/VogMenu.h"

#include <QAction>
#include <QGraphicsSceneContextMenuEvent>

#include <memory>

namespace {

// What a menu item does, kept on its action.
enum MenuCommand
{
    // Numbering starts at 1 because an action without the property reads back as 0, which
    // ShowWindowMenu lets fall through to its default branch.
    CommandClearSource = 1,
    CommandBottom,
    CommandRealTime,
    CommandPlayBack,
    CommandStream, // the action's stream type in its own property
};

// Keys of dynamic properties: AddCommand writes them and ShowWindowMenu reads them back from the
// chosen action, so both sides must use these constants.
const char *const kCommandProperty = "wallMenuCommand";
const char *const kStreamProperty = "wallMenuStream";

// The action belongs to the menu, so the returned pointer is only for further setup such as
// setEnabled. A stream of -1 marks a command that carries no stream type.
QAction *AddCommand(QMenu *menu, const QString &text, int command, int stream = -1)
{
    QAction *action = menu->addAction(text);
    action->setProperty(kCommandProperty, command);
    action->setProperty(kStreamProperty, stream);
    return action;
}

// Releases a device or channel object of the organisation module when it goes out of scope.
struct ReleaseObject
{
    // A template, so that one deleter serves both holds below: Release() gives the reference back,
    // where a plain delete would bypass the module's counting.
    template <class T> void operator()(T *object) const
    {
        if (object)
            object->Release();
    }
};
using DeviceHold = std::unique_ptr<KeltoLogic::IDevice, ReleaseObject>;
using ChannelHold = std::unique_ptr<KeltoLogic::IChannel, ReleaseObject>;

} // namespace

// Builds the menu from the selection, the manager's stored sources and the device types. Returns
// nullptr when no window is selected; otherwise the caller owns the menu.
VogGUI::VogMenu *VideoWallOperateWidget::CreateWindowMenu(int iScreen, int iWindow)
{
    // The screen is selected first because GetSelectedWindows and GetSelectedScreenId below answer
    // for the selected screen, not for iScreen.
    if (GetSelectedScreen() != iScreen)
        SelectScreen(iScreen);
    const QList<int> selected = GetSelectedWindows();
    if (selected.isEmpty())
        return nullptr;
    // With two or more windows selected the menu still appears, but Clear Source, Bottom and both
    // submenus are disabled.
    const bool single = selected.size() == 1;
    const QString screenId = GetSelectedScreenId();
    const int id = WindowId(iScreen, iWindow);
    VideoWallManager *manager = m_pWallManager.load();
    std::vector<KeltoLogic::VideoWallSource_t> tour;
    if (manager)
        manager->GetTourSources(m_iDeviceId, screenId, id, tour);
    const bool has = !tour.empty();

    auto *menu = new VogGUI::VogMenu;
    AddCommand(menu, tr("Clear Source"), CommandClearSource)->setEnabled(single && has);
    VogGUI::StructScaleRect rect;
    const bool operable = GetWindowRect(iScreen, iWindow, rect) && rect.iOperable;
    AddCommand(menu, tr("Bottom"), CommandBottom)->setEnabled(single && operable);

    const bool wallModeAllowed
        = DeviceType(m_iDeviceId) != KeltoLogic::DEVICE_TYPE_BIG_SCREEN && !IsSplitDevice(m_iDeviceId);
    // Work mode 1 counts as real time, and so does a missing manager. The two items below get
    // opposite check marks, so exactly one of them is checked.
    const bool realTime = !manager || manager->GetWorkMode(m_iDeviceId, screenId, id) == 1;
    auto *wallMode = new VogGUI::VogMenu(tr("Wall Mode"), menu);
    wallMode->setEnabled(wallModeAllowed && single && has);
    QAction *realTimeItem = AddCommand(wallMode, tr("Real Time"), CommandRealTime);
    realTimeItem->setCheckable(true);
    realTimeItem->setChecked(realTime);
    QAction *playBackItem = AddCommand(wallMode, tr("Play Back"), CommandPlayBack);
    playBackItem->setCheckable(true);
    playBackItem->setChecked(!realTime);
    menu->addMenu(wallMode);

    // The submenu takes the top menu as its parent and is therefore destroyed with it.
    auto *streams = new VogGUI::VogMenu(tr("Change StreamType"), menu);
    streams->setEnabled(single && has);
    KeltoLogic::VideoWallSource_t source;
    if (manager)
        manager->GetBoundSource(m_iDeviceId, screenId, id, source);
    // These defaults hold when the source matches no known channel: the submenu then offers just
    // Main Stream and Assist Stream1.
    bool preview = false, assist2 = false;
    std::int64_t sourceDevice = 0;
    int channel = -1;
    if (ResolveSourceChannel(source, sourceDevice, channel)) {
        preview = IsPreviewSource(sourceDevice, channel);
        if (DeviceType(sourceDevice) == KeltoLogic::DEVICE_TYPE_CAMERA) {
            // The hold must outlive the cast pointer, since camera points into the same object. A
            // null device or one of another class gives a null camera and no second assist stream.
            DeviceHold device(m_pOrganizationLogic->GetDevice(sourceDevice));
            const auto *camera = dynamic_cast<const KeltoLogic::IDeviceIPC *>(device.get());
            assist2 = camera && camera->GetStreamCount() >= 2;
        }
        // Overrides the enabling above: a source on a split device cannot change its stream, even
        // with a single bound window.
        if (IsSplitDevice(sourceDevice))
            streams->setEnabled(false);
    }
    // The numbers 5, 0, 1 and 2 are the stream types that BuildSourceTitle turns back into the
    // same names; keep both places in step.
    if (preview)
        AddCommand(streams, tr("Preview Stream"), CommandStream, 5);
    AddCommand(streams, tr("Main Stream"), CommandStream, 0);
    AddCommand(streams, tr("Assist Stream1"), CommandStream, 1);
    if (assist2)
        AddCommand(streams, tr("Assist Stream2"), CommandStream, 2);
    menu->addMenu(streams);
    return menu;
}

void VideoWallOperateWidget::ShowWindowMenu(int iScreen, int iWindow, QGraphicsSceneContextMenuEvent *event)
{
    // Owning the menu here keeps the chosen action and its properties alive until the switch below
    // has read them.
    std::unique_ptr<VogGUI::VogMenu> menu(CreateWindowMenu(iScreen, iWindow));
    if (!menu)
        return;
    // The menu runs an event loop of its own, in which windows may close or the wall change: the
    // window is kept by its decoder, screen id and window id and found again afterwards.
    const std::int64_t device = m_iDeviceId;
    const QString screenId = GetScreenIdText(iScreen);
    const int id = WindowId(iScreen, iWindow);
    QAction *chosen = menu->exec(event->screenPos());
    // No action means the menu was dismissed. If another decoder is shown by now, the choice no
    // longer applies to it.
    if (!chosen || device != m_iDeviceId)
        return;
    const int screen = FindScreenIndex(screenId);
    const int window = screen < 0 ? -1 : FindWindowIndex(screen, id);
    if (window < 0)
        return;
    switch (chosen->property(kCommandProperty).toInt()) {
    case CommandClearSource: {
        // If the user's screen is still selected, the clearing covers its current selection;
        // otherwise it falls back to the window that was clicked.
        const QList<int> windows = GetSelectedScreen() == screen ? GetSelectedWindows() : QList<int> { window };
        for (int selected : windows)
            ClearWindowSource(screen, selected);
        break;
    }
    case CommandBottom:
        if (m_pWallLogic)
            m_pWallLogic->SetWindowBottom(m_iDeviceId, ScreenIdBytes(screenId).constData(), id);
        break;
    case CommandRealTime:
        emit SignalClosePlayBack(m_iDeviceId, screenId, id);
        break;
    case CommandPlayBack:
        emit SignalOpenPlayBack(m_iDeviceId, screenId, id);
        break;
    case CommandStream:
        // This signal takes the freshly found indexes, whereas the playback signals above take the
        // screen id and window id.
        emit SignalChangeCurwndStream(screen, window, chosen->property(kStreamProperty).toInt());
        break;
    default:
        break;
    }
}

// Goes through the devices and then their channels, and the first matching video channel wins. The
// outputs are written only on success, so a caller's initial values survive a false return.
bool VideoWallOperateWidget::ResolveSourceChannel(
    const KeltoLogic::VideoWallSource_t &source, std::int64_t &device, int &channel) const
{
    if (!source.bValid || !m_pOrganizationLogic)
        return false;
    std::vector<KeltoLogic::DeviceInfo_t> devices;
    m_pOrganizationLogic->GetDeviceIds(devices);
    for (const KeltoLogic::DeviceInfo_t &entry : devices) {
        if (entry.strAddress != source.strHost || entry.iPort != source.iChannel)
            continue;
        std::vector<std::int64_t> channels;
        m_pOrganizationLogic->GetDeviceChannelIds(entry.iId, channels);
        for (std::int64_t channelId : channels) {
            KeltoLogic::ChannelInfo_t info;
            // A non-zero result means the channel's details could not be read; the search goes on
            // with the next channel.
            if (m_pOrganizationLogic->GetChannelInfo(channelId, info) != 0)
                continue;
            if (info.iDeviceId == entry.iId && info.iNumber == source.iChannelIndex
                && info.iKind == KeltoLogic::CHANNEL_KIND_VIDEO) {
                device = entry.iId;
                channel = info.iNumber;
                return true;
            }
        }
    }
    return false;
}

// Holds only for devices of type NVD. Channel -1 means no particular channel and is accepted
// without loading the device; an unknown device or channel gives false.
bool VideoWallOperateWidget::IsLocalInputChannel(std::int64_t device, int channel) const
{
    if (DeviceType(device) != KeltoLogic::DEVICE_TYPE_NVD)
        return false;
    if (channel == -1)
        return true;
    DeviceHold object(m_pOrganizationLogic->GetDevice(device));
    if (!object)
        return false;
    // Declared after the device hold, so the channel is released before the device it came from.
    ChannelHold input(object->GetChannel(KeltoLogic::CHANNEL_KIND_VIDEO, channel));
    return input && input->IsLocalInput();
}

// Only the shown decoder's own local inputs count as preview. An NVD is settled by the first line;
// a matrix or big screen starts out false there and is decided by its channel object, or accepted
// at once for channel -1.
bool VideoWallOperateWidget::IsPreviewSource(std::int64_t device, int channel) const
{
    bool result = IsLocalInputChannel(device, channel) && device == m_iDeviceId;
    const int type = DeviceType(device);
    if ((type == KeltoLogic::DEVICE_TYPE_MATRIX || type == KeltoLogic::DEVICE_TYPE_BIG_SCREEN)
        && device == m_iDeviceId) {
        if (channel == -1)
            return true;
        DeviceHold object(m_pOrganizationLogic->GetDevice(device));
        ChannelHold input(object ? object->GetChannel(KeltoLogic::CHANNEL_KIND_VIDEO, channel) : nullptr);
        if (input)
            result = input->IsLocalInput() || result;
    }
    return result;
}

void VideoWallOperateWidget::OnWindowVolumeBtnClicked(int iScreen, int iWindow)
{
    const QString screenId = GetScreenIdText(iScreen);
    const int id = WindowId(iScreen, iWindow);
    VideoWallManager *manager = m_pWallManager.load();
    // The click asks for the opposite of the stored status; without a manager the audio counts as
    // off, so the request is to switch it on. The window's display changes only when
    // OnDealWithEnableWindowAudioStatus gets the answer.
    const bool on = manager && manager->GetAudioStatus(m_iDeviceId, screenId, id);
    if (m_pWallLogic)
        m_pWallLogic->EnableWindowAudio(m_iDeviceId, ScreenIdBytes(screenId).constData(), id, !on);
}

void VideoWallOperateWidget::OnDealWithEnableWindowAudioStatus(
    int iResult, int64_t iDevID, QString strCompositeID, int iWindowID, bool bEnable)
{
    if (iResult == KeltoLogic::LOGIC_RESULT_FAILED) {
        Toast(bEnable ? tr("Failed to open audio!") : tr("Failed to close audio!"));
        return;
    }
    if (iDevID != m_iDeviceId)
        return;
    // The answer names the window by ids, which are turned into current indexes; a window closed
    // in the meantime gives -1 and is passed over.
    const int s = FindScreenIndex(strCompositeID);
    const int w = s < 0 ? -1 : FindWindowIndex(s, iWindowID);
    if (w >= 0)
        SetWindowAudio(s, w, bEnable);
}

void VideoWallOperateWidget::OnDealWithUpdateWindowAudioStatus(int iResult, int64_t iDevID, QString strCompositeID)
{
    if (iResult == KeltoLogic::LOGIC_RESULT_FAILED) {
        Toast(tr("Failed to get window audio status!"));
        return;
    }
    const int s = FindScreenIndex(strCompositeID);
    VideoWallManager *manager = m_pWallManager.load();
    if (s < 0 || iDevID != m_iDeviceId || !manager)
        return;
    const int count = GetWindowCount(s);
    // The answer carries no status of its own, so each window of the screen is refreshed from what
    // the manager holds.
    for (int w = 0; w < count; ++w)
        SetWindowAudio(s, w, manager->GetAudioStatus(iDevID, strCompositeID, WindowId(s, w)));
}

void VideoWallOperateWidget::OnQueryNimbrelCredentialResponse(int iResult, int64_t iDevID, bool bDefinition)
{
    // Only the shown decoder's own answer may decide which secret its bindings carry.
    if (iResult != KeltoLogic::LOGIC_RESULT_OK || iDevID != m_iDeviceId)
        return;
    // After a failed query the flag keeps its previous value.
    m_bCredential = bDefinition;
}
