#pragma once

#include "Brask/BraskExport.h"

namespace Tarvex {
namespace Brask {

// Code the framework sets for an operation a component does not implement.
constexpr unsigned int kErrorNotImplemented = 0x10030010;

// Last error of the calling thread (0 when none was set on it).
BRASK_API void setLastError(unsigned int code);
BRASK_API unsigned int getLastError();

// Texts of error codes, registered by the components that own the codes. Unknown codes give "".
BRASK_API void setErrMsg(unsigned int code, const char *text);
BRASK_API const char *getErrMsg(unsigned int code);

} // namespace Brask
} // namespace Tarvex
