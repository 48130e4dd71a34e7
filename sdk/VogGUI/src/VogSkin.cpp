/*
 * Locates skin files in the working directory's Skin folder, under the current skin version, and
 * reads style sheets from there. An empty name or unreadable file gives an empty sheet.
 */
#include "VogGUI/VogSkin.h"

#include "VogGUI/VogGlobal.h"

#include <QDir>
#include <QFile>

namespace VogGUI {

QString GetSkinFolder() { return QDir::currentPath() + "/Skin/" + GetSkinVersion(); }

QString GetSkinFile(const QString &fileName) { return GetSkinFolder() + "/" + fileName; }

QString ReadSkinStyleSheet(const QString &objectName)
{
    if (objectName.isEmpty())
        return QString();
    QFile file(GetSkinFile(objectName + ".qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Each byte becomes one character, so non-ASCII text saved as UTF-8 would come out garbled.
    return QString::fromLatin1(file.readAll());
}

} // namespace VogGUI
