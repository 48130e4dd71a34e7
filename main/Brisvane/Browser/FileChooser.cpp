#include "Browser/FileChooser.h"

#include <QFileDialog>

QString ChooseWithDialog(const FileChoiceRequest &request)
{
    switch (request.kind) {
    case FileChoice::Folder:
        return QFileDialog::getExistingDirectory(
            request.parent, request.caption, request.directory, QFileDialog::ShowDirsOnly);
    case FileChoice::OpenFile:
        return QFileDialog::getOpenFileName(request.parent, request.caption, request.directory, request.filter);
    case FileChoice::SaveFile:
        return QFileDialog::getSaveFileName(request.parent, request.caption, request.directory, request.filter);
    }
    return QString();
}
