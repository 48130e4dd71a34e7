/*
 * Reads single values from two ini files, opening the file anew on each call, so nothing is cached
 * here. The file paths are relative, so the program folder must be current before the first read.
 */
#include "UpdateSettings.h"

#include "platform/Processes.h"

#include "VogGUI/VogDir.h"

#include <QDir>
#include <QSettings>
#include <QTextCodec>

namespace Update {

namespace {

QString LocalValue(const char *key)
{
    const QSettings settings(QStringLiteral("./Localcfg.ini"), QSettings::IniFormat);
    return settings.value(QLatin1String(key)).toString();
}

} // namespace

QString UpdateSettings::SkinPath() { return LocalValue("Skin/Path"); }

QString UpdateSettings::Language() { return LocalValue("Type/Language"); }

QString UpdateSettings::ClientProgramName()
{
    const QString program = LocalValue("Type/Program");
    const QString windowsName = program.isEmpty() ? QStringLiteral("Nimbrel.exe") : program + QStringLiteral(".exe");
    return platform::NativeProgramName(windowsName);
}

QString UpdateSettings::PublisherKeyPath()
{
    const QString key = LocalValue("Update/PublisherKey");
    // With an empty name, filePath would give the program folder itself instead of no key.
    if (key.isEmpty())
        return QString();
    return QDir(VogGUI::VogDir::GetCurrentPath()).filePath(key);
}

QString UpdateSettings::LogoName()
{
    QSettings settings(QStringLiteral("./ClientInfo.ini"), QSettings::IniFormat);
    // The codec has to be set before the first value is read, or the text is decoded without it.
    settings.setIniCodec(QTextCodec::codecForName("GB18030"));
    return settings.value(QStringLiteral("CLIENTINFO/LogoName")).toString();
}

} // namespace Update
