/*
 * Makes the cloud's result type known to Qt's queued signals.
 */
#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

void RegisterPtzMetaTypes()
{
    // The static initializer registers once, under the spelling the signals use.
    static const int registered = qRegisterMetaType<Fluxar::PtzControlParam>("PtzControlParam");
    Q_UNUSED(registered);
}
