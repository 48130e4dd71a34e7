#include "CCompressClient.h"

#include "UpdatePaths.h"

#include <QCryptographicHash>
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

// An entry stays below the destination only without a ".." part and without a root or drive. A name with a NUL
// character is refused too: the file system would take only the part before it.
bool StaysInside(const QString &entryName)
{
    const QString name = Separated(entryName);
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch() || name.contains(QChar(0)))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return !parts.contains(QStringLiteral(".."));
}

// Reads the current entry whole and checks it: the bytes when every byte came and the CRC matched.
bool ReadEntry(QuaZip &zip, QByteArray &bytes)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    bytes = entry.readAll();
    const bool read = entry.getZipError() == UNZ_OK;
    // Closing the reader compares the CRC of what was read with the archive's.
    entry.close();
    return read && entry.getZipError() == UNZ_OK && bytes.size() == qint64(entry.usize());
}

bool WriteFile(const QString &target, const QByteArray &bytes)
{
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return out.write(bytes) == bytes.size() && out.flush();
}

} // namespace

CCompressClient::CCompressClient(QObject *parent)
    : QThread(parent)
{
}

void CCompressClient::SetFileName(const QString &name) { m_name = name; }

void CCompressClient::SetPackage(QIODevice *package) { m_package = package; }

void CCompressClient::run()
{
    m_folder.clear();
    m_digests.clear();
    if (m_name.isEmpty())
        return;
    const QString destination = m_package ? MakeUnpackDir() : QString();
    if (!destination.isEmpty() && ExtractZip(*m_package, destination, &m_digests)) {
        m_folder = destination;
        emit SignalFinishCompress();
        return;
    }
    // Nothing of a package that failed stays for an installer search to find.
    m_digests.clear();
    if (!destination.isEmpty())
        QDir(destination).removeRecursively();
    emit SignalCompressFailed();
}

bool CCompressClient::ExtractZip(const QString &zipPath, const QString &destination)
{
    QFile file(zipPath);
    return file.open(QIODevice::ReadOnly) && ExtractZip(file, destination);
}

bool CCompressClient::ExtractZip(QIODevice &device, const QString &destination, Digests *written)
{
    if (!device.isReadable() || device.isSequential() || !device.seek(0))
        return false;
    QuaZip zip(&device);
    // The device is the caller's and stays open.
    zip.setAutoClose(false);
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
        QByteArray bytes;
        if (!ReadEntry(zip, bytes) || !WriteFile(root + fileName, bytes))
            return false;
        if (written)
            written->insert(fileName, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    }
    return zip.getZipError() == UNZ_OK;
}

} // namespace Update
