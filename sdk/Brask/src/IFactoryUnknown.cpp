/*
 * Gives factories the type text "Local"; construction and destruction add no steps of their own.
 */
#include "Brask/IFactoryUnknown.h"

namespace Tarvex {
namespace Component {

IFactoryUnknown::IFactoryUnknown() = default;

IFactoryUnknown::~IFactoryUnknown() = default;

const char *IFactoryUnknown::getType() { return "Local"; }

} // namespace Component
} // namespace Tarvex
