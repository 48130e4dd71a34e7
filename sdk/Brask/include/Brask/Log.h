#pragma once

#include "Brask/BraskExport.h"

// Levels used by the components: 2 severe (allocation failures, component failures),
// 3 errors, 4 progress. Lines at level 3 and below go to standard error.
extern "C" BRASK_API void Brask_logFilter(int level, const char *module, const char *file, const char *function,
    int line, const char *tag, const char *format, ...) __attribute__((format(printf, 7, 8)));
