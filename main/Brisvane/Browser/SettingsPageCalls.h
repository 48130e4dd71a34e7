#pragma once

#include "CommonModule/UserSettingsTypes.h"

#include <QJsonObject>
#include <QObject>

class PageHost;
class PageRouter;

// What the page learns of the machine and exchanges of the user settings: the identity at
// "WebInited", the local settings of "LocalConfig" (read or written) and the store name of
// "SaveStoreName". The settings that change views or the message ball are announced by signals
// the main window connects.
class SettingsPageCalls : public QObject
{
    Q_OBJECT

public:
    explicit SettingsPageCalls(PageHost &host);

    static void RegisterPageCalls(PageRouter &router, SettingsPageCalls &calls);

    // Sends "GetLocalConfig" with the settings the page shows.
    void GetLocalConfigToWeb();
    // Stores the settings of the params object; sends nothing back.
    void SaveLocalConfigFromWeb(const QJsonObject &params);

signals:
    // The overlay options were stored: every open view takes them.
    void sgnVideoShowChanged(const VideoShowConfig &show);
    // The message ball's switch was stored.
    void sgnSuspendBallChanged(bool visible);

private:
    void PageWebInited();
    void PageSaveStoreName(const QJsonObject &params);

    PageHost &m_host;
};
