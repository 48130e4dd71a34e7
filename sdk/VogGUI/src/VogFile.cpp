/*
 * Joins the contents of several files from one folder in list order, skipping without notice those
 * that cannot be opened.
 */
#include "VogGUI/VogFile.h"

#include <QDir>
#include <QFile>

namespace VogGUI {

QByteArray VogFile::ReadAll(const QStringList &fileNames, const QString &folder)
{
    QByteArray joined;
    const QDir dir(folder);
    for (const QString &name : fileNames) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            joined += file.readAll();
    }
    return joined;
}

} // namespace VogGUI
