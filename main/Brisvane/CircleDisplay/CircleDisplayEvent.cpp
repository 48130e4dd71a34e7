/*
 * Creates the shared hub on first use and relays play parameters to whoever is connected to its
 * signal.
 */
#include "CircleDisplay/CircleDisplayEvent.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {
std::atomic<CircleDisplayEvent *> g_instance { nullptr };
QMutex g_instanceMutex;
} // namespace

CircleDisplayEvent *CircleDisplayEvent::Instance()
{
    CircleDisplayEvent *hub = g_instance.load(std::memory_order_acquire);
    if (hub)
        return hub;
    QMutexLocker lock(&g_instanceMutex);
    // Checked again under the lock: another thread may have created the hub since the unlocked
    // load.
    hub = g_instance.load(std::memory_order_relaxed);
    if (!hub) {
        hub = new CircleDisplayEvent();
        g_instance.store(hub, std::memory_order_release);
    }
    return hub;
}

void CircleDisplayEvent::PostPreparePlayParams(const ChannelPlayParams_t &params)
{
    emit sgnPreparePlayParamsMsg(params);
}
