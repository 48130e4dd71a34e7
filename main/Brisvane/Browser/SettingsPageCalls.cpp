/*
 * Serves three page calls that read machine details and read or write user settings. The handlers
 * added to the router call into one SettingsPageCalls object. Reading goes from UserSettings
 * through the page host to the page; writing goes from the page's params into UserSettings, with
 * signals carrying the new overlay options and message ball switch. UserSettings is the shared
 * store and nothing is cached here, so each read asks it again.
 */
#include "Browser/SettingsPageCalls.h"

#include "Browser/PageCall.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"
#include "CommonModule/ClientInfo.h"
#include "CommonModule/MachineIdentity.h"
#include "CommonModule/UserSettings.h"

SettingsPageCalls::SettingsPageCalls(PageHost &host)
    : m_host(host)
{
}

// The handlers hold a reference to calls, so it must outlive their use by the router.
void SettingsPageCalls::RegisterPageCalls(PageRouter &router, SettingsPageCalls &calls)
{
    router.Add(QStringLiteral("WebInited"), [&calls](const PageCall::Call &) { calls.PageWebInited(); });
    router.Add(QStringLiteral("LocalConfig"), [&calls](const PageCall::Call &call) {
        const QJsonObject params = call.params.toObject();
        if (PageCall::BoolOf(params, "isRead"))
            calls.GetLocalConfigToWeb();
        else
            calls.SaveLocalConfigFromWeb(params);
    });
    router.Add(QStringLiteral("SaveStoreName"),
        [&calls](const PageCall::Call &call) { calls.PageSaveStoreName(call.params.toObject()); });
}

void SettingsPageCalls::PageWebInited()
{
    QString mac;
    MachineIdentity::GetMacAddress(mac, true);
    const QJsonObject reply { { QStringLiteral("macAddr"), mac },
        { QStringLiteral("version"), ClientInfo::Instance()->GetVersion() },
        { QStringLiteral("sysVersion"), MachineIdentity::GetOsVersionName() },
        { QStringLiteral("sysBit"), MachineIdentity::IsOs64Bit() ? 64 : 32 } };
    m_host.SendToPage(QStringLiteral("GetMac"), false, &reply);
}

void SettingsPageCalls::PageSaveStoreName(const QJsonObject &params)
{
    // Starts from the stored logo, so its other fields survive the write. Characters the local
    // code page lacks are lost in the conversion below.
    LogoConfig logo = UserSettings::Instance()->GetLogo();
    // The name went through the local 8-bit code page in the original client.
    logo.name = QString::fromLocal8Bit(PageCall::TextOf(params, "storeName").toLocal8Bit());
    UserSettings::Instance()->SetLogo(logo);
}

// The keys are the ones SaveLocalConfigFromWeb reads, so a key renamed here must be renamed there
// too.
void SettingsPageCalls::GetLocalConfigToWeb()
{
    const UserSettings *settings = UserSettings::Instance();
    const RecordConfig record = settings->GetRecordConfig();
    const VideoShowConfig show = settings->GetVideoShow();
    const AlarmConfig alarm = settings->GetAlarmConfig();
    const QJsonObject params {
        { QStringLiteral("videoPath"), record.recPath },
        { QStringLiteral("imgPath"), settings->GetPicturePath() },
        { QStringLiteral("isOnDev"), show.deviceName },
        { QStringLiteral("isOnChn"), show.channelName },
        { QStringLiteral("isOnRate"), show.frameRate },
        { QStringLiteral("isOnIvs"), show.ivsDraw },
        { QStringLiteral("recordType"), record.recType },
        { QStringLiteral("isOpenBallSwitch"), alarm.suspendBall },
        { QStringLiteral("decodeType"), show.decodingType },
        { QStringLiteral("talkType"), settings->GetTalkType() },
        { QStringLiteral("streamType"), settings->GetStreamType() },
    };
    m_host.SendToPage(QStringLiteral("GetLocalConfig"), false, &params);
}

void SettingsPageCalls::SaveLocalConfigFromWeb(const QJsonObject &params)
{
    UserSettings *settings = UserSettings::Instance();
    // No key is tested for presence: each save writes all the settings below, with whatever these
    // helpers return for a missing one.
    const auto flag = [&params](const char *key) { return PageCall::BoolOf(params, key); };
    const auto number = [&params](const char *key) { return PageCall::IntOf(params.value(QLatin1String(key))); };
    const auto text = [&params](const char *key) { return PageCall::TextOf(params, key); };

    VideoShowConfig show = settings->GetVideoShow();
    show.channelName = flag("isOnChn");
    show.deviceName = flag("isOnDev");
    show.frameRate = flag("isOnRate");
    show.ivsDraw = flag("isOnIvs");
    show.decodingType = number("decodeType");
    settings->SetVideoShow(show);
    // A directly connected slot runs here, before the picture path and the settings after it are
    // stored, so it should use show and not read those.
    emit sgnVideoShowChanged(show);

    settings->SetPicturePath(text("imgPath"));

    RecordConfig record;
    record.recPath = text("videoPath");
    record.recType = number("recordType");
    settings->SetRecordConfig(record);

    AlarmConfig alarm = settings->GetAlarmConfig();
    alarm.suspendBall = flag("isOpenBallSwitch");
    settings->SetAlarmConfig(alarm);

    settings->SetTalkType(number("talkType"));
    settings->SetStreamType(number("streamType"));

    // Comes last, when all is stored, and on each save, even if the switch did not change.
    emit sgnSuspendBallChanged(alarm.suspendBall);
}
