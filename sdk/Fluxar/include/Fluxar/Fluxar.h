#pragma once

// Media library: decoding, streaming and device access.

#include "Fluxar/AudioTalk.h"
#include "Fluxar/DeviceControl.h"
#include "Fluxar/Download.h"
#include "Fluxar/FluxarObserver.h"
#include "Fluxar/FluxarTypes.h"
#include "Fluxar/IFluxar.h"
#include "Fluxar/PtzControlDll.h"
#include "Fluxar/VideoPlay.h"
