#include "UICommonModule/TreeView/TreeIcons.h"

#include "VogGUI/VogGlobal.h"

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

IconTables &Tables()
{
    static IconTables tables;
    return tables;
}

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
constexpr unsigned kOnOff = Bit(TREE_ICON_OFFLINE) | Bit(TREE_ICON_ONLINE);
constexpr unsigned kCamera = kOnOff | Bit(TREE_ICON_MONITOR) | Bit(TREE_ICON_PLAYBACK);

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
    const QPixmap picture(folder + file);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

void LoadRows(const QString &folder, const IconRow *rows, int count, QIcon (*table)[kStates])
{
    for (int row = 0; row < count; ++row) {
        for (QIcon &entry : table[row])
            entry = QIcon();
        const QString word = QLatin1String(rows[row].word);
        for (int state = 0; state < kStates; ++state) {
            if (!(rows[row].states & Bit(state)))
                continue;
            // Alarm inputs and outputs look the same whatever their state.
            const bool oneFile = word == QLatin1String("AlarmInput") || word == QLatin1String("AlarmOutput");
            const QString file = oneFile ? word + ".png" : word + StateWord(state) + ".png";
            table[row][state] = Load(folder, file);
        }
    }
}

} // namespace

void InitTreeIcons()
{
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
    const bool stateOk = state >= 0 && state < kStates;
    switch (table) {
    case TREE_ICON_GROUP:
        return stateOk ? tables.group[state] : QIcon();
    case TREE_ICON_REGION:
        return stateOk ? tables.region[state] : QIcon();
    case TREE_ICON_DEVICE:
        return stateOk && row >= 0 && row < kDeviceRows ? tables.device[row][state] : QIcon();
    case TREE_ICON_CHANNEL:
        return stateOk && row >= 0 && row < kChannelRows ? tables.channel[row][state] : QIcon();
    case TREE_ICON_EMAP:
        return tables.emap;
    default:
        return QIcon();
    }
}

int DeviceIconRow(int deviceType)
{
    if (deviceType >= 1 && deviceType <= 3)
        return deviceType;
    if (deviceType == 4 || deviceType == 5)
        return 4;
    if (deviceType >= 6 && deviceType <= 18)
        return deviceType - 1;
    return 0;
}

int ChannelIconRow(int deviceType, int channelKind)
{
    switch (channelKind) {
    case 2:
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
    return deviceType == 1 && channelKind == 1 ? 8 : ChannelIconRow(deviceType, channelKind);
}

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
