#pragma once

#include <Brask/Error.h>

namespace Tarvex {
namespace Halvik {

// Body of every interface slot a component does not implement.
inline bool notImplemented()
{
    Brask::setLastError(Brask::kErrorNotImplemented);
    return false;
}

} // namespace Halvik
} // namespace Tarvex

// A reserved virtual slot: the slot order of the interfaces is part of their binary contract.
#define HALVIK_RESERVED_SLOT(n)                                                                                        \
    virtual bool reserved##n() { return ::Tarvex::Halvik::notImplemented(); }
