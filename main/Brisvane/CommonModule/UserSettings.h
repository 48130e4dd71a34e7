#pragma once

#include "CommonModule/UserSettingsTypes.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

// User settings in "./Config.ini" (UTF-8). Reading writes every missing key back with its
// default, so the file lists every key after the first start; setters write at once.
class UserSettings
{
public:
    static UserSettings *Instance();

    // Reads (and completes) the given INI file; the client's one object (Instance) uses
    // "./Config.ini". A relative name is opened against the working directory on every write.
    explicit UserSettings(const QString &fileName);

    VideoShowConfig GetVideoShow() const { return m_videoShow; }
    void SetVideoShow(const VideoShowConfig &config);

    QString GetPicturePath() const { return m_strPicturePath; }
    // Writes only when the path differs from the stored one.
    void SetPicturePath(const QString &path);

    RecordConfig GetRecordConfig() const { return m_recordConfig; }
    // Writes only when the path or the type differs from the stored ones.
    void SetRecordConfig(const RecordConfig &config);

    AlarmConfig GetAlarmConfig() const { return m_alarmConfig; }
    void SetAlarmConfig(const AlarmConfig &config);

    SuspendBallConfig GetSuspendBallConfig() const { return m_suspendBall; }
    void SetSuspendBallConfig(const SuspendBallConfig &config);

    AlarmLinkDlgSize GetAlarmLinkDlgSize() const { return m_alarmLinkDlgSize; }
    void SetAlarmLinkDlgSize(const AlarmLinkDlgSize &size);

    WebInfoConfig GetWebInfo() const { return m_webInfo; }
    bool IsWebDebug() const { return m_webInfo.isDebug; }

    QString GetSnapPath() const { return m_strSnapPath; }
    // Kept in memory only: Evaluate/SnapPath in the file never changes.
    void SetSnapPath(const QString &path);

    VideoWndSplitConfig GetVideoWndSplit() const { return m_videoWndSplit; }
    void SetVideoWndSplit(const VideoWndSplitConfig &config);

    CalvoroConfig GetCalvoroConfig() const { return m_calvoro; }
    // Keeps all three fields in memory but writes only Calvoro/ProcessId.
    void SetCalvoroProcessId(const CalvoroConfig &config);

    LogoConfig GetLogo() const { return m_logo; }
    void SetLogo(const LogoConfig &logo);

    int GetTalkType() const { return m_nTalkType; }
    void SetTalkType(int type);

    int GetStreamType() const { return m_nStreamType; }
    void SetStreamType(int type);

    QString GetVideoShopRecPath() const { return m_strVideoShopRecPath; }
    void SetVideoShopRecPath(const QString &path);

    // The most a file download of a page may bring when its reply does not announce its size
    // (Download/MaxSizeMB, in MiB): past it the download fails and its file goes.
    qint64 GetDownloadLimitBytes() const { return qint64(m_nDownloadMaxMB) << 20; }
    static constexpr int kDefaultDownloadMaxMB = 4096;
    // 1 TiB: the largest size a reply may announce.
    static constexpr int kMaxDownloadMaxMB = 1 << 20;

    // One line for each fault met while reading: a file that could not be used (the defaults apply and the file is
    // left as it is), or a folder refused (its default applies). Empty when the file was fine or missing.
    QStringList GetLoadFaults() const { return m_loadFaults; }

    // Deployment value: the intercom service's SIP host until Config.ini names another.
    static const char *const kDefaultSipHost;

private:
    UserSettings(const UserSettings &) = delete;
    UserSettings &operator=(const UserSettings &) = delete;

    void Load();
    void WriteKeys(std::initializer_list<std::pair<const char *, QString>> keys) const;

    QString m_strFileName;
    VideoShowConfig m_videoShow;
    QString m_strPicturePath;
    RecordConfig m_recordConfig;
    AlarmConfig m_alarmConfig;
    SuspendBallConfig m_suspendBall;
    AlarmLinkDlgSize m_alarmLinkDlgSize;
    WebInfoConfig m_webInfo;
    QString m_strSnapPath;
    VideoWndSplitConfig m_videoWndSplit;
    CalvoroConfig m_calvoro;
    LogoConfig m_logo;
    int m_nTalkType = 0;
    int m_nStreamType = 1;
    QString m_strVideoShopRecPath;
    int m_nDownloadMaxMB = kDefaultDownloadMaxMB;
    QStringList m_loadFaults;
};
