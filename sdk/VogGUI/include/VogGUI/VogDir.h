#pragma once

#include <QString>

namespace VogGUI {

class VogDir
{
public:
    // The process's current directory, with "/" separators.
    static QString GetCurrentPath();
};

} // namespace VogGUI
