/*
 * Holds the tour configuration and the login data, and turns one task at a time into source lists
 * per window for the decoder. LoadConfig keeps the configuration pointer and builds the list of
 * tasks and plans; BuildTaskBindings later reads through the same pointer, so the configuration
 * must stay alive until another LoadConfig call replaces it. FillSource stamps a channel with the
 * platform host and login held at that moment, so a login or credential set afterwards reaches
 * just the bindings built from then on.
 */
#include "TV-Matrix/WallTourBinder.h"

#include "CommonModule/LocalConfig.h"
#include "UICommonModule/KitTextUtils.h"

#include <algorithm>
#include <cstring>
#include <utility>

WallTourBinder::WallTourBinder(PlatformUrlSource platformUrl)
    : m_platformUrl(std::move(platformUrl))
{
    // An empty std::function throws when called, so the default source is put in place before
    // RefreshPlatformHost makes its first call.
    if (!m_platformUrl)
        m_platformUrl = [] { return LocalConfig::Instance()->GetPlatformUrl(); };
    RefreshPlatformHost();
}

void WallTourBinder::LoadConfig(const CircleDisplayConfig_t *config)
{
    m_pConfig = config;
    // Cleared before the null check, so a null configuration also empties the list;
    // BuildTaskBindings then returns an empty binding.
    m_tourList.clear();
    if (!config)
        return;
    for (const CircleDisplayTaskInfo_t &task : config->tasks)
        m_tourList.append(TourWallInfo_t { task.id, task.name, TourWallInfo_t::Task });
    for (const CircleDisplayPlanInfo_t &plan : config->plans) {
        // The tour engine builds no plan of another type, so there would be nothing to start.
        if (plan.kind == QLatin1String(CircleDisplayPlanInfo_t::ImmediatePlan))
            m_tourList.append(TourWallInfo_t { plan.id, plan.name, TourWallInfo_t::ImmediatePlan });
        else if (plan.kind == QLatin1String(CircleDisplayPlanInfo_t::TimingPlan))
            m_tourList.append(TourWallInfo_t { plan.id, plan.name, TourWallInfo_t::TimingPlan });
    }
}

WallTourBinding WallTourBinder::BuildTaskBindings(const QString &taskId, const WallScreenSnapshot &snapshot) const
{
    WallTourBinding binding;
    if (!m_pConfig)
        return binding;
    const auto task = m_pConfig->tasks.constFind(taskId);
    if (task == m_pConfig->tasks.constEnd())
        return binding;
    binding.taskId = task->id;
    binding.taskName = task->name;
    // The group is a copy, so sorting it leaves the configuration as it was. The sort is stable:
    // channels with equal sort values keep their configured order.
    for (QList<CircleDisplayChannel_t> group : task->windows) {
        if (group.isEmpty())
            continue;
        std::stable_sort(group.begin(), group.end(),
            [](const CircleDisplayChannel_t &a, const CircleDisplayChannel_t &b) { return a.sort < b.sort; });
        // A tour task's window number names a screen of the wall.
        const int screenId = group.first().channel.window;
        // A screen missing from the snapshot is skipped, and so is one without windows, for which
        // the modulo below would divide by zero.
        const auto screen = snapshot.constFind(screenId);
        if (screen == snapshot.constEnd() || screen->windowCount <= 0)
            continue;
        ScreenTourBinding screenBinding;
        screenBinding.screenId = screenId;
        for (int position = 0; position < screen->windowCount; ++position)
            screenBinding.windows.insert(position, {});
        // Dealt in turn: with W windows, position k gets the channels k, k + W, k + 2W, ...
        for (int i = 0; i < group.size(); ++i) {
            KeltoLogic::VideoWallSource_t source;
            FillSource(group.at(i), source);
            // With 5 channels and 2 windows, position 0 gets channels 0, 2 and 4, and position 1
            // gets 1 and 3.
            screenBinding.windows[i % screen->windowCount].push_back(std::move(source));
        }
        // The map has one entry per screen id, so a later group for the same screen replaces the
        // earlier one.
        binding.screens.insert(screenId, screenBinding);
    }
    return binding;
}

void WallTourBinder::FillSource(const CircleDisplayChannel_t &channel, KeltoLogic::VideoWallSource_t &source) const
{
    source = KeltoLogic::VideoWallSource_t();
    source.bValid = true;
    source.strHost = m_strPlatformHost.toStdString();
    source.iChannel = channel.channel.channelId;
    source.iChannelIndex = channel.channel.channelId;
    // The configuration holds the stream 0-based already: 0 main, 1 assist.
    source.iStreamType = channel.channel.streamType;
    source.iStayTime = channel.stayTime;
    source.strDevName = channel.channel.channelName.toStdString();
    source.strDeviceId = channel.channel.deviceId.toStdString();
    // The limit is one byte less than the buffer, so that a zero byte from the memset remains
    // behind the copied id. strDeviceId above keeps the id uncut.
    const QByteArray deviceId
        = UICommonMdl::TruncateToUtf8Bytes(channel.channel.deviceId, KeltoLogic::VideoWallSource_t::kDeviceIdSize - 1)
              .toUtf8();
    std::memset(source.szDeviceId, 0, sizeof source.szDeviceId);
    std::memcpy(source.szDeviceId, deviceId.constData(), std::size_t(deviceId.size()));
    // The credential takes the place of both the user name and the password.
    if (m_bUseCredential) {
        source.strUserName = m_strCredential.toStdString();
        source.strPassword = m_strCredential.toStdString();
    } else {
        source.strUserName = m_strUserName.toStdString();
        source.strPassword = m_strPassword.toStdString();
    }
    source.iParam1 = 1;
    source.iParam2 = 2;
}

void WallTourBinder::SetLoginInfo(const QString &userName, const QString &password)
{
    m_strUserName = userName;
    m_strPassword = password;
    // Asks the address source again, so a platform address changed in the meantime is picked up
    // with the next login or credential.
    RefreshPlatformHost();
}

void WallTourBinder::SetCredential(const QString &credential)
{
    m_strCredential = credential;
    RefreshPlatformHost();
}

QString WallTourBinder::StripSchemes(const QString &url)
{
    QString host = url;
    host.remove(QStringLiteral("http://"), Qt::CaseSensitive);
    host.remove(QStringLiteral("https://"), Qt::CaseSensitive);
    return host;
}

void WallTourBinder::RefreshPlatformHost() { m_strPlatformHost = StripSchemes(m_platformUrl()); }
