/*
 * Forwards enter to lock, which blocks until the mutex is free, and leave to unlock.
 */
#include "Brask/CMutex.h"

namespace Tarvex {
namespace Brask {

CMutex::CMutex() = default;

CMutex::~CMutex() = default;

bool CMutex::enter()
{
    m_mutex.lock();
    return true;
}

bool CMutex::leave()
{
    m_mutex.unlock();
    return true;
}

} // namespace Brask
} // namespace Tarvex
