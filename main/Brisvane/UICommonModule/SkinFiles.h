#pragma once

#include <QString>

class QWidget;

// Where the widget kit finds the files of the current skin. Nothing is cached: every call reads
// the working directory (VogGUI::VogDir::GetCurrentPath) and the kit's skin name
// (VogGUI::GetSkinVersion) afresh.
namespace UICommonMdl {

// "<current directory>/Skin/<skin>/<module>/<file>", the parts put in as they are (no separator
// added or removed); the file need not exist.
QString GetSkinFilePath(const QString &module, const QString &file);
// "<current directory>/Skin/<folder>".
QString GetSkinFolder(const QString &folder);

// Gives the widget the style sheet of its class from the skin: the file (when empty, the class
// name after its last "::" with ".css") in "Skin/<skin>/UICommonModule/<subFolder>", or in
// "Skin/<skin>/<module>/<subFolder>" when a module folder is given. A missing, unreadable or
// empty file leaves the widget's sheet as it was; a null widget is ignored.
void LoadStyleSheet(
    QWidget *widget, const QString &subFolder, const QString &file = QString(), const QString &module = QString());
// The same with the file in "<current directory>/Skin/<folder>".
void LoadSkinFolderStyleSheet(QWidget *widget, const QString &file, const QString &folder);

} // namespace UICommonMdl
