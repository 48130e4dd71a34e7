#pragma once

#include <QString>

// Names and paths of the update package, all below the current directory (the program folder).
namespace Update {

// The last segment of the address (after a "/" that is not its first character), cut before
// its first "." unless that is its first character; empty when there is no such "/".
// "https://host/dl/Client_Setup.1.2.zip" gives "Client_Setup".
QString GetPackageName(const QString &url);

// Whether a package name may be used as a file name in the program folder: not empty, not
// starting with "." (".." would make the unpack folder the folder's parent) and without "/"
// or "\".
bool IsUsablePackageName(const QString &name);

// "<current>/UpdateDownload": the updater's own folder for downloaded packages, so that a package
// address ending in the name of a program file ("…/Nimbrel.exe") cannot write over that file
// before its signature is checked.
QString GetDownloadDir();

// "<GetDownloadDir()>/<name>.<extension>": the downloaded file.
QString GetPackagePath(const QString &name, const QString &extension);

// "<current>/<name>": the folder named after the package. The updater does not unpack there (see MakeUnpackDir).
QString GetPackageDir(const QString &name);

// A new, empty folder of the updater's own in the current directory ("UpdatePackage-" and six random characters)
// for one package's files; the folders of earlier updates are removed first. Its name never comes from the package
// address, so a package named after a folder of the program cannot land on it. Empty when it cannot be made.
QString MakeUnpackDir();

// directInstaller: "<a>/UpdateDownload/<b>.exe" (the downloaded installer, a being the current directory);
// otherwise "<GetPackageDir(a)>/<b>".
QString GetInstallerPath(const QString &a, const QString &b, bool directInstaller);

// The name of the first "*.exe" file of the folder (in name order); empty when there is none.
QString FindFirstExe(const QString &folder);

} // namespace Update
