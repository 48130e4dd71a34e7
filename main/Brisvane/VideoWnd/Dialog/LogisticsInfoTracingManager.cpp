/*
 * Plays recordings of a list of channels, each from a wanted moment, by driving one RecordManager
 * that starts out hidden. A page call fills the panes, picks a layout and starts a day search for
 * the panes that need one. The view answers later through OnHandleRecordInfoStateFinish, which
 * opens playback or closes the pane. The tag given to the search comes back with the answer and
 * tells which time applies, the order start or the pane's own trace time, so these times must be
 * stored before searching.
 */
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"

#include <QJsonArray>

#include "Browser/PageCall.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/UserSettings.h"
#include "VideoWnd/RecordManager.h"
#include "VideoWnd/WndSplitStore.h"
#include "vbl/DPrintLog.h"

// The view gets the caller's parent, not this object, and the destructor releases its library
// without deleting it. sgnSizeChange runs inward to the view; the other relayed signals run
// outward.
LogisticsInfoTracingManager::LogisticsInfoTracingManager(QWidget *parent, CBrowser *page)
    : QObject(parent)
{
    m_pRecordManager = new RecordManager(parent, page, 1);
    m_pRecordManager->hide();
    m_pRecordManager->SetMenuModule(12);
    m_pRecordManager->SetViewName("logisticTracing");
    m_pRecordManager->SetModuleType(12);
    m_pRecordManager->SetPlaybarMode(12);
    connect(this, &LogisticsInfoTracingManager::sgnSizeChange, m_pRecordManager, &VideoManager::sgnSizeChange);
    connect(m_pRecordManager, &VideoManager::sgnHideWebDlg, this, &LogisticsInfoTracingManager::sgnHideWebDlg);
    connect(m_pRecordManager, &VideoManager::sgnShowMaskWidget, this, &LogisticsInfoTracingManager::sgnShowMaskWidget);
    connect(m_pRecordManager, &RecordManager::sgnHandleRecordInfoStateFinish, this,
        &LogisticsInfoTracingManager::OnHandleRecordInfoStateFinish);
    connect(
        m_pRecordManager, &RecordManager::sgnAddDownloadTask, this, &LogisticsInfoTracingManager::sgnAddDownloadTask);
    m_pRecordManager->SetInstantReplayMode(false);
    m_pRecordManager->CreatePlayWnds(64, false);
    m_pRecordManager->SetCustomSplit(4, true);
    m_pRecordManager->SetPlaybarMode(12);
    m_pRecordManager->SetOsdOptions(UserSettings::Instance()->GetVideoShow());
    m_traceTimes.clear();
}

LogisticsInfoTracingManager::~LogisticsInfoTracingManager()
{
    // No library thread may call the view once this object is gone.
    ReleaseMediaLibrary();
}

void LogisticsInfoTracingManager::SetMediaLibrary(Fluxar::IFluxar *library)
{
    if (m_pRecordManager)
        m_pRecordManager->SetMediaLibrary(library);
}

void LogisticsInfoTracingManager::ReleaseMediaLibrary()
{
    if (m_pRecordManager)
        m_pRecordManager->ReleaseMediaLibrary();
}

// The token is also kept here because PaneRecordOf copies it into each record it builds, so it has
// to be set before channels are opened.
void LogisticsInfoTracingManager::SetUserToken(const QString &token, const QString &zylToken)
{
    if (m_pRecordManager)
        m_pRecordManager->SetTokens(token, zylToken);
    m_strZylToken = zylToken;
}

void LogisticsInfoTracingManager::SetVideoConfig(const VideoShowConfig &config)
{
    if (m_pRecordManager)
        m_pRecordManager->SetOsdOptions(config);
}

void LogisticsInfoTracingManager::CloseActiveAudio()
{
    if (m_pRecordManager)
        m_pRecordManager->CloseActiveAudio();
}

void LogisticsInfoTracingManager::Show()
{
    if (m_pRecordManager)
        m_pRecordManager->show();
}

void LogisticsInfoTracingManager::Hide()
{
    if (m_pRecordManager)
        m_pRecordManager->hide();
}

bool LogisticsInfoTracingManager::IsHidden() const { return !m_pRecordManager || m_pRecordManager->isHidden(); }

void LogisticsInfoTracingManager::SetGeometry(int x, int y, int width, int height)
{
    if (m_pRecordManager)
        m_pRecordManager->SetWndGeometry(x, y, width, height);
}

void LogisticsInfoTracingManager::CloseDetail()
{
    if (!m_pRecordManager)
        return;
    // The videos close while the pane records still hold their players; the records are reset only
    // afterwards.
    m_pRecordManager->CloseAllVideo(QString());
    m_pRecordManager->SelectFirstWnd();
    m_pRecordManager->ResetAllPlayWndInfo();
    m_pRecordManager->ResetTimeBar();
    m_pRecordManager->hide();
}

// Fields not set here keep their PlayWndInfo defaults, among them the player fields that
// SearchPane carries over. The record source is read from the user settings on each call, so a
// changed setting applies to the next pane filled.
PlayWndInfo LogisticsInfoTracingManager::PaneRecordOf(const QJsonObject &channel) const
{
    PlayWndInfo info;
    info.deviceId = PageCall::TextOf(channel, "deviceId");
    info.channel = PageCall::TextOf(channel, "channelId").toInt();
    info.definitionMode = PageCall::IntOf(channel, "definitionMode");
    info.platForm = PageCall::IntOf(channel, "platForm");
    info.accessSource = PageCall::IntOf(channel, "accessSource");
    info.channelCode = PageCall::TextOf(channel, "channelCode");
    info.shopCode = PageCall::TextOf(channel, "shopCode");
    info.channelName = PageCall::TextOf(channel, "channelName");
    // A channel without a name is labelled by its ids: device "A7" and channel 3 give "A7_3".
    if (info.channelName.isEmpty())
        info.channelName = QStringLiteral("%1_%2").arg(info.deviceId).arg(info.channel);
    info.shopName = PageCall::TextOf(channel, "shopName");
    info.devAbility = PageCall::TextOf(channel, "devAbility");
    info.deviceModel = PageCall::TextOf(channel, "deviceModel");
    info.deviceName = PageCall::TextOf(channel, "devName");
    info.brand = PageCall::TextOf(channel, "brand");
    info.token = m_strZylToken;
    info.recordSource = UserSettings::Instance()->GetRecordConfig().recType;
    info.retry = true;
    return info;
}

// Takes the first layout that is large enough, not the tightest: with layouts of 4, 9 and 6 panes,
// 5 channels get the one with 9. Types count from 1, hence the minus 1 that maps type 1 to the
// first custom entry.
void LogisticsInfoTracingManager::ChooseSplit(int panes)
{
    for (int type = 1; type <= kCustomLayouts; ++type) {
        if (m_pRecordManager->GetSplitCount(WndSplitStore::kFirstCustomEntry + type - 1) >= panes) {
            m_pRecordManager->SetCustomSplit(type, true);
            return;
        }
    }
    // None is large enough: the view falls back to its default custom layout.
    m_pRecordManager->SetCustomSplit(kCustomLayouts + 1, true);
}

// The channel is written to the pane even when the time is unreadable, but then no search starts.
// Otherwise the answer arrives later with the same pane and tag.
void LogisticsInfoTracingManager::SearchPane(int pane, const QJsonObject &channel, const QDateTime &time, int tag)
{
    PlayWndInfo info = PaneRecordOf(channel);
    // A pane still playing keeps its players, so the next open or close of the pane releases them.
    const PlayWndInfo held = m_pRecordManager->GetPlayWndInfo(pane);
    info.pVideoPlay = held.pVideoPlay;
    info.pPreOpenVideoPlay = held.pPreOpenVideoPlay;
    info.playHandle = held.playHandle;
    info.playKind = held.playKind;
    m_pRecordManager->SetPlayWndInfo(pane, info);
    if (!time.isValid()) {
        VBL_WARNING("pane %d not searched: its time does not read", pane);
        return;
    }
    m_pRecordManager->QueryDayRecords(pane, time.date(), 0, tag);
    // 43200 seconds are 12 hours each way: for 08:00 the axis runs from 20:00 the day before to
    // 20:00 that day.
    m_pRecordManager->SetTimeBarRange(pane, time.addSecs(-kAxisHalfSpan), time.addSecs(kAxisHalfSpan));
}

int LogisticsInfoTracingManager::PlaceableCount(int wanted, int firstPane)
{
    // A first pane past the limit leaves room 0, not a negative count. With 5 wanted and room for
    // 2, 3 are logged and 2 returned.
    const int room = qMax(0, VideoManager::kMaxPanes - firstPane);
    if (wanted > room)
        VBL_WARNING("%d channels have no pane left and are not placed", wanted - room);
    return qMin(wanted, room);
}

// Bound channels take the panes from 0 on and other channels the panes behind them, so the bound
// list has to come first for the second to land after it.
void LogisticsInfoTracingManager::OpenLogisticsVideo(const QJsonObject &params)
{
    const bool bound = PageCall::BoolOf(params, "isLogisticsBindChannel");
    m_orderStart = QDateTime::fromString(PageCall::TextOf(params, "orderStartTime"), "yyyy-MM-dd hh:mm:ss");
    if (!m_orderStart.isValid())
        VBL_WARNING("order start time does not read: no pane is searched");
    const QJsonArray channels = params.value("channels").toArray();
    if (bound) {
        m_nBoundCount = PlaceableCount(channels.size(), 0);
        ChooseSplit(m_nBoundCount);
        for (int i = 0; i < m_nBoundCount; ++i) {
            SearchPane(i, channels.at(i).toObject(), m_orderStart, kLogisticsTag);
            m_pRecordManager->SetPaneFlags(i, kPlaySyncMenuOnly);
            m_pRecordManager->SetWndToolBarShown(i, false);
        }
        return;
    }
    // Needs the old other count, so it runs before the new one is stored: with 2 bound and 3 other
    // panes it closes 2, 3 and 4. A new list of one channel then fills pane 2, in a layout for 3.
    for (int pane = m_nBoundCount; pane < m_nBoundCount + m_nOtherCount; ++pane)
        m_pRecordManager->CloseVideo(pane, false, false, false);
    m_nOtherCount = PlaceableCount(channels.size(), m_nBoundCount);
    ChooseSplit(m_nBoundCount + m_nOtherCount);
    for (int i = 0; i < m_nOtherCount; ++i) {
        SearchPane(m_nBoundCount + i, channels.at(i).toObject(), m_orderStart, kLogisticsTag);
        m_pRecordManager->SetPaneFlags(m_nBoundCount + i, kPlaySyncMenuOnly);
    }
}

void LogisticsInfoTracingManager::RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params)
{
    Q_UNUSED(id);
    Q_UNUSED(async);
    if (!m_pRecordManager)
        return;
    if (method == "OpenVideo")
        OpenLogisticsVideo(params);
    else if (method == "CloseLogisticsTracingDetail")
        CloseDetail();
}

// Channel i goes to pane i. Without a "channels" list the playing videos stay untouched; an empty
// list closes them and opens none.
void LogisticsInfoTracingManager::OpenChannelsVideo(const QJsonObject &params)
{
    if (!m_pRecordManager || !params.contains("channels"))
        return;
    if (!params.value("channels").isArray()) {
        VBL_WARNING("video trace ignored: its channels are not a list");
        return;
    }
    m_pRecordManager->CloseAllVideo(QString());
    m_traceTimes.clear();
    const QJsonArray channels = params.value("channels").toArray();
    m_nTraceCount = PlaceableCount(channels.size(), 0);
    ChooseSplit(m_nTraceCount);
    for (int i = 0; i < m_nTraceCount; ++i) {
        const QJsonObject channel = channels.at(i).toObject();
        const QDateTime time = QDateTime::fromString(PageCall::TextOf(channel, "time"), "yyyy-MM-dd HH:mm:ss");
        // Stored before the search, since the answer finds its time by pane number.
        m_traceTimes.insert(i, time);
        // Device and channel are compared too, because the pane may hold the records of another
        // channel. FindRecordAt gives 0 when a record covers the moment.
        const PlayWndInfo &held = m_pRecordManager->GetPlayWndInfo(i);
        // A closed pane keeps its channel and loaded records: a moment they cover plays at once.
        if (time.isValid() && held.deviceId == PageCall::TextOf(channel, "deviceId")
            && held.channel == PageCall::TextOf(channel, "channelId").toInt()
            && m_pRecordManager->FindRecordAt(i, int(time.toSecsSinceEpoch())) == 0) {
            m_pRecordManager->OpenPlayback(i, time, QDateTime::currentDateTime());
            continue;
        }
        SearchPane(i, channel, time, kTraceTag);
    }
}

// Answers with another action or an unknown tag are ignored, so other searches of the view start
// no playback here.
void LogisticsInfoTracingManager::OnHandleRecordInfoStateFinish(const MediaParam &param)
{
    if (!m_pRecordManager || param.action != 0)
        return;
    const int pane = param.wndId;
    QDateTime time;
    if (param.requesterCode == kLogisticsTag)
        time = m_orderStart;
    else if (param.requesterCode == kTraceTag)
        time = m_traceTimes.value(pane);
    else
        return;
    // Records elsewhere in the day are not enough: one must cover the moment itself. A pane with
    // no stored time yields an invalid QDateTime and ends here as well.
    if (!time.isValid() || m_pRecordManager->FindRecordAt(pane, int(time.toSecsSinceEpoch())) != 0) {
        m_pRecordManager->CloseVideo(pane, false, false, false);
        CCommonBasis::Toast(tr("No Video Record"));
        return;
    }
    m_pRecordManager->OpenPlayback(pane, time, QDateTime::currentDateTime());
}

void LogisticsInfoTracingManager::RegisterPageCalls(
    PageRouter &router, PageModule module, ModuleSlot<LogisticsInfoTracingManager> &slot)
{
    if (module == PageModule::VideoTrace) {
        // The three calls share one handler that looks only at the parameters, so CloseVideo or
        // SetMask without "channels" changes nothing.
        router.Add({ "OpenVideo", "CloseVideo", "SetMask" }, module, [&slot](const PageCall::Call &call) {
            slot.Get()->OpenChannelsVideo(PageCall::ParamsWithoutModule(call));
        });
        router.Add(QStringLiteral("CloseLogisticsTracingDetail"), module,
            [&slot](const PageCall::Call &) { slot.Get()->CloseDetail(); });
        return;
    }
    // RPCCallHandler has no branch for CloseVideo and SetMask, so they end there without effect.
    router.Add({ "OpenVideo", "CloseVideo", "SetMask", "CloseLogisticsTracingDetail" }, module,
        [&slot](const PageCall::Call &call) {
            slot.Get()->RPCCallHandler(call.method, call.id, call.async, PageCall::ParamsWithoutModule(call));
        });
}
