#pragma once

#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/KeltoLogicTypes.h"

#include <cstdint>
#include <vector>

namespace KeltoLogic {

class IOrganizationLogic;

// TV-wall module (number 4): the walls the decoders of the organisation keep. A decoder is the
// organisation's device of that id; it must be logged in for a change (result 1 otherwise).
class IVideoWallLogic : public IKeltoLogic
{
public:
    // The organisation module whose devices the walls use. 0 on success.
    virtual int SetOrganizationLogic(IOrganizationLogic *pOrganization) = 0;

    // Adds a wall to the decoder, which gives it its id and its screens theirs (answer 1061).
    virtual int AddWall(std::int64_t iDeviceId, const VideoWallSingleWall_t &wall) = 0;
    // Replaces the decoder's wall of wall.iWallId; bChanged tells that its screens or their outputs
    // changed, which drops the wall's schemes (answer 1063).
    virtual int ModifyWall(std::int64_t iDeviceId, const VideoWallSingleWall_t &wall, bool bChanged) = 0;
    // 0 and the wall when the decoder has it.
    virtual int GetWall(std::int64_t iDeviceId, int iWallId, VideoWallSingleWall_t &wall) = 0;
    virtual int GetDeviceWalls(std::int64_t iDeviceId, std::vector<VideoWallSingleWall_t> &walls) = 0;
    // The walls of every decoder of the organisation, and those decoders' ids.
    virtual int GetAllWalls(std::vector<VideoWallSingleWall_t> &walls, std::vector<std::int64_t> &deviceIds) = 0;
    // Whether the decoder shows each screen's id on the screen itself. No answer.
    virtual int ShowScreenId(std::int64_t iDeviceId, bool bShow) = 0;
};

} // namespace KeltoLogic
