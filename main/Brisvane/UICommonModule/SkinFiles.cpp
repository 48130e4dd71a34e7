/*
 * Builds paths under the Skin folder of the current directory and applies style sheets read from
 * there. LoadStyleSheet works out folder and file name, LoadSkinFolderStyleSheet takes both from
 * its caller, and both leave reading and setting to ApplySheet.
 */
#include "UICommonModule/SkinFiles.h"

#include "VogGUI/VogDir.h"
#include "VogGUI/VogFile.h"
#include "VogGUI/VogGlobal.h"

#include <QMetaObject>
#include <QWidget>

namespace UICommonMdl {

namespace {

void ApplySheet(QWidget *widget, const QString &file, const QString &folder)
{
    const QString sheet = QString::fromUtf8(VogGUI::VogFile::ReadAll({ file }, folder));
    if (!sheet.isEmpty())
        widget->setStyleSheet(sheet);
}

} // namespace

QString GetSkinFilePath(const QString &module, const QString &file)
{
    // Passing all parts to one arg call fills the markers in a single pass, so a percent sign
    // followed by a digit in a path is not taken for a marker.
    return QStringLiteral("%1/Skin/%2/%3/%4")
        .arg(VogGUI::VogDir::GetCurrentPath(), VogGUI::GetSkinVersion(), module, file);
}

QString GetSkinFolder(const QString &folder)
{
    return QStringLiteral("%1/Skin/%2").arg(VogGUI::VogDir::GetCurrentPath(), folder);
}

void LoadStyleSheet(QWidget *widget, const QString &subFolder, const QString &file, const QString &module)
{
    if (!widget)
        return;
    const QString current = VogGUI::VogDir::GetCurrentPath();
    const QString skin = VogGUI::GetSkinVersion();
    const QString folder = module.isEmpty()
        ? QStringLiteral("%1/Skin/%2/UICommonModule/%3").arg(current, skin, subFolder)
        : QStringLiteral("%1/Skin/%2/%3/%4").arg(current, skin, module, subFolder);
    QString name = file;
    if (name.isEmpty()) {
        // Called from a constructor, the meta-object is that of the class being built.
        const QString className = QString::fromLatin1(widget->metaObject()->className());
        // For a class A::QPanel the last "::" is at 1, so the name starts at 3 and the file is
        // QPanel.css.
        const int scope = className.lastIndexOf(QLatin1String("::"));
        name = scope < 0 ? className : className.mid(scope + 2);
        if (!name.isEmpty())
            name += QLatin1String(".css");
    }
    if (name.isEmpty())
        return;
    ApplySheet(widget, name, folder);
}

void LoadSkinFolderStyleSheet(QWidget *widget, const QString &file, const QString &folder)
{
    if (!widget)
        return;
    ApplySheet(widget, file, GetSkinFolder(folder));
}

} // namespace UICommonMdl
