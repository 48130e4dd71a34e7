#include "VideoWnd/PtzStep.h"

namespace {
// The move lasts until the panel's stop; a stop is sent as a short move of no speed.
const char *const kMoveDuration = "600000";
const char *const kStopDuration = "100";
// Direction of each code: sign of x and y.
constexpr int kDirections[8][2]
    = { { 0, 1 }, { 0, -1 }, { -1, 0 }, { 1, 0 }, { -1, 1 }, { -1, -1 }, { 1, 1 }, { 1, -1 } };
} // namespace

PtzStep PtzStep::For(int cmd, int status, int step)
{
    PtzStep result;
    if (status == 2) {
        result.duration = kStopDuration;
        return result;
    }
    result.duration = kMoveDuration;
    if (cmd >= 0 && cmd < 8) {
        result.x = kDirections[cmd][0] * step;
        result.y = kDirections[cmd][1] * step;
    }
    return result;
}
