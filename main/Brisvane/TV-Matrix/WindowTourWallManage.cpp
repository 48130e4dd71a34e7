/*
 * Connects the tour engine, which decides which task is current, with the wall module, which takes
 * the source lists for the decoder. StartTour records the decoder and the item, then starts the
 * engine; the engine's messages come back through OnCircleMessage into StartWallTourTask, which
 * takes a snapshot of the view, has the binder build the lists and sends them window by window.
 * StopTour uses the kept snapshot to turn the cycling off. SetWallLogic has to come first, since
 * without a view neither of them reaches the wall.
 */
#include "TV-Matrix/WindowTourWallManage.h"

#include "CircleDisplay/CircleDisplayManager.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "TV-Matrix/VideoWall/WallScreenId.h"
#include "TV-Matrix/WallTourBinder.h"
#include "TV-Matrix/wallview/VogTVWallOperateWnd.h"
#include "vbl/DPrintLog.h"

#include <algorithm>

namespace {

const char *const kPlan = "plan";
const char *const kTask = "task";

// The engine is told just "plan" or "task", so both plan kinds fall together here.
bool IsPlanKind(int kind) { return kind == TourWallInfo_t::ImmediatePlan || kind == TourWallInfo_t::TimingPlan; }

} // namespace

WindowTourWallManage::WindowTourWallManage()
    : WindowTourWallManage(nullptr, nullptr)
{
}

// Both pointers pass into unique_ptr members, so a caller must not delete what it hands in. A null
// one is replaced by a new object.
WindowTourWallManage::WindowTourWallManage(CircleDisplayManager *engine, WallTourBinder *binder)
    : m_pBinder(binder ? binder : new WallTourBinder)
    , m_pEngine(engine ? engine : new CircleDisplayManager(nullptr))
{
    // Registered so that Qt can carry these types through queued connections, for instance to a
    // receiver of sgnUpdateTaskList in another thread.
    qRegisterMetaType<TourWallInfo_t>("TourWallInfo_t");
    qRegisterMetaType<QVector<TourWallInfo_t>>("QVector<TourWallInfo_t>");
    m_running.kind = TourWallInfo_t::Nothing;
    m_pEngine->SetTaskMode(CircleDisplayManager::MessageMode);
    // Direct, so a task is laid onto the wall inside the engine's own emit, before the engine goes
    // on.
    connect(m_pEngine.get(), &CircleDisplayManager::sgnCircleMessage, this, &WindowTourWallManage::OnCircleMessage,
        Qt::DirectConnection);
}

WindowTourWallManage::~WindowTourWallManage()
{
    // The engine outlives this body: nothing it does while going may reach the manager.
    m_pEngine->disconnect(this);
    // Otherwise the wall module would be left with a pointer to a destroyed observer.
    if (m_pWallLogic)
        m_pWallLogic->RemoveObserver(this);
}

void WindowTourWallManage::SetWallLogic(KeltoLogic::IVideoWallLogic *wallLogic, UICommonMdl::VogTVWallOperateWnd *view)
{
    // Setting the same module again must not register the observer twice. The view is replaced in
    // either case.
    if (wallLogic != m_pWallLogic) {
        if (m_pWallLogic)
            m_pWallLogic->RemoveObserver(this);
        if (wallLogic)
            wallLogic->AddObserver(this);
    }
    m_pWallLogic = wallLogic;
    m_pView = view;
}

void WindowTourWallManage::SetLoginInfo(const QString &userName, const QString &password)
{
    m_pBinder->SetLoginInfo(userName, password);
}

void WindowTourWallManage::SetCredential(const QString &credential) { m_pBinder->SetCredential(credential); }

void WindowTourWallManage::SetUseCredential(bool use) { m_pBinder->SetUseCredential(use); }

bool WindowTourWallManage::UsesCredential() const { return m_pBinder->UsesCredential(); }

void WindowTourWallManage::UpdateTourConfig(const CircleDisplayConfig_t *config)
{
    m_pEngine->UpdateCircleDisplayConfig(config);
    // -1 means that no tour has been started yet. A running tour is stopped before the binder
    // swaps its configuration and the new list is announced.
    if (m_iDecoderId != -1)
        StopTour(m_iDecoderId);
    m_pBinder->LoadConfig(config);
    emit sgnUpdateTaskList(m_pBinder->GetTourList());
}

QVector<TourWallInfo_t> WindowTourWallManage::GetTourList() const { return m_pBinder->GetTourList(); }

void WindowTourWallManage::StartTour(std::int64_t decoderId, const QString &id, int kind)
{
    // Set before the engine is started: a message may arrive during the call below, and
    // OnCircleMessage takes the decoder from this member.
    m_iDecoderId = decoderId;
    m_running = TourWallInfo_t { id, QString(), kind };
    if (IsPlanKind(kind))
        m_pEngine->CircleDisplayCtrl(kPlan, id, QStringLiteral("start"));
    else if (kind == TourWallInfo_t::Task)
        m_pEngine->CircleDisplayCtrl(kTask, id, QStringLiteral("start"));
}

void WindowTourWallManage::StopTour(std::int64_t decoderId)
{
    // A second stop in a row ends here, because the first one resets m_running. Without a view the
    // item stays recorded as running, so a later stop can still end it.
    if (!m_pView || !m_pEngine || m_running.kind == TourWallInfo_t::Nothing)
        return;
    if (IsPlanKind(m_running.kind))
        m_pEngine->CircleDisplayCtrl(kPlan, m_running.id, QStringLiteral("stop"));
    else if (m_running.kind == TourWallInfo_t::Task)
        m_pEngine->CircleDisplayCtrl(kTask, m_running.id, QStringLiteral("stop"));
    // Reset ahead of the wall work, so the item counts as stopped even when one of the returns
    // below is taken.
    m_running = TourWallInfo_t { QString(), QString(), TourWallInfo_t::Nothing };

    // Empty when no task has been laid onto the wall yet; the windows the view shows now are used
    // instead.
    if (m_snapshot.isEmpty())
        m_snapshot = TakeSnapshot();
    if (m_snapshot.isEmpty() || !m_pWallLogic)
        return;
    // The decoder stops cycling and keeps the lists it was given last.
    for (const WallScreenWindows &screen : qAsConst(m_snapshot)) {
        // Held in a variable because constData points into it during the whole inner loop.
        const QByteArray screenId = ScreenIdBytes(screen.screenIdText);
        for (const QVariant &window : screen.windowData)
            m_pWallLogic->EnableWindowTour(decoderId, screenId.constData(), window.toInt(), false);
    }
}

void WindowTourWallManage::OnCircleMessage(const PlanOrTaskMessage &message)
{
    // The message's name serves as the task id. A message without one changes nothing on the wall.
    if (!message.name.isEmpty())
        StartWallTourTask(m_iDecoderId, message.name);
}

void WindowTourWallManage::StartWallTourTask(std::int64_t decoderId, const QString &taskId)
{
    if (!m_pView)
        return;
    // Taken anew for each task, so that windows added or removed since the last one are noticed,
    // and kept for StopTour.
    m_snapshot = TakeSnapshot();
    const WallTourBinding binding = m_pBinder->BuildTaskBindings(taskId, m_snapshot);
    if (!m_pWallLogic)
        return;
    // Screens that the task does not name are not in the binding and get no call here.
    for (const ScreenTourBinding &screenBinding : binding.screens) {
        const WallScreenWindows screen = m_snapshot.value(screenBinding.screenId);
        const QByteArray screenId = ScreenIdBytes(screen.screenIdText);
        // The two numbers come from separate calls to the view, so the smaller one bounds the loop
        // and at() stays in range: 4 windows with 3 ids give positions 0 to 2.
        const int count = std::min(screen.windowCount, int(screen.windowData.size()));
        for (int position = 0; position < count; ++position) {
            const int windowId = screen.windowData.at(position).toInt();
            // A window that gets no channel is handed an empty list: it shows nothing of the task.
            const std::vector<KeltoLogic::VideoWallSource_t> sources = screenBinding.windows.value(position);
            m_pWallLogic->SetWindowTourSources(decoderId, screenId.constData(), windowId, sources);
            // Ids only: the sources' login texts go to the decoder alone.
            if (!sources.empty())
                VBL_PROGRESS("WindowTourWallManage::StartWallTourTask  iUniqueID=%lld , openWinSort=%d , "
                             "openWinChanelSum=%d , devId = %s , channelId=%d \n",
                    static_cast<long long>(decoderId), windowId, int(sources.size()),
                    sources.front().strDeviceId.c_str(), sources.front().iChannel);
        }
    }
}

WallScreenSnapshot WindowTourWallManage::TakeSnapshot() const
{
    WallScreenSnapshot snapshot;
    if (!m_pView)
        return snapshot;
    // A multi-document view reports no screens: nothing is bound then.
    for (int screenId : m_pView->GetScreenIDs()) {
        WallScreenWindows screen;
        // The view's other getters take this index, while the snapshot is keyed by the id, which
        // is what a task's window number is matched with.
        screen.screenIndex = m_pView->GetScreenIndex(screenId);
        screen.windowCount = m_pView->GetWindowCount(screen.screenIndex);
        screen.windowData = m_pView->GetWindowDataList(screen.screenIndex);
        screen.screenIdText = m_pView->GetScreenData(screen.screenIndex).toString();
        snapshot.insert(screenId, screen);
    }
    return snapshot;
}

int WindowTourWallManage::ResponseEvent(const KeltoLogic::LogicMessage &) { return 0; }

int WindowTourWallManage::NotifyEvent(const KeltoLogic::LogicMessage &) { return 0; }
