#include "CommonModule/SkinStyleSheet.h"

#include "VogGUI/VogGlobal.h"
#include "VogGUI/VogSkin.h"

QString SkinStyleSheet::Folder() { return VogGUI::GetSkinFolder(); }

QString SkinStyleSheet::FilePath(const QString &fileName) { return VogGUI::GetSkinFile(fileName); }

QString SkinStyleSheet::Read(const QString &objectName) { return VogGUI::ReadSkinStyleSheet(objectName); }

QString SkinStyleSheet::RelativeUrl(const QString &fileName)
{
    return "./Skin/" + VogGUI::GetSkinVersion() + "/" + fileName;
}
