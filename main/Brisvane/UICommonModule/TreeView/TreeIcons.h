#pragma once

#include <QIcon>

// The icon tables every organisation and region tree draws its nodes with: one process-wide set,
// filled from the pictures of the current skin ("Skin/<skin>/TV-Matrix/treeview/Images/TreeIcon/")
// and read on the GUI thread only.
namespace KeltoModel {

// Icon tables.
enum TreeIconTable
{
    TREE_ICON_GROUP = 0,
    TREE_ICON_REGION = 1,
    TREE_ICON_DEVICE = 2,
    TREE_ICON_CHANNEL = 3,
    TREE_ICON_EMAP = 4,
};

// Icon states; 0 and 1 stay empty.
enum TreeIconState
{
    TREE_ICON_OFFLINE = 2,
    TREE_ICON_ONLINE = 3,
    TREE_ICON_MONITOR = 4,
    TREE_ICON_PLAYBACK = 5,
    TREE_ICON_ARMED = 6,
    TREE_ICON_DISARMED = 7,
};

// Loads every picture of the tables again, with the skin current now; a missing picture leaves
// its entry an icon that shows nothing.
void InitTreeIcons();
// A copy of the entry: tables 0 and 1 by state, 2 and 3 by row and state, 4 the one emap icon;
// an empty icon for anything outside the tables.
QIcon GetTreeIcon(int table, int row, int state);
// A device type as the client shows it: its row of the device icon table and the short name the
// decoder page gives it (a source text of the "DecodeDevWidget" translation context; null for a
// type without a name of its own). One table, so that a kind's name and its icon agree.
struct DeviceKind
{
    int type;
    int iconRow;
    const char *name;
};
// The kind of a device type, or null for a type outside the table.
const DeviceKind *FindDeviceKind(int deviceType);
// The device table's row of a device type (0, the generic row, for types without their own).
int DeviceIconRow(int deviceType);
// The channel table's row of a channel kind on a device of that type.
int ChannelIconRow(int deviceType, int channelKind);
// The region tree's row: as ChannelIconRow, but a camera's video channel takes the camera-device
// row (8), since no device row stands above it there.
int RegionChannelIconRow(int deviceType, int channelKind);
// The icon state a channel status shows: 1 online, 2 watched live, 3 played back, else offline.
int StatusIconState(int channelStatus);

} // namespace KeltoModel
