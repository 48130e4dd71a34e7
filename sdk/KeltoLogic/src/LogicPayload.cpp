/*
 * Packs typed answers and events into the byte payload of a LogicMessage and unpacks them again.
 * The bytes carry no field names or types, so each Write function and its Read partner must handle
 * the same fields in the same order. Writer appends to the payload; Reader moves a cursor through
 * it and, once a read fails, refuses all later ones. Readers of several fields fill a local value
 * and hand it over only after the last field was read, so a failure leaves the caller's object as
 * it was. Numbers are stored as they lie in memory, so both sides need the same byte order and
 * type sizes.
 */
#include "KeltoLogic/LogicPayload.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace KeltoLogic {
namespace Payload {

namespace {

// Appends to the payload of the message it was built on. It keeps a reference, so the message must
// outlive it, and building one discards the earlier payload: a message needs a single Writer for
// all its fields.
class Writer
{
public:
    explicit Writer(LogicMessage &message)
        : m_bytes(message.payload)
    {
        m_bytes.clear();
    }
    void Flag(bool value) { m_bytes.push_back(value ? 1 : 0); }
    void Int(int value) { Raw(&value, sizeof value); }
    void Int64(std::int64_t value) { Raw(&value, sizeof value); }
    // The length comes first and no terminator follows, so "abc" takes 4 + 3 = 7 bytes and an
    // empty text 4.
    void Text(const std::string &text)
    {
        Int(int(text.size()));
        Raw(text.data(), text.size());
    }
    void Raw(const void *data, std::size_t size)
    {
        if (size == 0)
            return;
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + size);
        // The target address is worked out after resize, which may have moved the buffer.
        std::memcpy(m_bytes.data() + at, data, size);
    }

private:
    std::vector<char> &m_bytes;
};

// Reads in order; every read after a short one fails too.
class Reader
{
public:
    explicit Reader(const LogicMessage &message)
        : m_bytes(message.payload)
    {
    }
    // Any non-zero byte reads as true. On failure the target keeps its value.
    bool Flag(bool *value)
    {
        char byte = 0;
        if (!Raw(&byte, 1))
            return false;
        *value = byte != 0;
        return true;
    }
    bool Int(int *value) { return Raw(value, sizeof *value); }
    bool Int64(std::int64_t *value) { return Raw(value, sizeof *value); }
    bool Text(std::string *text)
    {
        int size = 0;
        // The sign is tested before the cast, because -1 would turn into a huge size_t. A length
        // of 10 with 6 bytes left fails rather than giving a shortened text.
        if (!Int(&size) || size < 0 || std::size_t(size) > Left())
            return Fail();
        text->assign(m_bytes.data() + m_at, std::size_t(size));
        m_at += std::size_t(size);
        return true;
    }
    // A count of items of at least 'smallest' bytes each that the rest can hold.
    bool Count(std::size_t smallest, int *count)
    {
        // Dividing what is left avoids the overflow that multiplying the count could cause;
        // 'smallest' must not be 0. With 100 bytes left and items of at least 36, a count of 2
        // passes and 3 fails. Callers size their vectors only after this check, so a wrong count
        // cannot ask for a huge allocation.
        if (!Int(count) || *count < 0 || std::size_t(*count) > Left() / smallest)
            return Fail();
        return true;
    }
    bool Raw(void *out, std::size_t size)
    {
        // The bounds check comes before the copy and the cursor moves only after it, so a failed
        // read changes neither the target nor the position.
        if (m_failed || size > Left())
            return Fail();
        std::memcpy(out, m_bytes.data() + m_at, size);
        m_at += size;
        return true;
    }

private:
    // Cannot wrap below zero, since m_at only advances by sizes already checked against this
    // value.
    std::size_t Left() const { return m_bytes.size() - m_at; }
    // Makes the failure permanent, and returns false so that callers can pass it straight on.
    bool Fail()
    {
        m_failed = true;
        return false;
    }

    const std::vector<char> &m_bytes;
    std::size_t m_at = 0;
    bool m_failed = false;
};

// Screens and their members are nested lists, each written as a count followed by the items.
// ReadWall repeats this order by hand, so a field added here must be added there at the same
// place.
void WriteWall(Writer &write, const VideoWallSingleWall_t &wall)
{
    write.Int64(wall.iDeviceId);
    write.Flag(wall.bFlag);
    write.Int(wall.iWallId);
    write.Flag(wall.bEnabled);
    write.Text(wall.strName);
    write.Int(wall.iReserved1);
    write.Int(wall.iReserved2);
    write.Int(int(wall.vecScreens.size()));
    for (const VideoWallScreen_t &screen : wall.vecScreens) {
        write.Text(screen.strId);
        write.Text(screen.strName);
        for (int value :
            { screen.iUnitHeight, screen.iUnitWidth, screen.iLeft, screen.iTop, screen.iRight, screen.iBottom })
            write.Int(value);
        write.Int(int(screen.vecMembers.size()));
        for (const VideoWallMember_t &member : screen.vecMembers) {
            write.Text(member.strName);
            write.Int(member.iNumber);
        }
    }
}

// Fills the wall in place and may leave it half read on failure, so callers should pass a
// temporary value, as ReadWallModified does.
bool ReadWall(Reader &read, VideoWallSingleWall_t *wall)
{
    int screens = 0;
    // A screen takes at least 36 bytes: two empty texts (8), six numbers (24) and the member count
    // (4).
    if (!read.Int64(&wall->iDeviceId) || !read.Flag(&wall->bFlag) || !read.Int(&wall->iWallId)
        || !read.Flag(&wall->bEnabled) || !read.Text(&wall->strName) || !read.Int(&wall->iReserved1)
        || !read.Int(&wall->iReserved2) || !read.Count(36, &screens))
        return false;
    wall->vecScreens.resize(std::size_t(screens));
    for (VideoWallScreen_t &screen : wall->vecScreens) {
        int members = 0;
        // A member takes at least 8 bytes: the length of an empty name and its number.
        if (!read.Text(&screen.strId) || !read.Text(&screen.strName) || !read.Int(&screen.iUnitHeight)
            || !read.Int(&screen.iUnitWidth) || !read.Int(&screen.iLeft) || !read.Int(&screen.iTop)
            || !read.Int(&screen.iRight) || !read.Int(&screen.iBottom) || !read.Count(8, &members))
            return false;
        screen.vecMembers.resize(std::size_t(members));
        for (VideoWallMember_t &member : screen.vecMembers) {
            if (!read.Text(&member.strName) || !read.Int(&member.iNumber))
                return false;
        }
    }
    return true;
}

void WriteRect(Writer &write, const VideoWallRect_t &rect)
{
    for (int value : { rect.iLeft, rect.iTop, rect.iRight, rect.iBottom })
        write.Int(value);
}

bool ReadRect(Reader &read, VideoWallRect_t *rect)
{
    // && runs left to right and stops at the first failure, which keeps the reads in the order
    // they were written.
    return read.Int(&rect->iLeft) && read.Int(&rect->iTop) && read.Int(&rect->iRight) && read.Int(&rect->iBottom);
}

// The smallest a written source, window and scene can be, for the counts a reader believes.
constexpr std::size_t kSourceBytes = 1 + 4 * 12;
// A source is at least 1 + 4 * 12 = 49 bytes: one flag, six numbers and the lengths of six empty
// texts. A window adds its id, its z-order and four rectangle edges, 24 + 49 = 73. Adding a field
// to either means raising these figures too.
constexpr std::size_t kWindowBytes = 4 * 6 + kSourceBytes;
// The length of an empty screen id, the flag and the window count, 9 bytes in all.
constexpr std::size_t kSceneBytes = 4 + 1 + 4;

void WriteSource(Writer &write, const VideoWallSource_t &source)
{
    write.Flag(source.bValid);
    write.Text(source.strHost);
    for (int value : { source.iChannel, source.iChannelIndex, source.iStreamType, source.iStayTime })
        write.Int(value);
    write.Text(source.strDevName);
    write.Text(source.strDeviceId);
    write.Text(source.strUserName);
    write.Text(source.strPassword);
    write.Int(source.iParam1);
    write.Int(source.iParam2);
    // szDeviceId is a fixed array; strnlen stops at its end even when no terminator is found.
    write.Text(std::string(source.szDeviceId, strnlen(source.szDeviceId, sizeof source.szDeviceId)));
}

bool ReadSource(Reader &read, VideoWallSource_t *source)
{
    std::string deviceId;
    if (!read.Flag(&source->bValid) || !read.Text(&source->strHost) || !read.Int(&source->iChannel)
        || !read.Int(&source->iChannelIndex) || !read.Int(&source->iStreamType) || !read.Int(&source->iStayTime)
        || !read.Text(&source->strDevName) || !read.Text(&source->strDeviceId) || !read.Text(&source->strUserName)
        || !read.Text(&source->strPassword) || !read.Int(&source->iParam1) || !read.Int(&source->iParam2)
        || !read.Text(&deviceId))
        return false;
    // Cuts the text to one character less than the array holds. Since the array is zeroed first,
    // it always ends in a terminator, and no old characters remain behind a shorter id.
    const std::size_t size = std::min(deviceId.size(), sizeof source->szDeviceId - 1);
    std::memset(source->szDeviceId, 0, sizeof source->szDeviceId);
    std::memcpy(source->szDeviceId, deviceId.data(), size);
    return true;
}

// Has the shape WriteList expects of an item writer, so it serves both the windows of a scene and
// those of an answer.
void WriteWindow(Writer &write, const VideoWallWindow_t &window)
{
    write.Int(window.iWindowId);
    write.Int(window.iZOrder);
    WriteRect(write, window.stuRect);
    WriteSource(write, window.stuSource);
}

bool ReadWindow(Reader &read, VideoWallWindow_t *window)
{
    return read.Int(&window->iWindowId) && read.Int(&window->iZOrder) && ReadRect(read, &window->stuRect)
        && ReadSource(read, &window->stuSource);
}

// A list as its count and its items.
template <class Item, class WriteItem> void WriteList(Writer &write, const std::vector<Item> &items, WriteItem item)
{
    write.Int(int(items.size()));
    for (const Item &each : items)
        item(write, each);
}

// 'smallest' must not exceed the size of the smallest item that can be written, or valid lists
// would be refused. Five ids need 20 bytes, so with 12 left the count already fails and the list
// is not touched.
template <class Item, class ReadItem>
bool ReadList(Reader &read, std::size_t smallest, std::vector<Item> *items, ReadItem item)
{
    int count = 0;
    if (!read.Count(smallest, &count))
        return false;
    // Starts from default items, so nothing the vector held before can show through. If an item
    // fails later, the list stays partly filled.
    items->assign(std::size_t(count), Item());
    for (Item &each : *items) {
        if (!item(read, &each))
            return false;
    }
    return true;
}

} // namespace

void WriteDeviceAnswer(LogicMessage &message, const DeviceAnswer_t &answer)
{
    Writer write(message);
    write.Text(answer.strName);
    write.Text(answer.strAddress);
    write.Int(answer.iPort);
    write.Int(answer.iConnectKind);
}

bool ReadDeviceAnswer(const LogicMessage &message, DeviceAnswer_t *answer)
{
    Reader read(message);
    // Read into a local first: a payload that breaks off after the name must not leave the caller
    // with a mixture of old and new fields.
    DeviceAnswer_t value;
    if (!read.Text(&value.strName) || !read.Text(&value.strAddress) || !read.Int(&value.iPort)
        || !read.Int(&value.iConnectKind))
        return false;
    *answer = value;
    return true;
}

// The temporary Writer lives to the end of the statement, which is long enough to leave a payload
// of exactly one byte.
void WriteMoveFlag(LogicMessage &message, bool toGroup) { Writer(message).Flag(toGroup); }

// Needs no local value, because Flag writes its target only when the read succeeds.
bool ReadMoveFlag(const LogicMessage &message, bool *toGroup) { return Reader(message).Flag(toGroup); }

// Takes 1 + 4 + 4 = 9 bytes; a shorter payload makes ReadOnlineState fail.
void WriteOnlineState(LogicMessage &message, const OnlineState_t &state)
{
    Writer write(message);
    write.Flag(state.bOnline);
    write.Int(state.iErrorCode);
    write.Int(state.iAttemptsLeft);
}

bool ReadOnlineState(const LogicMessage &message, OnlineState_t *state)
{
    Reader read(message);
    OnlineState_t value;
    if (!read.Flag(&value.bOnline) || !read.Int(&value.iErrorCode) || !read.Int(&value.iAttemptsLeft))
        return false;
    *state = value;
    return true;
}

// Stores the pointer itself, not the device. It means something only inside this process and while
// the device lives, and passes no ownership.
void WriteDevice(LogicMessage &message, IDevice *device) { Writer(message).Raw(&device, sizeof device); }

IDevice *ReadDevice(const LogicMessage &message)
{
    IDevice *device = nullptr;
    // Null stands for a payload that is too short as well as for a null pointer that was written;
    // the caller cannot tell them apart.
    return Reader(message).Raw(&device, sizeof device) ? device : nullptr;
}

void WriteChannelStatus(LogicMessage &message, const ChannelStatus_t &status)
{
    Writer write(message);
    // Four numbers in a fixed order, 16 bytes. They carry no labels, so swapping two here without
    // ReadChannelStatus would go unnoticed and mix up the values.
    for (int value : { status.iNumber, status.iKind, status.iOldStatus, status.iNewStatus })
        write.Int(value);
}

bool ReadChannelStatus(const LogicMessage &message, ChannelStatus_t *status)
{
    Reader read(message);
    ChannelStatus_t value;
    if (!read.Int(&value.iNumber) || !read.Int(&value.iKind) || !read.Int(&value.iOldStatus)
        || !read.Int(&value.iNewStatus))
        return false;
    *status = value;
    return true;
}

void WriteWallAdded(LogicMessage &message, const WallAdded_t &added)
{
    Writer write(message);
    write.Int(added.iWallId);
    write.Flag(added.bEnabled);
}

bool ReadWallAdded(const LogicMessage &message, WallAdded_t *added)
{
    Reader read(message);
    WallAdded_t value;
    if (!read.Int(&value.iWallId) || !read.Flag(&value.bEnabled))
        return false;
    *added = value;
    return true;
}

void WriteWallModified(LogicMessage &message, const WallModified_t &modified)
{
    Writer write(message);
    // WriteWall shares this Writer, so the two flags land right behind the wall, whose length
    // varies with its screens.
    WriteWall(write, modified.wall);
    write.Flag(modified.bDeleteSchemes);
    write.Flag(modified.bDeleteSuccess);
}

bool ReadWallModified(const LogicMessage &message, WallModified_t *modified)
{
    Reader read(message);
    WallModified_t value;
    // The flags can be found only once the whole wall has been read, as nothing records where it
    // ends.
    if (!ReadWall(read, &value.wall) || !read.Flag(&value.bDeleteSchemes) || !read.Flag(&value.bDeleteSuccess))
        return false;
    *modified = std::move(value);
    return true;
}

// Writes every field whatever the message is about, so one reader fits all wall answers. With
// empty texts and lists it comes to 117 bytes: 20 for the leading numbers and texts, 16 for the
// rectangle, 49 for the source and 32 for eight list counts.
void WriteWallAnswer(LogicMessage &message, const VideoWallAnswer_t &answer)
{
    Writer write(message);
    write.Int(answer.iWallId);
    write.Text(answer.strScreenId);
    write.Int(answer.iWindowId);
    write.Int(answer.iValue);
    write.Text(answer.strName);
    WriteRect(write, answer.stuRect);
    WriteSource(write, answer.stuSource);
    WriteList(write, answer.vecIds, [](Writer &w, int id) { w.Int(id); });
    WriteList(write, answer.vecNames, [](Writer &w, const std::string &name) { w.Text(name); });
    WriteList(write, answer.vecStatus, [](Writer &w, const VideoWallLayoutStatus_t &status) {
        w.Int(status.iWallId);
        w.Flag(status.bEnabled);
    });
    WriteList(write, answer.vecScenes, [](Writer &w, const VideoWallScene_t &scene) {
        w.Text(scene.strScreenId);
        w.Flag(scene.bOperable);
        // The inner list goes through the same Writer, so the windows of a scene follow directly
        // after its own fields.
        WriteList(w, scene.vecWindows, WriteWindow);
    });
    WriteList(write, answer.vecWindows, WriteWindow);
    WriteList(write, answer.vecOrder, [](Writer &w, const VideoWallZOrder_t &order) {
        w.Int(order.iWindowId);
        w.Int(order.iZOrder);
    });
    WriteList(write, answer.vecSources, WriteSource);
    WriteList(write, answer.vecAudio, [](Writer &w, const VideoWallAudio_t &audio) {
        w.Int(audio.iWindowId);
        w.Flag(audio.bEnabled);
    });
}

bool ReadWallAnswer(const LogicMessage &message, VideoWallAnswer_t *answer)
{
    Reader read(message);
    VideoWallAnswer_t value;
    // One chain in the order of WriteWallAnswer, which ends at the first failure. The figures
    // given to ReadList are the smallest items: 4 for an id or an empty name, 5 for a number with
    // a flag, 8 for two numbers.
    const bool ok = read.Int(&value.iWallId) && read.Text(&value.strScreenId) && read.Int(&value.iWindowId)
        && read.Int(&value.iValue) && read.Text(&value.strName) && ReadRect(read, &value.stuRect)
        && ReadSource(read, &value.stuSource)
        && ReadList(read, 4, &value.vecIds, [](Reader &r, int *id) { return r.Int(id); })
        && ReadList(read, 4, &value.vecNames, [](Reader &r, std::string *name) { return r.Text(name); })
        && ReadList(read, 5, &value.vecStatus,
            [](Reader &r, VideoWallLayoutStatus_t *status) {
                return r.Int(&status->iWallId) && r.Flag(&status->bEnabled);
            })
        && ReadList(read, kSceneBytes, &value.vecScenes,
            [](Reader &r, VideoWallScene_t *scene) {
                return r.Text(&scene->strScreenId) && r.Flag(&scene->bOperable)
                    && ReadList(r, kWindowBytes, &scene->vecWindows, ReadWindow);
            })
        && ReadList(read, kWindowBytes, &value.vecWindows, ReadWindow)
        && ReadList(read, 8, &value.vecOrder,
            [](Reader &r, VideoWallZOrder_t *order) { return r.Int(&order->iWindowId) && r.Int(&order->iZOrder); })
        && ReadList(read, kSourceBytes, &value.vecSources, ReadSource)
        && ReadList(read, 5, &value.vecAudio,
            [](Reader &r, VideoWallAudio_t *audio) { return r.Int(&audio->iWindowId) && r.Flag(&audio->bEnabled); });
    // A failure in any list, however late, discards everything read so far.
    if (!ok)
        return false;
    *answer = std::move(value);
    return true;
}

void WriteSubControllerName(LogicMessage &message, const SubControllerName_t &name)
{
    Writer write(message);
    write.Int(name.iIndex);
    write.Text(name.strName);
}

bool ReadSubControllerName(const LogicMessage &message, SubControllerName_t *name)
{
    Reader read(message);
    SubControllerName_t value;
    if (!read.Int(&value.iIndex) || !read.Text(&value.strName))
        return false;
    *name = std::move(value);
    return true;
}

// Three levels deep: controllers, their doors, and the numbers of a door. Each level writes its
// own count, so an empty one costs 4 bytes and needs no special case.
void WriteSubControllerInfos(LogicMessage &message, const std::vector<SubControllerInfo_t> &infos)
{
    Writer write(message);
    WriteList(write, infos, [](Writer &w, const SubControllerInfo_t &info) {
        w.Int(info.iIndex);
        w.Text(info.strName);
        w.Int(info.iFlag);
        w.Text(info.strText2);
        w.Text(info.strText3);
        WriteList(w, info.vecDoors, [](Writer &d, const SubControllerDoor_t &door) {
            d.Int(door.iDoorNumber);
            d.Int(door.iReserved);
            WriteList(d, door.vecNumbers, [](Writer &n, const std::string &number) { n.Text(number); });
        });
    });
}

bool ReadSubControllerInfos(const LogicMessage &message, std::vector<SubControllerInfo_t> *infos)
{
    Reader read(message);
    std::vector<SubControllerInfo_t> value;
    // A controller takes at least 24 bytes: two numbers, three empty texts and the door count. A
    // door takes at least 12: two numbers and the count of its own numbers, each of which is a
    // text of 4 bytes or more.
    const bool ok = ReadList(read, 24, &value, [](Reader &r, SubControllerInfo_t *info) {
        return r.Int(&info->iIndex) && r.Text(&info->strName) && r.Int(&info->iFlag) && r.Text(&info->strText2)
            && r.Text(&info->strText3) && ReadList(r, 12, &info->vecDoors, [](Reader &d, SubControllerDoor_t *door) {
                   return d.Int(&door->iDoorNumber) && d.Int(&door->iReserved)
                       && ReadList(
                           d, 4, &door->vecNumbers, [](Reader &n, std::string *number) { return n.Text(number); });
               });
    });
    if (!ok)
        return false;
    *infos = std::move(value);
    return true;
}

void WriteSubControllerStates(LogicMessage &message, const std::vector<SubControllerState_t> &states)
{
    Writer write(message);
    WriteList(write, states, [](Writer &w, const SubControllerState_t &state) {
        w.Int(state.iIndex);
        w.Int(state.iState);
    });
}

bool ReadSubControllerStates(const LogicMessage &message, std::vector<SubControllerState_t> *states)
{
    Reader read(message);
    std::vector<SubControllerState_t> value;
    // Each state is exactly two numbers, 8 bytes, so three states make a payload of 4 + 24 = 28.
    if (!ReadList(read, 8, &value,
            [](Reader &r, SubControllerState_t *state) { return r.Int(&state->iIndex) && r.Int(&state->iState); }))
        return false;
    *states = std::move(value);
    return true;
}

void WriteSubControllerIndex(LogicMessage &message, int index) { Writer(message).Int(index); }

// Raw copies only after its check, so index keeps its value when the payload is too short.
bool ReadSubControllerIndex(const LogicMessage &message, int *index) { return Reader(message).Int(index); }

// The kind comes first and decides what follows; fields that do not belong to it are not written.
// States for three indexes take 4 + 4 + 12 + 1 = 21 bytes, a log sync 12, and other kinds just the
// 4 of the kind.
void WriteAccessControlEvent(LogicMessage &message, const AccessControlEvent_t &event)
{
    Writer write(message);
    write.Int(event.iKind);
    if (event.iKind == ACCESS_EVENT_SUBCONTROLLER_STATES) {
        WriteList(write, event.vecIndexes, [](Writer &w, int index) { w.Int(index); });
        write.Flag(event.bOnline);
    } else if (event.iKind == ACCESS_EVENT_OFFLINE_LOG_SYNC) {
        write.Int(event.iIndex);
        write.Int(event.iState);
    }
}

bool ReadAccessControlEvent(const LogicMessage &message, AccessControlEvent_t *event)
{
    Reader read(message);
    AccessControlEvent_t value;
    if (!read.Int(&value.iKind))
        return false;
    // Starts as true so that a kind without fields of its own still reads successfully. Fields the
    // kind does not carry keep the values of a new AccessControlEvent_t, and the caller's old ones
    // are overwritten.
    bool ok = true;
    if (value.iKind == ACCESS_EVENT_SUBCONTROLLER_STATES)
        ok = ReadList(read, 4, &value.vecIndexes, [](Reader &r, int *index) { return r.Int(index); })
            && read.Flag(&value.bOnline);
    else if (value.iKind == ACCESS_EVENT_OFFLINE_LOG_SYNC)
        ok = read.Int(&value.iIndex) && read.Int(&value.iState);
    if (!ok)
        return false;
    *event = std::move(value);
    return true;
}

} // namespace Payload
} // namespace KeltoLogic
