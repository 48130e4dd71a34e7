#pragma once

#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

class IPtzControlListener;

// Shows a failed consumer-cloud PTZ result with the error-code table's text for its code.
void ShowPtzCloudFailure(IPtzControlListener *listener, const PtzControlParam &param);
