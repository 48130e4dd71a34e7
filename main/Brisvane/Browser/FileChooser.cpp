/*
 * Turns a file request into one call of the matching dialog; the folder dialog takes no filter,
 * and a kind outside the enum gives the empty text of a cancel.
 */
#include "Browser/FileChooser.h"

#include "CommonModule/FileDialogs.h"

QString ChooseWithDialog(const FileChoiceRequest &request)
{
    switch (request.kind) {
    case FileChoice::Folder:
        return FileDialogs::ExistingFolder(request.parent, request.caption, request.directory);
    case FileChoice::OpenFile:
        return FileDialogs::OpenFile(request.parent, request.caption, request.directory, request.filter);
    case FileChoice::SaveFile:
        return FileDialogs::SaveFile(request.parent, request.caption, request.directory, request.filter);
    }
    return QString();
}
