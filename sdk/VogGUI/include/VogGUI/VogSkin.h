#pragma once

#include <QString>

namespace VogGUI {

// The current skin folder: the working directory, "/Skin/" and the skin name (GetSkinVersion).
// Pictures of the skin lie there under the names each widget uses.
QString GetSkinFolder();
// The full path of a file of the current skin.
QString GetSkinFile(const QString &fileName);
// A widget's style sheet: the file "<object name>.qss" of the current skin, read whole as
// Latin-1 text; empty when the skin has none or the name is empty.
QString ReadSkinStyleSheet(const QString &objectName);

} // namespace VogGUI
