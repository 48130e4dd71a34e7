#pragma once

#include "Brask/BraskExport.h"

namespace Tarvex {
namespace Brask {

class BRASK_API CThread
{
public:
    static void sleep(unsigned int ms);
};

} // namespace Brask
} // namespace Tarvex
