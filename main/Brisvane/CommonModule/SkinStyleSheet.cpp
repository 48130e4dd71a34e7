#include "CommonModule/SkinStyleSheet.h"

#include "VogGUI/VogGlobal.h"

#include <QDir>
#include <QFile>

QString SkinStyleSheet::Folder() { return QDir::currentPath() + "/Skin/" + VogGUI::GetSkinVersion(); }

QString SkinStyleSheet::FilePath(const QString &fileName) { return Folder() + "/" + fileName; }

QString SkinStyleSheet::Read(const QString &objectName)
{
    QFile file(FilePath(objectName + ".qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll());
}

QString SkinStyleSheet::RelativeUrl(const QString &fileName)
{
    return "./Skin/" + VogGUI::GetSkinVersion() + "/" + fileName;
}
