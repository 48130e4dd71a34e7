#include "CommonModule/UserSettings.h"
#include "CommonModule/ClientInfo.h"
#include "CommonModule/IniValue.h"
#include "CommonModule/SettingsFileCheck.h"

#include <QMutex>
#include <QSettings>
#include <atomic>
#include <memory>

const char *const UserSettings::kDefaultSipHost = "sip.calvoro.nimbrel.invalid";

namespace {
std::atomic<UserSettings *> g_instance { nullptr };
QMutex g_instanceMutex;
} // namespace

UserSettings *UserSettings::Instance()
{
    UserSettings *settings = g_instance.load(std::memory_order_acquire);
    if (!settings) {
        QMutexLocker lock(&g_instanceMutex);
        settings = g_instance.load(std::memory_order_relaxed);
        if (!settings) {
            static std::unique_ptr<UserSettings> holder(new UserSettings(QStringLiteral("./Config.ini")));
            settings = holder.get();
            g_instance.store(settings, std::memory_order_release);
        }
    }
    return settings;
}

UserSettings::UserSettings(const QString &fileName)
    : m_strFileName(fileName)
{
    m_calvoro.sipUrl = QString::fromLatin1(kDefaultSipHost);
    m_logo.name = ClientInfo::Instance()->GetName();
    Load();
}

void UserSettings::WriteKeys(std::initializer_list<std::pair<const char *, QString>> keys) const
{
    QSettings settings(m_strFileName, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    for (const auto &key : keys)
        settings.setValue(QLatin1String(key.first), key.second);
    IniValue::KeepBeyondBasicPlane(settings);
}

void UserSettings::Load()
{
    QSettings settings(m_strFileName, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    const QString fault = SettingsFileCheck::FileFault(m_strFileName, settings.status());
    if (!fault.isEmpty()) {
        m_loadFaults << SettingsFileCheck::FileFaultLine(m_strFileName, fault);
        return;
    }

    // A key found is read into the member; a missing one is written with the member's default.
    auto flag = [&settings](const char *name, bool &member) {
        const QString key = QLatin1String(name);
        if (settings.contains(key))
            member = IniValue::ToFlag(settings.value(key));
        else
            settings.setValue(key, IniValue::FlagText(member));
    };
    auto number = [&settings](const char *name, int &member) {
        const QString key = QLatin1String(name);
        if (settings.contains(key))
            member = IniValue::ToInt(settings.value(key));
        else
            settings.setValue(key, QString::number(member));
    };
    auto fraction = [&settings](const char *name, double &member) {
        const QString key = QLatin1String(name);
        if (settings.contains(key))
            member = IniValue::ToDouble(settings.value(key));
        else
            settings.setValue(key, QString::number(member));
    };
    auto text = [&settings](const char *name, QString &member) {
        const QString key = QLatin1String(name);
        if (settings.contains(key))
            member = IniValue::ToText(settings.value(key));
        else
            settings.setValue(key, member);
    };

    flag("VideoShow/FrameRate", m_videoShow.frameRate);
    flag("VideoShow/ChannelName", m_videoShow.channelName);
    flag("VideoShow/DeviceName", m_videoShow.deviceName);
    flag("VideoShow/IvsDraw", m_videoShow.ivsDraw);
    number("VideoShow/decodingType", m_videoShow.decodingType);
    text("PicAccessInfo/Path", m_strPicturePath);
    text("RecordConfig/RecPath", m_recordConfig.recPath);
    number("RecordConfig/RecType", m_recordConfig.recType);
    text("Evaluate/SnapPath", m_strSnapPath);
    flag("Alarm/Sound", m_alarmConfig.sound);
    flag("Alarm/LinkDlg", m_alarmConfig.linkDlg);
    flag("Alarm/AlarmSuspendBall", m_alarmConfig.suspendBall);
    flag("AlarmSuspendBall/AutoHide", m_suspendBall.autoHide);
    flag("AlarmSuspendBall/TopOnWindow", m_suspendBall.topOnWindow);
    number("AlarmLinkDlg/Width", m_alarmLinkDlgSize.width);
    number("AlarmLinkDlg/Height", m_alarmLinkDlgSize.height);
    flag("WebInfo/IsDebug", m_webInfo.isDebug);
    fraction("WebInfo/ZoomFactor", m_webInfo.zoomFactor);
    number("ModuleVideoWndSplit/VideoMonitor", m_videoWndSplit.videoMonitor);
    number("ModuleVideoWndSplit/VideoPatrol", m_videoWndSplit.videoPatrol);
    number("Calvoro/ProcessId", m_calvoro.processId);
    text("Calvoro/SipUrl", m_calvoro.sipUrl);
    number("Calvoro/SipPort", m_calvoro.sipPort);
    text("Logo/Name", m_logo.name);
    text("Logo/LogoUrl", m_logo.logoUrl);
    number("TalkType/TalkType", m_nTalkType);
    number("StreamType/StreamType", m_nStreamType);
    text("TemporaryFolder/VideoShopRecPath", m_strVideoShopRecPath);
    number("Download/MaxSizeMB", m_nDownloadMaxMB);
    if (m_nDownloadMaxMB < 1 || m_nDownloadMaxMB > kMaxDownloadMaxMB) {
        m_loadFaults << SettingsFileCheck::ValueFaultLine(m_strFileName, QStringLiteral("Download/MaxSizeMB"),
            QString::number(m_nDownloadMaxMB), QStringLiteral("is not between 1 and %1").arg(kMaxDownloadMaxMB),
            QString::number(kDefaultDownloadMaxMB));
        m_nDownloadMaxMB = kDefaultDownloadMaxMB;
    }

    // Relative folders are taken against the program folder and must stay inside it.
    auto folder = [this](const char *key, QString &member) {
        if (SettingsFileCheck::StaysInsideWhenRelative(member))
            return;
        m_loadFaults << SettingsFileCheck::ValueFaultLine(m_strFileName, QLatin1String(key), member,
            QStringLiteral("leaves the program folder"), QString());
        member.clear();
    };
    folder("PicAccessInfo/Path", m_strPicturePath);
    folder("RecordConfig/RecPath", m_recordConfig.recPath);
    folder("Evaluate/SnapPath", m_strSnapPath);
    folder("TemporaryFolder/VideoShopRecPath", m_strVideoShopRecPath);

    // Read only by start-up's own line scan, before any settings object exists.
    bool openGLES = false;
    flag("OpenGLES/IsOpen", openGLES);
    IniValue::KeepBeyondBasicPlane(settings);
}

void UserSettings::SetVideoShow(const VideoShowConfig &config)
{
    m_videoShow = config;
    WriteKeys({
        { "VideoShow/FrameRate", IniValue::FlagText(config.frameRate) },
        { "VideoShow/ChannelName", IniValue::FlagText(config.channelName) },
        { "VideoShow/DeviceName", IniValue::FlagText(config.deviceName) },
        { "VideoShow/IvsDraw", IniValue::FlagText(config.ivsDraw) },
        { "VideoShow/decodingType", QString::number(config.decodingType) },
    });
}

void UserSettings::SetPicturePath(const QString &path)
{
    if (path == m_strPicturePath)
        return;
    m_strPicturePath = path;
    WriteKeys({ { "PicAccessInfo/Path", path } });
}

void UserSettings::SetRecordConfig(const RecordConfig &config)
{
    if (config.recPath == m_recordConfig.recPath && config.recType == m_recordConfig.recType)
        return;
    m_recordConfig = config;
    WriteKeys({
        { "RecordConfig/RecPath", config.recPath },
        { "RecordConfig/RecType", QString::number(config.recType) },
    });
}

void UserSettings::SetAlarmConfig(const AlarmConfig &config)
{
    m_alarmConfig = config;
    WriteKeys({
        { "Alarm/Sound", IniValue::FlagText(config.sound) },
        { "Alarm/LinkDlg", IniValue::FlagText(config.linkDlg) },
        { "Alarm/AlarmSuspendBall", IniValue::FlagText(config.suspendBall) },
    });
}

void UserSettings::SetSuspendBallConfig(const SuspendBallConfig &config)
{
    m_suspendBall = config;
    WriteKeys({
        { "AlarmSuspendBall/AutoHide", IniValue::FlagText(config.autoHide) },
        { "AlarmSuspendBall/TopOnWindow", IniValue::FlagText(config.topOnWindow) },
    });
}

void UserSettings::SetAlarmLinkDlgSize(const AlarmLinkDlgSize &size)
{
    m_alarmLinkDlgSize = size;
    WriteKeys({
        { "AlarmLinkDlg/Width", QString::number(size.width) },
        { "AlarmLinkDlg/Height", QString::number(size.height) },
    });
}

void UserSettings::SetSnapPath(const QString &path) { m_strSnapPath = path; }

void UserSettings::SetVideoWndSplit(const VideoWndSplitConfig &config)
{
    m_videoWndSplit = config;
    WriteKeys({
        { "ModuleVideoWndSplit/VideoMonitor", QString::number(config.videoMonitor) },
        { "ModuleVideoWndSplit/VideoPatrol", QString::number(config.videoPatrol) },
    });
}

void UserSettings::SetCalvoroProcessId(const CalvoroConfig &config)
{
    m_calvoro = config;
    WriteKeys({ { "Calvoro/ProcessId", QString::number(config.processId) } });
}

void UserSettings::SetLogo(const LogoConfig &logo)
{
    m_logo = logo;
    WriteKeys({
        { "Logo/Name", logo.name },
        { "Logo/LogoUrl", logo.logoUrl },
    });
}

void UserSettings::SetTalkType(int type)
{
    m_nTalkType = type;
    WriteKeys({ { "TalkType/TalkType", QString::number(type) } });
}

void UserSettings::SetStreamType(int type)
{
    m_nStreamType = type;
    WriteKeys({ { "StreamType/StreamType", QString::number(type) } });
}

void UserSettings::SetVideoShopRecPath(const QString &path)
{
    m_strVideoShopRecPath = path;
    WriteKeys({ { "TemporaryFolder/VideoShopRecPath", path } });
}
