/*
 * Loads the tree pictures of the current skin into one static set of tables and answers icon
 * requests from it. InitTreeIcons has to run first, since until then every lookup gives an empty
 * icon. A caller turns a device type or channel kind into a row, and a channel status into a
 * state, and passes both to GetTreeIcon. The row numbers returned by the mapping functions are
 * positions in kDeviceTable and kChannelTable, so a row moved in one place must be moved in the
 * other.
 */
#include "UICommonModule/TreeView/TreeIcons.h"

#include "VogGUI/VogGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>

namespace KeltoModel {

namespace {

constexpr int kStates = 8;
constexpr int kDeviceRows = 18;
constexpr int kChannelRows = 9;

struct IconTables
{
    QIcon group[kStates];
    QIcon region[kStates];
    QIcon device[kDeviceRows][kStates];
    QIcon channel[kChannelRows][kStates];
    QIcon emap;
};

// The set is built on the first call, not during static initialisation, and lives until the
// process ends.
IconTables &Tables()
{
    static IconTables tables;
    return tables;
}

// The word becomes part of a picture's file name, so it has to match the skin's files rather than
// the enumerator: TREE_ICON_ARMED reads "Defence".
const char *StateWord(int state)
{
    switch (state) {
    case TREE_ICON_OFFLINE:
        return "Offline";
    case TREE_ICON_ONLINE:
        return "Online";
    case TREE_ICON_MONITOR:
        return "Monitor";
    case TREE_ICON_PLAYBACK:
        return "Playback";
    case TREE_ICON_ARMED:
        return "Defence";
    case TREE_ICON_DISARMED:
        return "WithDraw";
    default:
        return "";
    }
}

// A row of the device or channel table: its word and the states that have a picture (a bit
// per state).
struct IconRow
{
    const char *word;
    unsigned states;
};

constexpr unsigned Bit(int state) { return 1u << state; }
// The offline state is 2 and the online state 3, so this mask is 4 | 8 = 12; kCamera adds 16 and
// 32, which makes 60.
constexpr unsigned kOnOff = Bit(TREE_ICON_OFFLINE) | Bit(TREE_ICON_ONLINE);
constexpr unsigned kCamera = kOnOff | Bit(TREE_ICON_MONITOR) | Bit(TREE_ICON_PLAYBACK);

// The position is the row number that DeviceKind::iconRow holds. Two rows may share a word and so
// the same pictures: rows 9 and 10 are both "DoorStation", but only row 9 has a monitor picture.
const IconRow kDeviceTable[kDeviceRows] = {
    { "Generic", kOnOff },
    { "NetCamera", kCamera },
    { "VideoRecorder", kOnOff },
    { "NetRecorder", kOnOff },
    { "StorageServer", kOnOff },
    { "VideoServer", kOnOff },
    { "Decoder", kOnOff },
    { "VideoMatrix", kOnOff },
    { "Ravik", kOnOff },
    { "DoorStation", kOnOff | Bit(TREE_ICON_MONITOR) },
    { "DoorStation", kOnOff },
    { "AccessControl", kOnOff },
    { "CashMachine", kOnOff },
    { "PcRecorder", kOnOff },
    { "AlarmPanel", kOnOff | Bit(TREE_ICON_ARMED) | Bit(TREE_ICON_DISARMED) },
    { "Attendance", kOnOff },
    { "VideoRecorder", kOnOff },
    { "NetCamera", kCamera },
};

// The position is the row number that ChannelIconRow and RegionChannelIconRow return, from 0 for
// "VideoChannel" to 8 for "NetCamera".
const IconRow kChannelTable[kChannelRows] = {
    { "VideoChannel", kCamera },
    { "DecoderOut", kOnOff },
    { "VideoMatrixOut", kOnOff },
    { "RavikOut", kOnOff },
    { "AlarmInput", kOnOff },
    { "AlarmOutput", kOnOff },
    { "IndoorMonitor", kOnOff },
    { "DoorChannel", kOnOff },
    { "NetCamera", kCamera },
};

// Loaded at once, so that the icon does not depend on the working directory later.
QIcon Load(const QString &folder, const QString &file)
{
    // A file that is missing or cannot be read gives a null pixmap, which becomes a plain empty
    // icon.
    const QPixmap picture(folder + file);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

void LoadRows(const QString &folder, const IconRow *rows, int count, QIcon (*table)[kStates])
{
    for (int row = 0; row < count; ++row) {
        // Cleared first, so that after a change of skin no picture of the earlier one stays in an
        // entry that is not loaded again.
        for (QIcon &entry : table[row])
            entry = QIcon();
        const QString word = QLatin1String(rows[row].word);
        for (int state = 0; state < kStates; ++state) {
            if (!(rows[row].states & Bit(state)))
                continue;
            // Alarm inputs and outputs look the same whatever their state.
            const bool oneFile = word == QLatin1String("AlarmInput") || word == QLatin1String("AlarmOutput");
            // Row 1 of the device table in state 4 gives "NetCamera" + "Monitor" + ".png"; an
            // alarm input gives "AlarmInput.png" for both of its states.
            const QString file = oneFile ? word + ".png" : word + StateWord(state) + ".png";
            table[row][state] = Load(folder, file);
        }
    }
}

} // namespace

void InitTreeIcons()
{
    // The working directory is read at the time of the call, so it must be the folder that holds
    // "Skin" whenever this runs.
    const QString folder
        = QDir::currentPath() + "/Skin/" + VogGUI::GetSkinVersion() + "/TV-Matrix/treeview/Images/TreeIcon/";
    IconTables &tables = Tables();
    const QIcon group = Load(folder, "Group.png");
    const QIcon region = Load(folder, "Region.png");
    // A group or region looks the same in every state (the models ask for state 0).
    for (int state = 0; state < kStates; ++state) {
        tables.group[state] = group;
        tables.region[state] = region;
    }
    LoadRows(folder, kDeviceTable, kDeviceRows, tables.device);
    LoadRows(folder, kChannelTable, kChannelRows, tables.channel);
    tables.emap = Load(folder, "Emap.png");
}

QIcon GetTreeIcon(int table, int row, int state)
{
    const IconTables &tables = Tables();
    // Checked once for the four tables that have states; the emap icon ignores both row and state.
    const bool stateOk = state >= 0 && state < kStates;
    switch (table) {
    case TREE_ICON_GROUP:
        return stateOk ? tables.group[state] : QIcon();
    case TREE_ICON_REGION:
        return stateOk ? tables.region[state] : QIcon();
    case TREE_ICON_DEVICE:
        // The range tests bind tighter than the conditional, so the array is read only once row
        // and state are both known to be inside it.
        return stateOk && row >= 0 && row < kDeviceRows ? tables.device[row][state] : QIcon();
    case TREE_ICON_CHANNEL:
        return stateOk && row >= 0 && row < kChannelRows ? tables.channel[row][state] : QIcon();
    case TREE_ICON_EMAP:
        return tables.emap;
    default:
        return QIcon();
    }
}

const DeviceKind *FindDeviceKind(int deviceType)
{
    // Rows 1 to 3 for types 1 to 3, row 4 for types 4 and 5, the type less one for 6 to 18.
    static const DeviceKind kKinds[] = {
        { 1, 1, QT_TRANSLATE_NOOP("DecodeDevWidget", "IPC") },
        { 2, 2, QT_TRANSLATE_NOOP("DecodeDevWidget", "DVR") },
        { 3, 3, QT_TRANSLATE_NOOP("DecodeDevWidget", "NVR") },
        { 4, 4, QT_TRANSLATE_NOOP("DecodeDevWidget", "HCVR") },
        { 5, 4, QT_TRANSLATE_NOOP("DecodeDevWidget", "Encoder") },
        { 6, 5, QT_TRANSLATE_NOOP("DecodeDevWidget", "Media Server") },
        { 7, 6, QT_TRANSLATE_NOOP("DecodeDevWidget", "NVD") },
        { 8, 7, QT_TRANSLATE_NOOP("DecodeDevWidget", "Matrix") },
        { 9, 8, QT_TRANSLATE_NOOP("DecodeDevWidget", "Big Screen") },
        { 10, 9, QT_TRANSLATE_NOOP("DecodeDevWidget", "Door Station") },
        { 11, 10, QT_TRANSLATE_NOOP("DecodeDevWidget", "Door Station") },
        { 12, 11, QT_TRANSLATE_NOOP("DecodeDevWidget", "Access Control") },
        { 13, 12, QT_TRANSLATE_NOOP("DecodeDevWidget", "Cash Machine") },
        { 14, 13, QT_TRANSLATE_NOOP("DecodeDevWidget", "PC-NVR") },
        { 15, 14, QT_TRANSLATE_NOOP("DecodeDevWidget", "Alarm Host") },
        { 16, 15, QT_TRANSLATE_NOOP("DecodeDevWidget", "Attendance") },
        // Drawn as a recorder; the page has no name for it.
        { 17, 16, nullptr },
        { 18, 17, QT_TRANSLATE_NOOP("DecodeDevWidget", "Thermal Camera") },
    };
    // The result points into the static table: it stays valid for the whole run and is not the
    // caller's to delete.
    for (const DeviceKind &kind : kKinds) {
        if (kind.type == deviceType)
            return &kind;
    }
    return nullptr;
}

int DeviceIconRow(int deviceType)
{
    const DeviceKind *kind = FindDeviceKind(deviceType);
    // Type 17 still gets its row 16 although its name is null; a type outside the table, such as
    // 19, falls back to row 0.
    return kind ? kind->iconRow : 0;
}

int ChannelIconRow(int deviceType, int channelKind)
{
    switch (channelKind) {
    case 2:
        // For this kind the device type decides: 7 gives the "DecoderOut" row, 8 "VideoMatrixOut",
        // 9 "RavikOut", and any other type the plain video channel row.
        return deviceType == 7 ? 1 : deviceType == 8 ? 2 : deviceType == 9 ? 3 : 0;
    case 3:
        return 4;
    case 4:
        return 5;
    case 5:
        return 6;
    case 6:
        return 7;
    default:
        return 0;
    }
}

int RegionChannelIconRow(int deviceType, int channelKind)
{
    // Type 1 with kind 1 gives row 8, while type 1 with kind 3 still gives 4 and type 2 with kind
    // 1 gives 0.
    return deviceType == 1 && channelKind == 1 ? 8 : ChannelIconRow(deviceType, channelKind);
}

// Status numbers are not icon states: 1, 2 and 3 become 3, 4 and 5. The armed and disarmed states
// are never returned here.
int StatusIconState(int channelStatus)
{
    switch (channelStatus) {
    case 1:
        return TREE_ICON_ONLINE;
    case 2:
        return TREE_ICON_MONITOR;
    case 3:
        return TREE_ICON_PLAYBACK;
    default:
        return TREE_ICON_OFFLINE;
    }
}

} // namespace KeltoModel
