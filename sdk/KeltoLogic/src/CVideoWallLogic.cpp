#include "CVideoWallLogic.h"

#include "KeltoLogic/LogicPayload.h"
#include "Library.h"
#include "vbl/CallJournal.h"

namespace KeltoLogicDetail {

using namespace KeltoLogic;
using vbl::sim::BoolArg;
using vbl::sim::PointerArg;
using vbl::sim::QuoteArg;

namespace {

const char *const kCall = "KeltoLogic::IVideoWallLogic::";

std::string Call(const char *name) { return std::string(kCall) + name; }

// Grid cells far beyond any wall, as the decoders' memory allows them.
const int kMaxCell = 9999;

} // namespace

int CVideoWallLogic::AddObserver(IKeltoLogicObserver *pObserver)
{
    if (!Received(Call("AddObserver"), PointerArg(pObserver)))
        return -1;
    return m_observers.Add(pObserver);
}

int CVideoWallLogic::RemoveObserver(IKeltoLogicObserver *pObserver)
{
    if (!Received(Call("RemoveObserver"), PointerArg(pObserver)))
        return -1;
    return m_observers.Remove(pObserver);
}

int CVideoWallLogic::SetOrganizationLogic(IOrganizationLogic *pOrganization)
{
    if (!Received(Call("SetOrganizationLogic"), PointerArg(pOrganization)))
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_organization = pOrganization;
    return 0;
}

IOrganizationLogic *CVideoWallLogic::Organization()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_organization;
}

void CVideoWallLogic::Clear()
{
    m_observers.Clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_organization = nullptr;
}

bool CVideoWallLogic::Locate(std::int64_t deviceId, std::string *address, int *port, bool *online)
{
    return TheLibrary().organization.DeviceAddress(deviceId, address, port, online);
}

VideoWallSingleWall_t CVideoWallLogic::ToRecord(std::int64_t deviceId, const Devices::WallEntry &wall)
{
    VideoWallSingleWall_t record;
    record.iDeviceId = deviceId;
    record.iWallId = wall.id;
    record.bEnabled = wall.enabled;
    record.strName = wall.name;
    for (const Devices::WallScreen &screen : wall.screens) {
        VideoWallScreen_t item;
        item.strId = screen.id;
        item.strName = screen.name;
        item.iUnitWidth = screen.unitWidth;
        item.iUnitHeight = screen.unitHeight;
        item.iLeft = screen.left;
        item.iTop = screen.top;
        item.iRight = screen.right;
        item.iBottom = screen.bottom;
        for (const Devices::WallOutput &output : screen.outputs)
            item.vecMembers.push_back(VideoWallMember_t { output.name, output.number });
        record.vecScreens.push_back(item);
    }
    return record;
}

bool CVideoWallLogic::ToEntry(const VideoWallSingleWall_t &record, int outputCount, Devices::WallEntry *wall)
{
    if (record.vecScreens.size() > std::size_t(Devices::WallEntry::kMaxScreens))
        return false;
    wall->id = record.iWallId;
    wall->name = record.strName;
    wall->enabled = record.bEnabled;
    wall->screens.clear();
    for (const VideoWallScreen_t &item : record.vecScreens) {
        const bool inRange = item.iLeft >= 0 && item.iTop >= 0 && item.iLeft <= item.iRight && item.iTop <= item.iBottom
            && item.iRight <= kMaxCell && item.iBottom <= kMaxCell && item.iUnitWidth >= 1 && item.iUnitHeight >= 1
            && item.iUnitWidth <= kMaxCell && item.iUnitHeight <= kMaxCell
            && item.vecMembers.size() <= std::size_t(Devices::WallEntry::kMaxOutputs);
        if (!inRange)
            return false;
        Devices::WallScreen screen;
        screen.id = item.strId;
        screen.name = item.strName;
        screen.unitWidth = item.iUnitWidth;
        screen.unitHeight = item.iUnitHeight;
        screen.left = item.iLeft;
        screen.top = item.iTop;
        screen.right = item.iRight;
        screen.bottom = item.iBottom;
        for (const VideoWallMember_t &member : item.vecMembers) {
            if (member.iNumber < 0 || member.iNumber >= outputCount)
                return false;
            screen.outputs.push_back(Devices::WallOutput { member.strName, member.iNumber });
        }
        wall->screens.push_back(screen);
    }
    return true;
}

int CVideoWallLogic::AddWall(std::int64_t iDeviceId, const VideoWallSingleWall_t &wall)
{
    if (!Received(Call("AddWall"), std::to_string(iDeviceId) + ", " + QuoteArg(wall.strName.c_str())))
        return -1;
    LogicMessage answer;
    answer.code = LOGIC_CODE_WALL_ADDED;
    answer.id = iDeviceId;
    Payload::WriteWallAdded(answer, WallAdded_t { -1, false });
    const bool posted = TheLibrary().Request(LOGIC_MODULE_VIDEOWALL, answer, [iDeviceId, wall](LogicMessage &message) {
        std::string address;
        int port = 0;
        bool online = false;
        Devices::DeviceEntry decoder;
        Devices::WallEntry entry;
        // A decoder takes a wall only while logged in, and only with outputs it has.
        if (!Locate(iDeviceId, &address, &port, &online) || !online
            || !TheLibrary().decoders.Decoder(address, port, &decoder)
            || !ToEntry(wall, int(decoder.decoder->outputs.size()), &entry))
            return false;
        const int id = TheLibrary().decoders.AddWall(address, port, entry);
        if (id < 0)
            return false;
        Payload::WriteWallAdded(message, WallAdded_t { id, entry.enabled });
        TheLibrary().ScheduleStateFlush();
        return true;
    });
    return posted ? 0 : -1;
}

int CVideoWallLogic::ModifyWall(std::int64_t iDeviceId, const VideoWallSingleWall_t &wall, bool bChanged)
{
    if (!Received(Call("ModifyWall"),
            std::to_string(iDeviceId) + ", " + std::to_string(wall.iWallId) + ", " + QuoteArg(wall.strName.c_str())
                + ", " + BoolArg(bChanged)))
        return -1;
    LogicMessage answer;
    answer.code = LOGIC_CODE_WALL_MODIFIED;
    answer.id = iDeviceId;
    WallModified_t refused;
    refused.wall = wall;
    refused.wall.iDeviceId = iDeviceId;
    Payload::WriteWallModified(answer, refused);
    const bool posted
        = TheLibrary().Request(LOGIC_MODULE_VIDEOWALL, answer, [iDeviceId, wall, bChanged](LogicMessage &message) {
              std::string address;
              int port = 0;
              bool online = false;
              Devices::DeviceEntry decoder;
              Devices::WallEntry entry;
              Devices::WallEntry stored;
              if (!Locate(iDeviceId, &address, &port, &online) || !online
                  || !TheLibrary().decoders.Decoder(address, port, &decoder)
                  || !ToEntry(wall, int(decoder.decoder->outputs.size()), &entry)
                  || !TheLibrary().decoders.ModifyWall(address, port, entry, &stored))
                  return false;
              // Screens that changed leave the wall's schemes behind.
              WallModified_t modified;
              modified.wall = ToRecord(iDeviceId, stored);
              modified.bDeleteSchemes = bChanged;
              modified.bDeleteSuccess = true;
              Payload::WriteWallModified(message, modified);
              TheLibrary().ScheduleStateFlush();
              return true;
          });
    return posted ? 0 : -1;
}

int CVideoWallLogic::GetWall(std::int64_t iDeviceId, int iWallId, VideoWallSingleWall_t &wall)
{
    std::vector<VideoWallSingleWall_t> walls;
    GetDeviceWalls(iDeviceId, walls);
    for (const VideoWallSingleWall_t &candidate : walls) {
        if (candidate.iWallId == iWallId) {
            wall = candidate;
            return 0;
        }
    }
    return -1;
}

int CVideoWallLogic::GetDeviceWalls(std::int64_t iDeviceId, std::vector<VideoWallSingleWall_t> &walls)
{
    walls.clear();
    std::string address;
    int port = 0;
    bool online = false;
    std::vector<Devices::WallEntry> entries;
    if (!Locate(iDeviceId, &address, &port, &online) || !TheLibrary().decoders.Walls(address, port, &entries))
        return -1;
    for (const Devices::WallEntry &entry : entries)
        walls.push_back(ToRecord(iDeviceId, entry));
    return 0;
}

int CVideoWallLogic::GetAllWalls(std::vector<VideoWallSingleWall_t> &walls, std::vector<std::int64_t> &deviceIds)
{
    walls.clear();
    deviceIds.clear();
    for (std::int64_t id : TheLibrary().organization.DeviceIds()) {
        std::vector<VideoWallSingleWall_t> own;
        if (GetDeviceWalls(id, own) != 0 || own.empty())
            continue;
        deviceIds.push_back(id);
        walls.insert(walls.end(), own.begin(), own.end());
    }
    return 0;
}

int CVideoWallLogic::ShowScreenId(std::int64_t iDeviceId, bool bShow)
{
    if (!Received(Call("ShowScreenId"), std::to_string(iDeviceId) + ", " + BoolArg(bShow)))
        return -1;
    const bool posted = TheLibrary().Schedule(0, [iDeviceId, bShow] {
        std::string address;
        int port = 0;
        bool online = false;
        if (Locate(iDeviceId, &address, &port, &online) && online
            && TheLibrary().decoders.ShowScreenId(address, port, bShow))
            TheLibrary().ScheduleStateFlush();
    });
    return posted ? 0 : -1;
}

} // namespace KeltoLogicDetail
