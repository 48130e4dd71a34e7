#pragma once

#include "Brask/BraskExport.h"

namespace Tarvex {
namespace Brask {

class BRASK_API CFile
{
public:
    // Removes the folder and everything below it. Symbolic links are removed, never followed.
    // With keepTop the folder itself stays (emptied). True when nothing of it is left to remove.
    static bool removeDirectoryRecursively(const char *path, bool keepTop);
};

} // namespace Brask
} // namespace Tarvex
