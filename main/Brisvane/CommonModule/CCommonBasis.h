#pragma once

#include <QObject>
#include <QStringList>

class QFont;
class QTextEdit;

// Small stateless helpers for texts shown in widgets and for files and folders.
class CCommonBasis : public QObject
{
    Q_OBJECT
public:
    explicit CCommonBasis(QObject *parent = nullptr);

    // The text right-elided to the width when it does not fit (or just fits), else unchanged.
    static QString ElideText(const QFont &font, const QString &text, int width);
    // "cap+" above the cap, "0" for a negative count, the count otherwise.
    static QString FormatCount(int count, int cap);
    // Adds 10 pixels between the lines of every block of the edit.
    static void SetLineSpacing(QTextEdit *edit);
    // The text as one line of a text file: every control character (line breaks, tabs, Unicode
    // line and paragraph separators, format controls) becomes a blank, so that a name from a page
    // cannot start a line of its own.
    static QString OneLineText(QString text);
    // The current local time as it goes into file names: "yyyy-MM-dd_hh-mm-ss".
    static QString FileTimeText();
    // A short notice in the corner of the screen.
    static void Toast(const QString &text);
    // Shows the folder in the desktop's file manager; where none takes it, a notice names the
    // folder instead, so that "Open Folder" never does nothing at all. False then.
    static bool OpenFolder(const QString &folder);
    // The last component of the path; empty when the path ends in a separator.
    static QString GetFileName(const QString &path);
    // Lets the user choose a folder; the names of its entries that match the filters, or an
    // empty list when the choice is cancelled or the folder does not exist.
    static QStringList PickDirectoryEntries(const QStringList &nameFilters);
    static bool DirExists(const QString &path);
    static bool FileExists(const QString &path);
    // Copies the file (an existing target is left as it is) and makes the target writable;
    // true when the target exists afterwards and could be made writable.
    static bool CopyFileTo(const QString &source, const QString &target);
    static void RemoveFile(const QString &path);
    // Empties the folder (files and subfolders); the folder itself stays. Hidden and system
    // entries are not touched; a link is removed, never followed.
    static void RemoveDir(const QString &path);
    // Appends every subfolder, depth first in name order.
    static void CollectSubDirs(const QString &folder, QStringList &dirs);
    // Appends every file of the folder tree, depth first in name order.
    static void CollectFiles(const QString &folder, QStringList &files);
};
