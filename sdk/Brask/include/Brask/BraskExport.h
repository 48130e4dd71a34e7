#pragma once

// The framework library exports its whole face, also to component libraries built with hidden symbols.
#define BRASK_API __attribute__((visibility("default")))
