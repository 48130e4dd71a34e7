#pragma once

#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

// Which road serves a channel: the tests of the channel record the handlers share. Ability
// words match case-sensitively, anywhere in the text.
namespace PtzAcceptance {

inline bool Has(const PtzChannelInfo &info, const char *word)
{
    return info.strChnAbility.contains(QLatin1String(word));
}

// P2P direction and lens: a device channel without the consumer cloud's PT ability.
inline bool TakesP2pMove(const PtzChannelInfo &info)
{
    return info.nAccessSource == 0 && !Has(info, "PT") && !Has(info, "PTZ");
}
// P2P 3D: a device channel the cloud does not frame directly.
inline bool TakesP2p3D(const PtzChannelInfo &info) { return info.nAccessSource == 0 && !Has(info, "Directly"); }
inline bool TakesP2pPreset(const PtzChannelInfo &info) { return info.nAccessSource == 0; }
inline bool TakesCloudPreset(const PtzChannelInfo &info) { return Has(info, "CollectionPoint"); }
inline bool TakesCloud3D(const PtzChannelInfo &info) { return Has(info, "Directly"); }
inline bool TakesP2pCruise(const PtzChannelInfo &info) { return !IsGatewayAccess(info.nAccessSource); }

} // namespace PtzAcceptance

namespace PtzAcceptance {

// The horizontal and vertical speeds of a pad direction (positive right and up); false for a
// direction outside 0..7, which moves nothing.
inline bool DirectionSpeeds(int direction, double speed, double *horizontal, double *vertical)
{
    static const int kSigns[8][2]
        = { { 0, 1 }, { 0, -1 }, { -1, 0 }, { 1, 0 }, { -1, 1 }, { -1, -1 }, { 1, 1 }, { 1, -1 } };
    if (direction < 0 || direction > 7)
        return false;
    *horizontal = kSigns[direction][0] * speed;
    *vertical = kSigns[direction][1] * speed;
    return true;
}

} // namespace PtzAcceptance
