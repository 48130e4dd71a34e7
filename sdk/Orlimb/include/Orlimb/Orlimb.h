#pragma once

// Client-initialisation component.

#include "Orlimb/IOrlimbComponent.h"
#include "Orlimb/OrlimbInstance.h"
