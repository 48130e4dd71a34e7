#pragma once

#include "Fluxar/FluxarObserver.h"
#include "Fluxar/FluxarTypes.h"

#include <memory>

namespace Fluxar {

// Consumer-cloud PTZ. Requests return at once (0 when taken); the answer arrives through the
// PTZ observers on the library's thread. A "move" pans the picture of a PTZ channel's players
// by (x, y) until its duration ends or a stop arrives; a lens move zooms until its duration ends
// or operation 10; a 3D request frames the rectangle of its two corners.
class PtzControlDll
{
public:
    PtzControlDll();
    explicit PtzControlDll(int kind); // the kind is accepted and not read
    ~PtzControlDll();
    PtzControlDll(const PtzControlDll &) = delete;
    PtzControlDll &operator=(const PtzControlDll &) = delete;

    void AddPtzControlObserver(IPtzControlObserver *observer);
    // After it returns the observer is not called again.
    void RemovePtzControlObserver(IPtzControlObserver *observer);

    int PtzControl(const PtzParam &param);
    int PtzMoveControl(const PtzMoveParam &param);
    int PtzPrepointLocation(const PtzPrepointLocationParam &param);
    int Ptz3DLocation(const Ptz3DLocateParam &param);

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace Fluxar
