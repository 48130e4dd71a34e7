// Binding screens to the outputs of one decoder, and sending the composed wall to the wall module.

#include "TV-Matrix/Composition/QtMatrixWidgetCompostition.h"
#include "TV-Matrix/SplitDecoder.h"

#include "TV-Matrix/Composition/CompositionGeometry.h"
#include "TV-Matrix/Composition/QWidgetNormalWnd.h"

#include "KeltoLogic/IDevice.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "VogGUI/VogMessageBox.h"

#include <climits>
#include <vector>

namespace G = CompositionGeometry;

namespace {

// What the wall module is sent with every wall.
constexpr int kWallValue1 = 42;
constexpr int kWallValue2 = 44;

// An id of 0 gives the text "0", not an empty one, so it stays distinct from a record with no
// binding, whose device text is empty.
QString DeviceText(qint64 id) { return QString::number(id); }

// A record's device id; 0 for none (or text that is no number).
qint64 DeviceOf(const QTWNDINFO_BASE &record) { return QByteArray(record.szDeviceId).toLongLong(); }

// Builds the entry for one physical picture; the member outputs are left for the caller to add. A
// fused screen passes the rectangles of its members, an ordinary screen just its own. BlockOf
// turns these into grid edges, and DiffersFromStored later reads right and bottom as inclusive.
KeltoLogic::VideoWallScreen_t ScreenEntry(const QString &name, const QList<QRect> &members)
{
    KeltoLogic::VideoWallScreen_t screen;
    screen.strName = name.toStdString();
    const G::GridBlock block = G::BlockOf(members);
    screen.iUnitWidth = block.unitWidth;
    screen.iUnitHeight = block.unitHeight;
    screen.iLeft = block.left;
    screen.iTop = block.top;
    screen.iRight = block.right;
    screen.iBottom = block.bottom;
    return screen;
}

} // namespace

// Entries are added or overwritten here and none is removed, so finding an id in the map does not
// prove that the organisation still has the device. Save asks GetDevice for that.
void QtMatrixWidgetCompostition::RefreshDevices()
{
    if (!m_pOrgLogic)
        return;
    std::vector<KeltoLogic::DeviceInfo_t> devices;
    m_pOrgLogic->GetDeviceIds(devices);
    for (const KeltoLogic::DeviceInfo_t &device : devices)
        m_mapDevices[device.iId] = device;
}

KeltoLogic::DeviceInfo_t QtMatrixWidgetCompostition::DeviceRecord(qint64 id) const { return m_mapDevices.value(id); }

// An empty text means that there is no organisation logic, the device was not found, or it reports
// no model. IsScreenCapable then answers false, and Save treats a big screen without a model like
// a Ravik1000.
QString QtMatrixWidgetCompostition::DeviceModel(qint64 id) const
{
    if (!m_pOrgLogic)
        return QString();
    KeltoLogic::IDevice *device = m_pOrgLogic->GetDevice(id);
    if (!device)
        return QString();
    // The model is copied into a QString before Release, because the device must not be used after
    // its reference is given back.
    const QString model = QString::fromStdString(device->GetModel());
    device->Release();
    return model;
}

bool QtMatrixWidgetCompostition::IsScreenCapable(qint64 id) const
{
    static const QStringList models { QStringLiteral("7U"), QStringLiteral("4U"), QStringLiteral("Ravik3000") };
    return models.contains(DeviceModel(id));
}

// Filters a user's request before BindScreen does the work: it turns away split-only decoders and
// outputs already in use. BindScreen does not repeat either check.
void QtMatrixWidgetCompostition::OnBindDevice(
    int nWinId, QString strDevice, QString strChannel, long device, long channel)
{
    if (!m_pOrgLogic)
        return;
    int boundTo = -1;
    for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it) {
        const QTSCREENTSHOW_INFO *info = it.value()->GetInfo();
        // Device and output must both match, so one decoder can serve many screens through
        // different outputs. With device 12 output 0 on screen 3, a request for output 1 on screen
        // 5 finds no match and goes on.
        if (RecordText(info->szDeviceId) == DeviceText(device) && info->nChannel == channel) {
            boundTo = it.key();
            break;
        }
    }
    // This comes before the search result is used, so such a decoder is refused even for the
    // screen that already holds it. The edit mode changes just the wording. GetDevice serves as an
    // existence test here, hence the immediate Release.
    if (IsSplitOnlyDecoder(m_pOrgLogic, device)) {
        if (KeltoLogic::IDevice *found = m_pOrgLogic->GetDevice(device)) {
            found->Release();
            Say(m_bEditMode ? tr("One decode device can only binded to one screen!")
                            : tr("The maximum VideoWall number of NVD is 1!"));
            return;
        }
    }
    // Binding a screen again to the output it already has does nothing and says nothing; a message
    // appears only when a different screen holds the output.
    if (boundTo != -1) {
        if (boundTo != nWinId)
            Say(tr("One decode device can only binded to one screen!"));
        return;
    }
    BindScreen(nWinId, strDevice, strChannel, device, int(channel));
}

// Every refusal returns before a record is written, so a refused call leaves the screen and its
// fused screen as they were. Keep new checks ahead of the assignments in each branch.
void QtMatrixWidgetCompostition::BindScreen(
    int id, const QString &deviceName, const QString &outputName, qint64 device, int output)
{
    QWidgetNormalWnd *cell = m_mapCells.value(id);
    if (!cell || !m_pOrgLogic)
        return;
    RefreshDevices();
    // An id that is absent even after the refresh is carried on as 0, so it cannot match a screen
    // bound to a real decoder.
    const qint64 deviceId = m_mapDevices.contains(device) ? device : 0;
    const QString deviceText = DeviceText(deviceId);
    // The first bound screen stands for all of them, since this check lets no second decoder in;
    // hence the break. The target screen is included, so one bound to decoder 12 must be cancelled
    // before it can take decoder 15, even if it is the only bound screen.
    for (const QWidgetNormalWnd *other : qAsConst(m_mapCells)) {
        const QString bound = RecordText(other->GetInfo()->szDeviceId);
        if (bound.isEmpty())
            continue;
        if (bound != deviceText) {
            Say(tr("One video wall layout can only bind one decode device!"));
            return;
        }
        break;
    }
    const int kind = m_pOrgLogic->GetDeviceType(deviceId);
    QTSCREENTSHOW_INFO *info = cell->GetInfo();
    const auto fused = m_mapFused.find(info->nFusedId);
    // A screen whose fused id has no record in m_mapFused is handled as an ordinary one.
    if (info->nFusedId == -1 || fused == m_mapFused.end()) {
        if (kind == KeltoLogic::DEVICE_TYPE_BIG_SCREEN && !IsScreenCapable(deviceId)) {
            Say(tr("The ordinary screen cannot bind BigScreen!"));
            return;
        }
        static const QMap<int, int> bindKinds { { KeltoLogic::DEVICE_TYPE_NVD, 1 }, { 6, 2 },
            { KeltoLogic::DEVICE_TYPE_BIG_SCREEN, 4 }, { KeltoLogic::DEVICE_TYPE_MATRIX, 3 } };
        // For a kind that is not in the table, the bind kind and role keep their values, yet the
        // binding itself still goes ahead below.
        if (bindKinds.contains(kind)) {
            info->nBindKind = bindKinds.value(kind);
            info->nScreenRole = 2;
        }
    } else {
        const qint64 fusedDevice = DeviceOf(*fused);
        // The text is tested as well as the number because an empty text also converts to 0. A
        // fused screen with no decoder yet accepts the first one offered.
        if (fused->szDeviceId[0] != '\0' && fusedDevice != deviceId) {
            Say(tr("One combined screen can only bind one decode device!"));
            return;
        }
        if (kind == KeltoLogic::DEVICE_TYPE_MATRIX) {
            fused->nBindKind = 3;
            fused->nScreenRole = 3;
            info->nBindKind = 3;
            info->nScreenRole = 2;
        } else if (kind == KeltoLogic::DEVICE_TYPE_BIG_SCREEN) {
            // The list comes from AddUsedBigScreen and holds ids as decimal text, so the
            // comparison uses deviceText. Ordinary screens are not checked against it.
            if (m_listUsedBigScreens.contains(deviceText)) {
                Say(tr("This bigscreen has been binded to other TV wall's combined screen!"));
                return;
            }
            fused->nBindKind = 4;
            fused->nScreenRole = 1;
            info->nBindKind = 4;
            info->nScreenRole = 2;
        }
        // The fused screen takes over the decoder of its first bound member, and later members are
        // held to it until CancelBinding clears the last one.
        SetRecordText(fused->szDeviceId, deviceText);
    }
    cell->SetBinding(deviceName, outputName, long(deviceId), output);
    update();
}

// Undoes BindScreen for one screen, and for its fused screen too once no other member is bound.
// With members 2 and 3 bound, cancelling 2 leaves the fused screen's decoder in place; cancelling
// 3 then clears its kind, role and device.
void QtMatrixWidgetCompostition::CancelBinding(int id)
{
    QWidgetNormalWnd *cell = m_mapCells.value(id);
    if (!cell)
        return;
    QTSCREENTSHOW_INFO *info = cell->GetInfo();
    const auto fused = m_mapFused.find(info->nFusedId);
    if (info->nFusedId != -1 && fused != m_mapFused.end()) {
        bool othersBound = false;
        for (int i = 0; i < fused->nMemberCount; ++i) {
            const QTSCREENTSHOW_INFO *member = Info(fused->nMembers[i]);
            // The screen being cancelled is left out of the test because its own record still
            // holds the binding at this point.
            othersBound = othersBound || (fused->nMembers[i] != id && member && member->szDeviceId[0] != '\0');
        }
        if (!othersBound) {
            fused->nBindKind = 0;
            fused->nScreenRole = 0;
            fused->szDeviceId[0] = '\0';
        }
    }
    info->nBindKind = 0;
    info->nScreenRole = 2;
    cell->ClearBinding();
    update();
}

// Binds each stored screen afresh against the devices known now. A screen whose decoder is gone is
// cancelled. The work goes through BindScreen, not OnBindDevice, so a stored binding to a
// split-only decoder is not turned away.
void QtMatrixWidgetCompostition::RestoreBindings()
{
    RefreshDevices();
    for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it) {
        const QTSCREENTSHOW_INFO *info = it.value()->GetInfo();
        if (info->szDeviceId[0] == '\0')
            continue;
        const qint64 device = DeviceOf(*info);
        if (!m_pOrgLogic || !m_mapDevices.contains(device)) {
            CancelBinding(it.key());
            continue;
        }
        // NVD outputs are named by number counting from 1, so channel 0 is shown as "1"; other
        // kinds keep their stored output name.
        const QString output = m_pOrgLogic->GetDeviceType(device) == KeltoLogic::DEVICE_TYPE_NVD
            ? QString::number(info->nChannel + 1)
            : RecordText(info->szChannelName);
        // Taken, like the output name, before the binding is cleared, because info points at the
        // cell's live record.
        const int channel = info->nChannel;
        // The stored binding is its own: cleared first so that it does not count as another
        // screen bound to the same output.
        it.value()->ClearBinding();
        BindScreen(it.key(), QString::fromStdString(m_mapDevices.value(device).strName), output, device, channel);
    }
}

// Ordinary screens are not looked at, so a wall without fused screens gives true. A member whose
// cell is missing counts as unbound, as does one with channel -1.
bool QtMatrixWidgetCompostition::FusedMembersBound() const
{
    for (const QTCONNECTWND_INFO &fused : m_mapFused) {
        for (int i = 0; i < fused.nMemberCount; ++i) {
            const QTSCREENTSHOW_INFO *member = Info(fused.nMembers[i]);
            if (!member || member->szDeviceId[0] == '\0' || member->nChannel == -1)
                return false;
        }
    }
    return true;
}

void QtMatrixWidgetCompostition::ShowScreenId(bool show)
{
    // The screen with the lowest id speaks for the wall, as bound screens share one decoder. If it
    // is unbound, its device reads as 0 and the request is refused.
    const QTSCREENTSHOW_INFO *first = m_mapCells.isEmpty() ? nullptr : m_mapCells.first()->GetInfo();
    const qint64 device = first ? DeviceOf(*first) : 0;
    if (device <= 0 || !m_pOrgLogic || !m_pWallLogic) {
        Say(tr("First please bind decode device correctly!"));
        return;
    }
    if (m_pOrgLogic->GetDeviceType(device) == KeltoLogic::DEVICE_TYPE_BIG_SCREEN && !IsScreenCapable(device)) {
        Say(tr("Ravik1000/TorvaneS do not support showing/hiding screen ID!"));
        return;
    }
    m_pWallLogic->ShowScreenId(device, show);
}

// The rule depends on the decoder. Big screens accept any name. An NVD without a free window
// layout refuses a new wall, whatever its name, once it has one. Other decoders refuse a new wall
// whose name exactly matches an existing one. Editing passes in every case.
bool QtMatrixWidgetCompostition::CheckName(const QString &wallName, qint64 device) const
{
    if (!m_pOrgLogic || !m_pWallLogic)
        return true;
    const int kind = m_pOrgLogic->GetDeviceType(device);
    if (kind == KeltoLogic::DEVICE_TYPE_BIG_SCREEN)
        return true;
    std::vector<KeltoLogic::VideoWallSingleWall_t> walls;
    if (kind == KeltoLogic::DEVICE_TYPE_NVD && !m_pOrgLogic->HasFreeWindowLayout(device)) {
        // A result of 0 means that the walls were read; if the query fails, the name is let
        // through.
        if (!m_bEditMode && m_pWallLogic->GetDeviceWalls(device, walls) == 0 && !walls.empty()) {
            Say(tr("The maxinum VideoWall number of NVD is 1!"));
            return false;
        }
        return true;
    }
    if (m_bEditMode)
        return true;
    m_pWallLogic->GetDeviceWalls(device, walls);
    const std::string name = wallName.toStdString();
    for (const KeltoLogic::VideoWallSingleWall_t &wall : walls) {
        if (wall.strName == name) {
            Say(tr("This name is already existed"));
            return false;
        }
    }
    return true;
}

// Writes fused screens first, then ordinary ones, each in id order. DiffersFromStored compares
// screens by position, so changing this order would make unchanged walls look modified. After a
// refusal the wall is partly filled and the device is not set.
bool QtMatrixWidgetCompostition::BuildWallRecord(
    const QString &name, bool useNow, KeltoLogic::VideoWallSingleWall_t *wall, qint64 *device)
{
    *wall = KeltoLogic::VideoWallSingleWall_t();
    wall->bFlag = false;
    wall->bEnabled = useNow;
    wall->strName = name.toStdString();
    wall->iReserved1 = kWallValue1;
    wall->iReserved2 = kWallValue2;
    qint64 found = 0;
    for (const QTCONNECTWND_INFO &fused : qAsConst(m_mapFused)) {
        QList<QRect> rects;
        std::vector<KeltoLogic::VideoWallMember_t> members;
        for (int i = 0; i < fused.nMemberCount; ++i) {
            const QTSCREENTSHOW_INFO *member = Info(fused.nMembers[i]);
            if (!member)
                continue;
            members.push_back({ RecordText(member->szChannelName).toStdString(), member->nChannel });
            // Each screen read overwrites this, so the last one decides the wall's device. If
            // screen 0 is bound to 12 and screen 1 is unbound, the result is 0, which Save
            // refuses.
            found = DeviceOf(*member);
            rects << member->rcWnd;
        }
        KeltoLogic::VideoWallScreen_t screen = ScreenEntry(RecordText(fused.szName), rects);
        screen.vecMembers = members;
        if (!CheckName(name, found))
            return false;
        wall->vecScreens.push_back(screen);
    }
    for (const QWidgetNormalWnd *cell : qAsConst(m_mapCells)) {
        const QTSCREENTSHOW_INFO *info = cell->GetInfo();
        // Members of fused screens were already written as part of their fused picture.
        if (info->nFusedId != -1)
            continue;
        KeltoLogic::VideoWallScreen_t screen = ScreenEntry(RecordText(info->szName), { info->rcWnd });
        screen.vecMembers.push_back({ RecordText(info->szChannelName).toStdString(), info->nChannel });
        found = DeviceOf(*info);
        wall->vecScreens.push_back(screen);
        if (!CheckName(name, found))
            return false;
    }
    wall->iDeviceId = found;
    *device = found;
    return true;
}

// Builds and checks the record, then adds a new wall or modifies the edited one. False also covers
// the user declining the question; true means that the request was handed to the wall module,
// whose answer is not examined.
bool QtMatrixWidgetCompostition::Save(const QString &name, bool reserved, bool useNow)
{
    Q_UNUSED(reserved)
    if (!m_pOrgLogic || !m_pWallLogic)
        return false;
    KeltoLogic::VideoWallSingleWall_t wall;
    qint64 device = 0;
    if (!BuildWallRecord(name, useNow, &wall, &device))
        return false;
    // A wall whose screens name no decoder the organisation knows (none bound, or the bound one
    // removed meanwhile) would go nowhere while the wizard closed as if it had been stored.
    KeltoLogic::IDevice *known = device ? m_pOrgLogic->GetDevice(device) : nullptr;
    if (!known) {
        Say(tr("First please bind decode device correctly!"));
        return false;
    }
    known->Release();
    const int kind = m_pOrgLogic->GetDeviceType(device);
    const QString model = DeviceModel(device);
    if (!useNow && kind == KeltoLogic::DEVICE_TYPE_BIG_SCREEN
        && (model.isEmpty() || model == QLatin1String("Ravik1000"))) {
        Say(tr("Ravik1000/TorvaneS do not support disable Video Wall,please choose 'Using Right Now'!"));
        return false;
    }
    if (!m_bEditMode) {
        m_pWallLogic->AddWall(device, wall);
        return true;
    }
    // BuildWallRecord leaves the wall id at its default, so an edit must fill it in here for the
    // module to find the stored wall.
    wall.iWallId = m_nEditWallId;
    if (kind == KeltoLogic::DEVICE_TYPE_BIG_SCREEN && !IsScreenCapable(device)) {
        for (const QWidgetNormalWnd *cell : qAsConst(m_mapCells)) {
            if (cell->GetInfo()->nFusedId == -1) {
                Say(tr("The ordinary screen cannot bind BigScreen!"));
                return false;
            }
        }
    }
    // Only layout and bindings are compared, so a new wall name or a changed "use now" is sent
    // without a question. ModifyWall is called either way and is told which case it is.
    const bool changed = DiffersFromStored(device, wall);
    if (changed
        && VogGUI::VogMessageBox::ShowInformation(nullptr, tr("Prompt"), tr("Are you sure to modify the video wall?"),
               VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel)
            != VogGUI::VogMessageBox::Ok)
        return false;
    m_pWallLogic->ModifyWall(device, wall, changed);
    // Another Save after this would take the AddWall path unless edit mode is set again.
    m_bEditMode = false;
    return true;
}

// When the stored wall cannot be read the answer is false, so Save goes ahead without asking.
bool QtMatrixWidgetCompostition::DiffersFromStored(qint64 device, const KeltoLogic::VideoWallSingleWall_t &wall) const
{
    KeltoLogic::VideoWallSingleWall_t stored;
    if (!m_pWallLogic || m_pWallLogic->GetWall(device, m_nEditWallId, stored) != 0)
        return false;
    if (stored.vecScreens.size() != wall.vecScreens.size())
        return true;
    // Gives the size of the whole layout in grid units, edges included: left 0 to right 3 is 4
    // wide. A wall shifted as a whole, say to 2 to 5, has the same size and does not count as
    // changed.
    const auto spans = [](const KeltoLogic::VideoWallSingleWall_t &w) {
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (const KeltoLogic::VideoWallScreen_t &screen : w.vecScreens) {
            left = qMin(left, screen.iLeft);
            top = qMin(top, screen.iTop);
            right = qMax(right, screen.iRight);
            bottom = qMax(bottom, screen.iBottom);
        }
        // With no screens the extremes still hold their start values and subtracting them would
        // overflow, so an invalid size is returned instead.
        return w.vecScreens.empty() ? QSize() : QSize(right - left + 1, bottom - top + 1);
    };
    if (spans(stored) != spans(wall))
        return true;
    // Indexing both lists is sound because their lengths were found equal above; the member lists
    // get the same test before the inner loop.
    for (std::size_t i = 0; i < wall.vecScreens.size(); ++i) {
        const auto &before = stored.vecScreens[i].vecMembers;
        const auto &after = wall.vecScreens[i].vecMembers;
        if (before.size() != after.size())
            return true;
        for (std::size_t j = 0; j < after.size(); ++j) {
            if (before[j].iNumber != after[j].iNumber || before[j].strName != after[j].strName)
                return true;
        }
    }
    return false;
}
