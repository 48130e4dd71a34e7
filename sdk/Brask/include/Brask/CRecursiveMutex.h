/*
 * Wraps std::recursive_mutex, so the holding thread may enter again; others stay out until a leave
 * has matched each enter.
 */
#pragma once

#include "Brask/BraskExport.h"

#include <mutex>

namespace Tarvex {
namespace Brask {

class BRASK_API CRecursiveMutex
{
public:
    CRecursiveMutex();
    CRecursiveMutex(const CRecursiveMutex &) = delete;
    CRecursiveMutex &operator=(const CRecursiveMutex &) = delete;
    ~CRecursiveMutex();

    bool enter();
    bool leave();

private:
    std::recursive_mutex m_mutex;
};

} // namespace Brask
} // namespace Tarvex
