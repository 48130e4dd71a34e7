/*
 * Runs P2P camera commands on a worker thread, so a slow login does not hold up the caller. Post
 * starts the worker when needed and queues a message; OnMessage picks the runner by message type,
 * and the runner logs in, sends the command and has a stale tunnel renewed. A message whose login
 * fails is dropped, not queued again.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzP2pQueue.h"

#include "Fluxar/DeviceControl.h"
#include "vbl/DPrintLog.h"
#include "vbl/DRef.h"

namespace {

// One thread keeps commands in order; with two, a stop could overtake the start posted before it.
const int kQueueThreads = 1;
const int kQueueMessages = 1024;

// Commands that open a tunnel synchronously when none is there.
bool ForcesLogin(unsigned int command) { return command == 10 || command == 13 || (command >= 32 && command <= 35); }

} // namespace

CPtzP2pQueue::CPtzP2pQueue()
    : vbl::DMessageQueue(kQueueThreads, kQueueMessages)
{
}

CPtzP2pQueue::~CPtzP2pQueue() { Stop(); }

bool CPtzP2pQueue::Post(vbl::DMessage *message)
{
    // Held for the whole call, because the warning below still reads the message after the queue
    // refused it.
    vbl::DRef<vbl::DMessage> hold(message);
    if (!IsRunning())
        Start();
    const bool queued = PushMsg(hold);
    if (!queued)
        VBL_WARNING("PTZ command type %d dropped: the queue is full", message->GetType());
    return queued;
}

void CPtzP2pQueue::OnMessage(vbl::DMessage *message)
{
    if (!message)
        return;
    switch (message->GetType()) {
    case P2pMsgControl:
        // The cast relies on the type number alone, so a message must be built as the struct its
        // case names.
        RunControl(*static_cast<CP2pPTZControlMsg *>(message));
        break;
    case P2pMsgExtControl:
        RunExtControl(*static_cast<CP2pPtzExtControlMsg *>(message));
        break;
    case P2pMsgExt2Control:
        RunExt2Control(*static_cast<CP2pPtzExtControlMsg *>(message));
        break;
    default:
        break;
    }
}

void CPtzP2pQueue::RunControl(const CP2pPTZControlMsg &msg)
{
    // A stop is checked quietly, or one press without a tunnel could show its message twice, for
    // start and stop.
    if (m_login.CheckPtzLogin(msg.target, true, msg.bStop, QueueListener()) != CPtzP2pLogin::LoginOk)
        return;
    const QByteArray id = msg.target.strDeviceId.toUtf8();
    // Moves carry their speed; lens commands always 1.
    const int param = msg.nCommand >= 0 && msg.nCommand <= 3 ? msg.nParam : 1;
    // Command 2 with nParam 5 sends 5; command 4 with nParam 5 sends 1.
    const int result
        = m_login.Control()->PtzControl(id.constData(), msg.nCommand, msg.bStop, msg.target.nChannelId, param);
    m_login.CheckCommandResult(msg.target.strDeviceId, result);
}

void CPtzP2pQueue::RunExtControl(const CP2pPtzExtControlMsg &msg)
{
    if (m_login.CheckPtzLogin(msg.target, ForcesLogin(msg.nCommand), msg.bStop, QueueListener())
        != CPtzP2pLogin::LoginOk)
        return;
    const QByteArray id = msg.target.strDeviceId.toUtf8();
    const int result = m_login.Control()->PtzExtControl(
        id.constData(), msg.nCommand, msg.target.nChannelId, msg.nParam1, msg.nParam2, msg.nParam3, msg.nParam4);
    m_login.CheckCommandResult(msg.target.strDeviceId, result);
}

void CPtzP2pQueue::RunExt2Control(const CP2pPtzExtControlMsg &msg)
{
    // Not quiet even for a stop, and forced whatever the command number.
    if (m_login.CheckPtzLogin(msg.target, true, false, QueueListener()) != CPtzP2pLogin::LoginOk)
        return;
    const QByteArray id = msg.target.strDeviceId.toUtf8();
    const int result = m_login.Control()->PtzExt2Control(
        id.constData(), msg.nCommand, msg.target.nChannelId, msg.nParam1, msg.nParam2, msg.nParam3, msg.nParam4);
    m_login.CheckCommandResult(msg.target.strDeviceId, result);
}
