#pragma once

// Platform signalling SDK.

#include "Harlo/IVantelCallModule.h"
#include "Harlo/IVantelEntity.h"
#include "Harlo/IVantelGeneralModule.h"
#include "Harlo/VantelCallDefine.h"
#include "Harlo/VantelDefine.h"
#include "Harlo/VantelFactory.h"
