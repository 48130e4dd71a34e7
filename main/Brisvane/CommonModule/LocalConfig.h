#pragma once

#include <QString>
#include <QStringList>

// Consumer-cloud open-API address handed to the media library.
struct ZylOpenAddress
{
    QString host;
    int port = 0;
};

// Deployment settings from "./Localcfg.ini": read once, never written back except the
// web-cache flag. Missing keys keep their built-in defaults.
class LocalConfig
{
public:
    static LocalConfig *Instance();

    // Reads the given INI file; the client's one object (Instance) reads "./Localcfg.ini".
    explicit LocalConfig(const QString &fileName);

    QString GetVersionUrl() const { return m_strVersionUrl; }
    QString GetLoginUrl() const { return m_strLoginUrl; }
    QString GetZylDevListUrl() const { return m_strZylDevListUrl; }
    QString GetWebDlgUrl() const { return m_strWebDlgUrl; }
    QString GetPlatformUrl() const { return m_strPlatformUrl; }
    QString GetAlarmUrl() const { return m_strAlarmUrl; }
    QString GetLanguage() const { return m_strLanguage; }
    QString GetProgram() const { return m_strProgram; }
    // The program name as translated in the global context; the name itself without a translation.
    QString GetProgramTitle() const;
    ZylOpenAddress GetZylOpenAddress() const { return { m_strZylOpenHost, m_nZylOpenPort }; }
    bool GetWebCacheFlag() const { return m_bWebCacheFlag; }
    // Stores the flag and writes Flag/WebCacheFlag to the file; the file's other keys stay.
    void SetWebCacheFlag(bool flag);
    bool GetLogFlag() const { return m_bLogFlag; }
    QString GetSkinPath() const { return m_strSkinPath; }
    int GetInstantReplayTime() const { return m_nInstantReplayTime; }
    QString GetHeartBeatUrl() const { return m_strHeartBeatUrl; }
    // The media library's device map (Media/DeviceMap, "./Devices.json" by default).
    QString GetDeviceMap() const { return m_strDeviceMap; }
    // The sound output the media library plays to (Media/AudioDevice, an ALSA PCM name, "default").
    QString GetAudioDevice() const { return m_strAudioDevice; }

    // One line for each fault met while reading: a file that could not be used, or a value refused (its default
    // applies). Empty when the file was fine or missing.
    QStringList GetLoadFaults() const { return m_loadFaults; }

    // Built-in deployment values: placeholders that reach nothing until Localcfg.ini names the
    // operator's real services.
    static const char *const kDefaultPlatformBase;
    static const char *const kDefaultZylOpenHost;
    static const char *const kDefaultHeartBeatOrigin;

private:
    LocalConfig(const LocalConfig &) = delete;
    LocalConfig &operator=(const LocalConfig &) = delete;

    QString m_strFileName;
    QString m_strSkinPath;
    QString m_strVersionUrl;
    QString m_strLoginUrl;
    QString m_strZylDevListUrl;
    QString m_strWebDlgUrl;
    QString m_strPlatformUrl;
    QString m_strAlarmUrl;
    QString m_strLanguage;
    QString m_strProgram;
    QString m_strZylOpenHost;
    int m_nZylOpenPort = 443;
    bool m_bWebCacheFlag = false;
    bool m_bLogFlag = false;
    int m_nInstantReplayTime = 30;
    QString m_strHeartBeatUrl;
    QString m_strDeviceMap;
    QString m_strAudioDevice;
    QStringList m_loadFaults;
};
