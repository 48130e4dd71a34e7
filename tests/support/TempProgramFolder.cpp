/*
 * Gives a test a private place to run by switching process-wide state, the working directory and
 * two XDG variables, and switching it back at the end. The file helpers resolve relative names
 * against the temporary folder itself, so they still work if the current directory changes later.
 * Because that state belongs to the whole process, nested objects must be destroyed in reverse
 * order of their making.
 */
#include "TempProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder()
    : m_previous(QDir::currentPath())
    , m_previousConfigHome(qgetenv("XDG_CONFIG_HOME"))
    , m_previousCacheHome(qgetenv("XDG_CACHE_HOME"))
{
    QDir::setCurrent(m_dir.path());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + "/.config"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.path() + "/.cache"));
}

TempProgramFolder::~TempProgramFolder()
{
    // Leaves the folder before m_dir, which is destroyed after this body, removes it from disk.
    QDir::setCurrent(m_previous);
    qputenv("XDG_CONFIG_HOME", m_previousConfigHome);
    qputenv("XDG_CACHE_HOME", m_previousCacheHome);
}

QString TempProgramFolder::filePath(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

QString TempProgramFolder::writeFile(const QString &relative, const QByteArray &contents) const
{
    const QString full = filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
    return full;
}

QByteArray TempProgramFolder::readFile(const QString &relative) const
{
    QFile file(filePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TempProgramFolder::installProgram(const QString &binary, const QString &name, const QString &skinDir) const
{
    const QString program = filePath(name);
    if (!QFile::copy(binary, program) || !installSkin(skinDir))
        return QString();
    return program;
}

bool TempProgramFolder::installSkin(const QString &skinDir) const
{
    QDirIterator it(skinDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    bool copied = false;
    while (it.hasNext()) {
        const QString source = it.next();
        // The rest of the path keeps its leading slash: with skinDir "/a/skin", the file
        // "/a/skin/img/x.png" lands at "Skin/img/x.png".
        const QString target = filePath(QStringLiteral("Skin") + source.mid(skinDir.size()));
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            return false;
        copied = true;
    }
    return copied;
}
