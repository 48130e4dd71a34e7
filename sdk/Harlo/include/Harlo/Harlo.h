#pragma once

// Platform signalling SDK.

#include "Harlo/IVantelEntity.h"
#include "Harlo/VantelDefine.h"
#include "Harlo/VantelFactory.h"
