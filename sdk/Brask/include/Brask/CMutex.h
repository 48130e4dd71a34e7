/*
 * Wraps std::mutex in enter and leave calls; the thread that holds it must not enter again.
 */
#pragma once

#include "Brask/BraskExport.h"

#include <mutex>

namespace Tarvex {
namespace Brask {

class BRASK_API CMutex
{
public:
    CMutex();
    CMutex(const CMutex &) = delete;
    CMutex &operator=(const CMutex &) = delete;
    ~CMutex();

    bool enter();
    bool leave();

private:
    std::mutex m_mutex;
};

} // namespace Brask
} // namespace Tarvex
