#pragma once

#include "TV-Matrix/TourWallInfo.h"
#include "TV-Matrix/WallTourBinding.h"

#include "CommonModule/CircleDisplayConfig.h"
#include "KeltoLogic/KeltoLogicTypes.h"

#include <QString>
#include <QVector>

#include <functional>

// Turns the client's tour configuration into what the wall's decoder cycles: the list of plans and
// tasks the page offers, and for one task the source lists of every window it reaches. A task's
// window number names a screen of the wall; the channels of that window are dealt over the
// screen's windows in turn. The sources carry the platform login (or the credential), which goes
// to the decoder alone.
class WallTourBinder
{
public:
    // Where the platform address comes from: URL/PlatformUrl of "./Localcfg.ini" unless given.
    using PlatformUrlSource = std::function<QString()>;

    explicit WallTourBinder(PlatformUrlSource platformUrl = PlatformUrlSource());

    // Keeps the configuration (not owned; null clears the list) and lists its tasks, then its
    // plans, each in id order.
    void LoadConfig(const CircleDisplayConfig_t *config);
    QVector<TourWallInfo_t> GetTourList() const { return m_tourList; }
    // The task's channels laid onto the screens of the snapshot.
    WallTourBinding BuildTaskBindings(const QString &taskId, const WallScreenSnapshot &snapshot) const;
    // One channel of a tour as a decoder source.
    void FillSource(const CircleDisplayChannel_t &channel, KeltoLogic::VideoWallSource_t &source) const;

    void SetLoginInfo(const QString &userName, const QString &password);
    void SetCredential(const QString &credential);
    void SetUseCredential(bool use) { m_bUseCredential = use; }
    bool UsesCredential() const { return m_bUseCredential; }

    QString GetPlatformHost() const { return m_strPlatformHost; }
    // The address without any "http://" or "https://" (case-sensitive), wherever they stand.
    static QString StripSchemes(const QString &url);

private:
    void RefreshPlatformHost();

    QVector<TourWallInfo_t> m_tourList;
    const CircleDisplayConfig_t *m_pConfig = nullptr;
    QString m_strUserName;
    QString m_strPassword;
    QString m_strPlatformHost;
    bool m_bUseCredential = false;
    QString m_strCredential;
    PlatformUrlSource m_platformUrl;
};
