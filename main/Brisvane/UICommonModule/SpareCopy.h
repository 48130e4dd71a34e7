#pragma once

#include <QString>

// A file's spare copy: the file of the same name with ".usertmp" appended, in the same folder.
// A file counts as valid when it opens and one of the first ten bytes of its first line is a
// byte from 0x02 to 0x7F (a text file, not one zeroed or garbled by a crash).
namespace UICommonMdl {

QString SpareCopyPath(const QString &path);
bool IsFileContentValid(const QString &path);
// When the file is valid, its spare copy becomes a copy of it. The copy is written beside the
// spare under a temporary name and then put in its place, so a failed copy keeps the older spare.
void BackupFile(const QString &path);
// When the file is not valid and its spare copy is, the file becomes a copy of the spare (written
// the same way: a failed copy leaves the file as it was). Returns the path in every case.
QString RestoreFileFromBackup(const QString &path);

} // namespace UICommonMdl
