// Arbitrary bytes as a downloaded update package through the updater's unpacking. Nothing is ever
// written outside the destination folder; an unpack that reports success left a file for every
// file entry it holds, directly in the destination.

#include "CCompressClient.h"
#include "FuzzFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <quazip5/quazip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Every entry below the folder, relative.
QStringList Below(const QString &folder)
{
    QStringList entries;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString root = FuzzFolder().path();
    const QString package = root + QStringLiteral("/package.zip");
    const QString destination = root + QStringLiteral("/program/Client_Setup");
    {
        QFile file(package);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const bool unpacked = Update::CCompressClient::ExtractZip(package, destination);

    // Outside the destination only the package and the folders leading to it.
    for (const QString &entry : Below(root)) {
        if (entry != QLatin1String("package.zip") && entry != QLatin1String("program")
            && entry != QLatin1String("program/Client_Setup")
            && !entry.startsWith(QLatin1String("program/Client_Setup/")))
            std::abort();
    }
    if (unpacked) {
        QuaZip zip(package);
        if (!zip.open(QuaZip::mdUnzip))
            std::abort();
        for (QString name : zip.getFileNameList()) {
            name.replace(QLatin1Char('\\'), QLatin1Char('/'));
            const QString file = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
            if (!file.isEmpty() && file != QLatin1String(".")
                && !QFileInfo(destination + QLatin1Char('/') + file).isFile())
                std::abort();
        }
    }
    QDir(root + QStringLiteral("/program")).removeRecursively();
    return 0;
}
