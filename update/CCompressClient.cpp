#include "CCompressClient.h"

#include "UpdatePaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

namespace Update {

namespace {

// The entry name with "\" read as "/", as archives made on Windows may hold it.
QString Separated(const QString &entryName)
{
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

// An entry stays below the destination only without a ".." part and without a root or drive.
bool StaysInside(const QString &entryName)
{
    const QString name = Separated(entryName);
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch())
        return false;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return !parts.contains(QStringLiteral(".."));
}

void ClearFolder(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &file : files)
        dir.remove(file);
    QDir().rmpath(folder);
}

bool CopyEntry(QuaZip &zip, const QString &target)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 read = entry.read(block.data(), block.size());
        if (read <= 0)
            return read == 0;
        if (out.write(block.constData(), read) != read)
            return false;
    }
}

} // namespace

CCompressClient::CCompressClient(QObject *parent)
    : QThread(parent)
{
}

void CCompressClient::SetFileName(const QString &name) { m_name = name; }

void CCompressClient::run()
{
    if (m_name.isEmpty())
        return;
    const QString destination = GetPackageDir(m_name);
    ClearFolder(destination);
    if (ExtractZip(GetPackagePath(m_name, QStringLiteral("zip")), destination))
        emit SignalFinishCompress();
    else
        emit SignalCompressFailed();
}

bool CCompressClient::ExtractZip(const QString &zipPath, const QString &destination)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    const QStringList names = zip.getFileNameList();
    for (const QString &name : names) {
        if (!StaysInside(name))
            return false;
    }

    QString root = destination;
    if (!root.endsWith(QLatin1Char('/')) && !root.endsWith(QLatin1Char('\\')))
        root += QLatin1Char('/');
    QDir().mkpath(root);

    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = Separated(zip.getCurrentFileName());
        if (name.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(root + name);
            continue;
        }
        // Flat: only the file's own name counts.
        const QString fileName = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
        if (fileName.isEmpty() || fileName == QLatin1String("."))
            continue;
        CopyEntry(zip, root + fileName);
    }
    return true;
}

} // namespace Update
