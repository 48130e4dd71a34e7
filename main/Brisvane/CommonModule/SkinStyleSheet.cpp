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

QString SkinStyleSheet::ButtonImages(const QString &buttonClass, const QString &normal, const QString &hover,
    const QString &pressed, const QString &disabled, bool whiteText)
{
    const auto url = [](const QString &fileName) { return "url(" + RelativeUrl(fileName) + ")"; };
    const QString colour = whiteText ? "color:white;" : QString();
    QString sheet
        = QString("%1{border-image:%2;%3border-width:0px;padding:0px;min-height:0px;}%1:hover{border-image:%4;%3}"
                  "%1:pressed{border-image:%5;%3}")
              .arg(buttonClass, url(normal), colour, url(hover), url(pressed));
    if (!disabled.isEmpty())
        sheet += QString("%1:disabled{border-image:%2;%3}").arg(buttonClass, url(disabled), colour);
    return sheet;
}
