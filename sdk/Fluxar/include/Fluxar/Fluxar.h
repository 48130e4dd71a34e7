#pragma once

// Media library: decoding, streaming and device access.

#include "Fluxar/FluxarObserver.h"
#include "Fluxar/IFluxar.h"
#include "Fluxar/VideoPlay.h"
