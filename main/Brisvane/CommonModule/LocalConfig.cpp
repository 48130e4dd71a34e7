/*
 * Holds the deployment settings in memory. The constructor works in three steps whose order
 * matters: it assigns the built-in defaults, lays the values of the INI file over them, then
 * checks the three values that name folders. A fault does not stop the program; it becomes a line
 * in m_loadFaults and a default applies. Instance creates the shared object on first use.
 */
#include "CommonModule/LocalConfig.h"
#include "CommonModule/IniValue.h"
#include "CommonModule/SettingsFileCheck.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSettings>
#include <atomic>
#include <memory>

const char *const LocalConfig::kDefaultPlatformBase = "https://platform.nimbrel.invalid";
const char *const LocalConfig::kDefaultZylOpenHost = "openapi.zylcloud.nimbrel.invalid";
const char *const LocalConfig::kDefaultHeartBeatOrigin = "https://heartbeat.nimbrel.invalid";

namespace {
std::atomic<LocalConfig *> g_instance { nullptr };
QMutex g_instanceMutex;
} // namespace

LocalConfig *LocalConfig::Instance()
{
    // The acquire pairs with the release store below, so a thread that sees the pointer also sees
    // the fully constructed object, and later calls need no mutex.
    LocalConfig *config = g_instance.load(std::memory_order_acquire);
    if (!config) {
        QMutexLocker lock(&g_instanceMutex);
        // Looks again under the lock, since another thread may have created the object while this
        // one waited; relaxed is enough because the mutex already orders the two.
        config = g_instance.load(std::memory_order_relaxed);
        if (!config) {
            static std::unique_ptr<LocalConfig> holder(new LocalConfig(QStringLiteral("./Localcfg.ini")));
            config = holder.get();
            g_instance.store(config, std::memory_order_release);
        }
    }
    return config;
}

LocalConfig::LocalConfig(const QString &fileName)
    : m_strFileName(fileName)
{
    // The derived URLs come from the built-in base, not from a configured URL/PlatformUrl:
    // each of them is a deployment value of its own.
    const QString base = QString::fromLatin1(kDefaultPlatformBase);
    m_strSkinPath = QStringLiteral("NimbrelBase");
    m_strVersionUrl = base + QStringLiteral("/gateway//membership/appVersion/getVersion/100199");
    m_strLoginUrl = base + QStringLiteral("/#/login?isFromC=1");
    m_strZylDevListUrl = base + QStringLiteral("/gateway/device/ombrik/deviceList");
    m_strWebDlgUrl = base + QStringLiteral("/#/noPage");
    m_strPlatformUrl = base;
    m_strAlarmUrl = base + QStringLiteral("/alarm/#/client/businessAlarmDialog");
    m_strLanguage = QStringLiteral("zh");
    m_strProgram = QStringLiteral("NimbrelBase");
    m_strZylOpenHost = QString::fromLatin1(kDefaultZylOpenHost);
    m_strHeartBeatUrl = QString::fromLatin1(kDefaultHeartBeatOrigin) + QStringLiteral("/heartbeat/upload");
    m_strDeviceMap = QStringLiteral("./Devices.json");
    m_strAudioDevice = QStringLiteral("default");

    QSettings settings(m_strFileName, QSettings::IniFormat);
    // QSettings has read the file by now, so its status already tells an access or format error.
    const QString fault = SettingsFileCheck::FileFault(m_strFileName, settings.status());
    if (!fault.isEmpty()) {
        m_loadFaults << SettingsFileCheck::FileFaultLine(m_strFileName, fault);
        // The members keep the defaults assigned above, so the folder checks further down have
        // nothing to judge.
        return;
    }
    // The member's present value is the fallback, so a missing key leaves it unchanged. That is
    // why the defaults must be set before these readers run.
    auto text = [&settings](const char *key, QString &member) {
        member = IniValue::ToText(settings.value(QLatin1String(key), member));
    };
    // A missing key and a bad value differ: without InstantReplay/Time the member stays 30, but
    // "Time=abc" reads as 0.
    auto number = [&settings](const char *key, int &member) {
        member = IniValue::ToInt(settings.value(QLatin1String(key), member));
    };
    // The default is passed as text so that it takes the same path through ToFlag as a stored
    // value; "LogFlag=" with nothing after it reads as false.
    auto flag = [&settings](const char *key, bool &member) {
        member = IniValue::ToFlag(settings.value(QLatin1String(key), IniValue::FlagText(member)));
    };
    text("URL/VersionUrl", m_strVersionUrl);
    text("URL/LoginUrl", m_strLoginUrl);
    text("URL/ZylDevListUrl", m_strZylDevListUrl);
    text("URL/WebDlgUrl", m_strWebDlgUrl);
    text("URL/PlatformUrl", m_strPlatformUrl);
    text("URL/AlarmUrl", m_strAlarmUrl);
    text("Type/Language", m_strLanguage);
    text("Type/Program", m_strProgram);
    text("ZylOpen/Host", m_strZylOpenHost);
    number("ZylOpen/Port", m_nZylOpenPort);
    flag("Flag/WebCacheFlag", m_bWebCacheFlag);
    flag("Flag/LogFlag", m_bLogFlag);
    text("Skin/Path", m_strSkinPath);
    number("InstantReplay/Time", m_nInstantReplayTime);
    text("HeartBeatUrl/Url", m_strHeartBeatUrl);
    text("Media/DeviceMap", m_strDeviceMap);
    text("Media/AudioDevice", m_strAudioDevice);

    // These name folders: the program's configuration and cache folders, the skin and the translations.
    auto folderName = [this](const char *key, QString &member, const QString &fallback) {
        if (SettingsFileCheck::IsSingleFolderName(member))
            return;
        // The line is built before the member is overwritten, because it needs the refused value.
        m_loadFaults << SettingsFileCheck::ValueFaultLine(m_strFileName, QLatin1String(key), member,
            QStringLiteral("is not a single folder name"), fallback);
        member = fallback;
    };
    // These run after the keys are read, so they judge the final values. Each fallback repeats the
    // default assigned at the top of the constructor; change the two together.
    folderName("Type/Program", m_strProgram, QStringLiteral("NimbrelBase"));
    folderName("Skin/Path", m_strSkinPath, QStringLiteral("NimbrelBase"));
    folderName("Type/Language", m_strLanguage, QStringLiteral("zh"));
}

QString LocalConfig::GetProgramTitle() const
{
    const QByteArray source = m_strProgram.toLocal8Bit();
    return QCoreApplication::translate("QObject", source.constData());
}

void LocalConfig::SetWebCacheFlag(bool flag)
{
    // The getter answers the new value at once; the file follows when the local QSettings is
    // destroyed at the end of this method.
    m_bWebCacheFlag = flag;
    QSettings settings(m_strFileName, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Flag/WebCacheFlag"), IniValue::FlagText(flag));
}
