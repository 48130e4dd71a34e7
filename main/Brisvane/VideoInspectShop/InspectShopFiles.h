#pragma once

#include <QString>

// The inspection's pictures and clips in the temporary recording folder (a user setting). Every
// file the client puts there is named "<uuid>_<yyyy-MM-dd_hh-mm-ss><.jpg|.mp4>", the uuid in its
// 36-character form; only files of that form are ever uploaded or deleted, since the folder may
// be any folder the user chose.
class InspectShopFiles
{
public:
    // A new name of that form with the extension (".jpg" or ".mp4").
    static QString NewFileName(const QString &extension);
    // Whether a bare file name has that form.
    static bool IsClientFileName(const QString &name);
    // The canonical path of 'path' when it is a regular file directly inside the folder (after
    // links are resolved) with a name of that form; empty otherwise.
    static QString ClientFilePath(const QString &folder, const QString &path);
    // Deletes the readable and writable files of that form directly inside the folder; an empty
    // or missing folder is left alone. Returns how many were deleted.
    static int EmptyFolder(const QString &folder);
};
