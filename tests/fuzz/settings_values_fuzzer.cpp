// Arbitrary bytes as the user settings file and as the deployment settings file. Whatever the files
// hold, a folder name stays one folder name, a relative folder stays inside the program folder, and
// the user settings read back the same after the reader has completed their file.

#include "CommonModule/LocalConfig.h"
#include "CommonModule/SettingsFileCheck.h"
#include "CommonModule/UserSettings.h"
#include "FuzzFolder.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

// Everything the user settings hold, as one comparable text.
QStringList Values(const UserSettings &s)
{
    const VideoShowConfig show = s.GetVideoShow();
    const RecordConfig record = s.GetRecordConfig();
    const AlarmConfig alarm = s.GetAlarmConfig();
    const SuspendBallConfig ball = s.GetSuspendBallConfig();
    const AlarmLinkDlgSize dialog = s.GetAlarmLinkDlgSize();
    const WebInfoConfig web = s.GetWebInfo();
    const VideoWndSplitConfig split = s.GetVideoWndSplit();
    const CalvoroConfig calvoro = s.GetCalvoroConfig();
    const LogoConfig logo = s.GetLogo();
    QStringList values;
    for (bool flag : { show.frameRate, show.channelName, show.deviceName, show.ivsDraw, alarm.sound, alarm.linkDlg,
             alarm.suspendBall, ball.autoHide, ball.topOnWindow, web.isDebug })
        values << QString::number(flag);
    for (int number : { show.decodingType, record.recType, dialog.width, dialog.height, split.videoMonitor,
             split.videoPatrol, calvoro.processId, calvoro.sipPort, s.GetTalkType(), s.GetStreamType() })
        values << QString::number(number);
    values << QString::number(s.GetDownloadLimitBytes()) << QString::number(web.zoomFactor, 'g', 17) << s.GetPicturePath() << record.recPath << s.GetSnapPath()
           << s.GetVideoShopRecPath() << calvoro.sipUrl << logo.name << logo.logoUrl;
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Each file has a name of its own: the settings library keeps what it parsed of a name for the
    // process, and a start of the client reads its files once.
    static int run = 0;
    const QString name = QString::number(++run);
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString user = FuzzFolder().filePath(name + QStringLiteral("-Config.ini"));
    Write(user, bytes);
    QStringList firstValues;
    {
        const UserSettings first(user);
        for (const QString &folder : { first.GetPicturePath(), first.GetRecordConfig().recPath, first.GetSnapPath(),
                 first.GetVideoShopRecPath() })
            if (!SettingsFileCheck::StaysInsideWhenRelative(folder))
                std::abort();
        firstValues = Values(first);
    }
    // The file as the reader left it reads the same at the next start.
    const QString next = FuzzFolder().filePath(name + QStringLiteral("-next-Config.ini"));
    if (!QFile::copy(user, next))
        std::abort();
    if (Values(UserSettings(next)) != firstValues)
        std::abort();

    const QString local = FuzzFolder().filePath(name + QStringLiteral("-Localcfg.ini"));
    Write(local, bytes);
    const LocalConfig deployment(local);
    for (const QString &folderName : { deployment.GetProgram(), deployment.GetSkinPath(), deployment.GetLanguage() })
        if (!SettingsFileCheck::IsSingleFolderName(folderName))
            std::abort();
    for (const QString &file : { user, next, local })
        QFile::remove(file);
    return 0;
}
