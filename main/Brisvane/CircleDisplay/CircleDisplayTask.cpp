#include "CircleDisplay/CircleDisplayTask.h"

#include "CircleDisplay/WndDisplayTask.h"
#include "vbl/DPrintLog.h"

CircleDisplayTask::CircleDisplayTask(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<PlanOrTaskMessage>("PlanOrTaskMessage");
}

CircleDisplayTask::~CircleDisplayTask() = default;

int CircleDisplayTask::CreateCircleDisplayTask(const CircleDisplayTaskInfo_t *record, int mode)
{
    if (!record)
        return -1;
    m_name = record->id;
    m_channels = record->windows;
    m_windowSum = record->windowCount;
    m_mode = mode;
    if (mode == MessageMode)
        return 0;
    // Windows without channels get no loop: their panes stay as the live page made them.
    for (int window = 0; window < m_windowSum; ++window) {
        const QList<CircleDisplayChannel_t> channels = m_channels.value(window);
        if (channels.isEmpty())
            continue;
        auto *loop = new WndDisplayTask(this);
        connect(
            loop, &WndDisplayTask::sgnOpenVideoByCircleDisplay, this, &CircleDisplayTask::sgnOpenVideoByCircleDisplay);
        loop->SetChannelList(channels);
        m_loops.append(loop);
    }
    return 0;
}

void CircleDisplayTask::CircleDisplayTaskCtrl(const QString &command)
{
    if (command == QLatin1String("start"))
        StartTask();
    else if (command == QLatin1String("suspend"))
        SuspendTask();
    else if (command == QLatin1String("continue"))
        ContinueTask();
    else if (command == QLatin1String("stop"))
        StopTask();
    else
        VBL_PROGRESS("CircleDisplayTaskCtrl command does not exist in CircleDisplayTaskCtrl function");
}

void CircleDisplayTask::StartTask()
{
    // The live page lays out windowsum panes before the loops mark and open them; the wall starts
    // the tour of this name.
    emit sgnCircleMessage(PlanOrTaskMessage { 1, m_windowSum, m_mode == MessageMode ? m_name : QString() });
    if (m_mode == MessageMode)
        return;
    for (WndDisplayTask *loop : m_loops)
        loop->StartWndTask();
}

void CircleDisplayTask::StopTask()
{
    // The live page closes all its video first; the loops then drop what they have pre-opened.
    emit sgnStopTask();
    for (WndDisplayTask *loop : m_loops)
        loop->StopWndTask();
}

void CircleDisplayTask::SuspendTask()
{
    for (WndDisplayTask *loop : m_loops)
        loop->SuspendWndTask();
}

void CircleDisplayTask::ContinueTask()
{
    for (WndDisplayTask *loop : m_loops)
        loop->ContinueWndTask();
}
