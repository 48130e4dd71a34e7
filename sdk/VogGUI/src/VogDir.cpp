/*
 * Returns the working directory of the process, as QDir reports it.
 */
#include "VogGUI/VogDir.h"

#include <QDir>

namespace VogGUI {

QString VogDir::GetCurrentPath() { return QDir::currentPath(); }

} // namespace VogGUI
