/*
 * Forwards enter and leave to a recursive lock, which counts entries: two enters need two leaves.
 */
#include "Brask/CRecursiveMutex.h"

namespace Tarvex {
namespace Brask {

CRecursiveMutex::CRecursiveMutex() = default;

CRecursiveMutex::~CRecursiveMutex() = default;

bool CRecursiveMutex::enter()
{
    m_mutex.lock();
    return true;
}

bool CRecursiveMutex::leave()
{
    m_mutex.unlock();
    return true;
}

} // namespace Brask
} // namespace Tarvex
