#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throw-away program folder: the working directory moves into it for the fixture's life,
// so every "./..." path of the client lands inside. The user's configuration and cache
// folders are redirected into it too.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const;

    // Writes a file below the folder (creating its parent folders); returns its full path.
    QString writeFile(const QString &relative, const QByteArray &contents) const;
    QByteArray readFile(const QString &relative) const;

    // Installs a built program into the folder under the given name, with the skin folder tree
    // beside it as "Skin"; returns the program's full path, or nothing when a copy failed.
    QString installProgram(const QString &binary, const QString &name, const QString &skinDir) const;
    // Copies the skin folder tree into the folder as "Skin", where the style sheets' "./Skin/..."
    // addresses point; false when nothing or not everything was copied.
    bool installSkin(const QString &skinDir) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
    QByteArray m_previousConfigHome;
    QByteArray m_previousCacheHome;
};
