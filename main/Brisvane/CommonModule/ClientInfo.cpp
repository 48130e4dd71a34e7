#include "CommonModule/ClientInfo.h"
#include "CommonModule/IniValue.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/SettingsFileCheck.h"

#include <QMutex>
#include <QSettings>
#include <atomic>
#include <memory>

namespace {
std::atomic<ClientInfo *> g_instance { nullptr };
QMutex g_instanceMutex;
} // namespace

ClientInfo *ClientInfo::Instance()
{
    ClientInfo *info = g_instance.load(std::memory_order_acquire);
    if (!info) {
        QMutexLocker lock(&g_instanceMutex);
        info = g_instance.load(std::memory_order_relaxed);
        if (!info) {
            static std::unique_ptr<ClientInfo> holder(new ClientInfo(QStringLiteral("./ClientInfo.ini")));
            info = holder.get();
            g_instance.store(info, std::memory_order_release);
        }
    }
    return info;
}

ClientInfo::ClientInfo(const QString &fileName)
    : m_strName(LocalConfig::Instance()->GetProgramTitle())
    , m_strVersion(QStringLiteral("V1.001.0000000.0.R"))
{
    // The branding file is edited with Chinese tools and saved in GB18030.
    QSettings settings(fileName, QSettings::IniFormat);
    settings.setIniCodec("GB18030");
    const QString fault = SettingsFileCheck::FileFault(fileName, settings.status());
    if (!fault.isEmpty()) {
        m_loadFaults << SettingsFileCheck::FileFaultLine(fileName, fault);
        m_strLogoName = m_strName;
        return;
    }
    auto text = [&settings](const char *key, QString &member) {
        member = IniValue::ToText(settings.value(QLatin1String(key), member));
    };
    text("CLIENTINFO/Name", m_strName);
    text("CLIENTINFO/Version", m_strVersion);
    text("CLIENTINFO/Introduce", m_strIntroduce);
    text("CLIENTINFO/IntroduceContent", m_strIntroduceContent);
    text("CLIENTINFO/Link", m_strLink);
    text("CLIENTINFO/LinkContent", m_strLinkContent);
    text("CLIENTINFO/Service", m_strService);
    text("CLIENTINFO/Opensource", m_strOpensource);
    text("CLIENTINFO/Termslink", m_strTermslink);
    m_strLogoName = m_strName;
    text("CLIENTINFO/LogoName", m_strLogoName);
}
