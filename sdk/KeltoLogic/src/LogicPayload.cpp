#include "KeltoLogic/LogicPayload.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace KeltoLogic {
namespace Payload {

namespace {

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
        if (!Int(&size) || size < 0 || std::size_t(size) > Left())
            return Fail();
        text->assign(m_bytes.data() + m_at, std::size_t(size));
        m_at += std::size_t(size);
        return true;
    }
    // A count of items of at least 'smallest' bytes each that the rest can hold.
    bool Count(std::size_t smallest, int *count)
    {
        if (!Int(count) || *count < 0 || std::size_t(*count) > Left() / smallest)
            return Fail();
        return true;
    }
    bool Raw(void *out, std::size_t size)
    {
        if (m_failed || size > Left())
            return Fail();
        std::memcpy(out, m_bytes.data() + m_at, size);
        m_at += size;
        return true;
    }

private:
    std::size_t Left() const { return m_bytes.size() - m_at; }
    bool Fail()
    {
        m_failed = true;
        return false;
    }

    const std::vector<char> &m_bytes;
    std::size_t m_at = 0;
    bool m_failed = false;
};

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

bool ReadWall(Reader &read, VideoWallSingleWall_t *wall)
{
    int screens = 0;
    if (!read.Int64(&wall->iDeviceId) || !read.Flag(&wall->bFlag) || !read.Int(&wall->iWallId)
        || !read.Flag(&wall->bEnabled) || !read.Text(&wall->strName) || !read.Int(&wall->iReserved1)
        || !read.Int(&wall->iReserved2) || !read.Count(36, &screens))
        return false;
    wall->vecScreens.resize(std::size_t(screens));
    for (VideoWallScreen_t &screen : wall->vecScreens) {
        int members = 0;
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
    DeviceAnswer_t value;
    if (!read.Text(&value.strName) || !read.Text(&value.strAddress) || !read.Int(&value.iPort)
        || !read.Int(&value.iConnectKind))
        return false;
    *answer = value;
    return true;
}

void WriteMoveFlag(LogicMessage &message, bool toGroup) { Writer(message).Flag(toGroup); }

bool ReadMoveFlag(const LogicMessage &message, bool *toGroup) { return Reader(message).Flag(toGroup); }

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

void WriteDevice(LogicMessage &message, IDevice *device) { Writer(message).Raw(&device, sizeof device); }

IDevice *ReadDevice(const LogicMessage &message)
{
    IDevice *device = nullptr;
    return Reader(message).Raw(&device, sizeof device) ? device : nullptr;
}

void WriteChannelStatus(LogicMessage &message, const ChannelStatus_t &status)
{
    Writer write(message);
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
    WriteWall(write, modified.wall);
    write.Flag(modified.bDeleteSchemes);
    write.Flag(modified.bDeleteSuccess);
}

bool ReadWallModified(const LogicMessage &message, WallModified_t *modified)
{
    Reader read(message);
    WallModified_t value;
    if (!ReadWall(read, &value.wall) || !read.Flag(&value.bDeleteSchemes) || !read.Flag(&value.bDeleteSuccess))
        return false;
    *modified = std::move(value);
    return true;
}

} // namespace Payload
} // namespace KeltoLogic
