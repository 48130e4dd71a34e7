#pragma once

#include <QString>

#include <functional>

class QWidget;

// The folder and file choosers of the page calls. The program asks a person through the real
// dialogs (ChooseWithDialog); a test hands its own chooser to the main window instead.
enum class FileChoice
{
    Folder,
    OpenFile,
    SaveFile
};

struct FileChoiceRequest
{
    FileChoice kind = FileChoice::Folder;
    QWidget *parent = nullptr;
    QString caption;
    QString directory; // the start folder, or the proposed file for a save
    QString filter;
};

// The chosen path, or an empty text when the person cancelled.
using FileChooser = std::function<QString(const FileChoiceRequest &request)>;

// The real dialog of the request's kind.
QString ChooseWithDialog(const FileChoiceRequest &request);
