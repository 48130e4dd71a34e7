#pragma once

#include "DeviceMap/WallEntry.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace KeltoLogicDetail {

// The schemes the library knows of one wall, and the one the decoder shows.
struct WallPlan
{
    std::vector<Devices::WallScheme> schemes;
    std::string current;
};

// Walls by device id; plans by device id and wall id.
using WallTable = std::map<std::int64_t, std::vector<Devices::WallEntry>>;
using PlanTable = std::map<std::pair<std::int64_t, int>, WallPlan>;

// The library's copy of the decoders' walls and schemes in the two files the client names, XML:
//   <VideoWall><Device id><Wall id name enabled>
//       <Screen id name unitWidth unitHeight left top right bottom><Output name number/></Screen>
//   </Wall></Device></VideoWall>
//   <VideoWallPlan><Device id><Wall id current><Scheme name><Screen id splitMode>
//       <Window id z left top right bottom workMode audio tour>
//         <Source host channel index stream stay name deviceId/> <TourSource .../>...
//       </Window></Screen></Scheme></Wall></Device></VideoWallPlan>
// Never an account. A file is taken whole or refused whole with its fault.
class WallFiles
{
public:
    static constexpr std::size_t kMaxBytes = 16u << 20;
    static constexpr int kMaxDevices = 4096;

    static bool ParseWalls(const std::string &text, WallTable *walls, std::string *fault);
    static std::string RenderWalls(const WallTable &walls);
    static bool ParsePlans(const std::string &text, PlanTable *plans, std::string *fault);
    static std::string RenderPlans(const PlanTable &plans);
};

} // namespace KeltoLogicDetail
