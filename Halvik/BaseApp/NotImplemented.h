/*
 * Gives interfaces a default body for functions that a component leaves out, and macros that
 * declare such functions as virtual slots. Each slot macro pastes its number into the name, so 17
 * declares reserved17(), and its body forwards to notImplemented(). The range macro expands to
 * twenty declarations in ascending order. Virtual functions take their table positions in the
 * order of declaration, so moving, removing or inserting one shifts those behind it and breaks
 * callers built against the old layout.
 */
#pragma once

#include <Brask/Error.h>

namespace Tarvex {
namespace Halvik {

// Body of every interface slot a component does not implement.
inline bool notImplemented()
{
    // The return value false alone does not tell a caller why the call failed; the error code set
    // here marks it as a function that is not implemented. An override of a reserved slot replaces
    // this body, so it has to set its own error when it fails. The function is inline because the
    // header can be included in several source files, which would otherwise each define it.
    Brask::setLastError(Brask::kErrorNotImplemented);
    return false;
}

} // namespace Halvik
} // namespace Tarvex

// A reserved virtual slot: the slot order of the interfaces is part of their binary contract.
#define HALVIK_RESERVED_SLOT(n)                                                                                        \
    virtual bool reserved##n() { return ::Tarvex::Halvik::notImplemented(); }

// Slots 17 to 36, reserved in every interface of the library.
#define HALVIK_RESERVED_SLOTS_17_TO_36                                                                                 \
    HALVIK_RESERVED_SLOT(17)                                                                                           \
    HALVIK_RESERVED_SLOT(18)                                                                                           \
    HALVIK_RESERVED_SLOT(19)                                                                                           \
    HALVIK_RESERVED_SLOT(20)                                                                                           \
    HALVIK_RESERVED_SLOT(21)                                                                                           \
    HALVIK_RESERVED_SLOT(22)                                                                                           \
    HALVIK_RESERVED_SLOT(23)                                                                                           \
    HALVIK_RESERVED_SLOT(24)                                                                                           \
    HALVIK_RESERVED_SLOT(25)                                                                                           \
    HALVIK_RESERVED_SLOT(26)                                                                                           \
    HALVIK_RESERVED_SLOT(27)                                                                                           \
    HALVIK_RESERVED_SLOT(28)                                                                                           \
    HALVIK_RESERVED_SLOT(29)                                                                                           \
    HALVIK_RESERVED_SLOT(30)                                                                                           \
    HALVIK_RESERVED_SLOT(31)                                                                                           \
    HALVIK_RESERVED_SLOT(32)                                                                                           \
    HALVIK_RESERVED_SLOT(33)                                                                                           \
    HALVIK_RESERVED_SLOT(34)                                                                                           \
    HALVIK_RESERVED_SLOT(35)                                                                                           \
    HALVIK_RESERVED_SLOT(36)
