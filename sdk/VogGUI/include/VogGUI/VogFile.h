#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace VogGUI {

class VogFile
{
public:
    // The named files of 'folder' joined in list order; a file that cannot be read adds nothing.
    static QByteArray ReadAll(const QStringList &fileNames, const QString &folder);
};

} // namespace VogGUI
