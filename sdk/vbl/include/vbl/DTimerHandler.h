#pragma once

#include "vbl/DRefObj.h"

namespace vbl {

// Receiver of timer ticks; a timer holds it by DRef while it may still tick.
class DTimerHandler : public virtual DRefObj
{
public:
    ~DTimerHandler() override = default;
    virtual void OnTimer(unsigned int timerId) = 0;
};

} // namespace vbl
