// Arbitrary page params through the tour configuration reader. It never fails, and what it keeps
// fits the live view: a task drives at most its 64 panes, every channel sits in a window of its
// task, channels come in showing order, and plan steps carry the times of their plan's kind.
// Every stay kept lies between 0 and a year, and the tour's arithmetic on it (the window loop's
// stay and pre-open delay, the immediate plan's step) runs here under the sanitizers and stays
// within a second (a minute) and a year.

#include "CommonModule/DataFormatTrans.h"
#include "CommonModule/TourStay.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 kYearMs = qint64(365) * 24 * 3600 * 1000;

void CheckChannelStay(int seconds)
{
    if (seconds < 0 || seconds > TourStay::kMaxSeconds)
        std::abort();
    const qint64 stay = TourStay::ChannelMs(seconds);
    const qint64 prepare = TourStay::PrepareDelayMs(stay);
    if (stay < 1000 || stay > kYearMs || prepare < 0 || prepare >= stay)
        std::abort();
}

void CheckPlanStay(int minutes)
{
    if (minutes < 0 || minutes > TourStay::kMaxMinutes)
        std::abort();
    const qint64 stay = TourStay::PlanStepMs(minutes);
    if (stay < 60000 || stay > kYearMs)
        std::abort();
}

void CheckTask(const CircleDisplayTaskInfo_t &task)
{
    if (task.windowCount < 0 || task.windowCount > DataFormatTrans::MaxWindows
        || task.windows.size() > task.windowCount)
        std::abort();
    for (auto window = task.windows.cbegin(); window != task.windows.cend(); ++window) {
        if (window.key() < 0 || window.key() >= task.windowCount)
            std::abort();
        int sort = INT_MIN;
        for (const CircleDisplayChannel_t &channel : window.value()) {
            if (channel.channel.window != window.key() || channel.sort < sort)
                std::abort();
            sort = channel.sort;
            CheckChannelStay(channel.stayTime);
        }
    }
}

void CheckPlan(const CircleDisplayPlanInfo_t &plan)
{
    const bool immediate = plan.kind == QLatin1String(CircleDisplayPlanInfo_t::ImmediatePlan);
    if (!immediate && plan.kind != QLatin1String(CircleDisplayPlanInfo_t::TimingPlan))
        std::abort();
    bool numeric = false;
    plan.id.toInt(&numeric);
    if (!numeric)
        std::abort();
    for (auto step = plan.steps.cbegin(); step != plan.steps.cend(); ++step) {
        if (step.value().index != step.key())
            std::abort();
        if (immediate ? !step.value().startTime.isEmpty() || !step.value().endTime.isEmpty()
                      : step.value().stayTime != 0)
            std::abort();
        CheckPlanStay(step.value().stayTime);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    if (!document.isObject())
        return 0;
    DataFormatTrans reader;
    const std::unique_ptr<CircleDisplayConfig_t> config = reader.ParseCircleDisplayConfig(document.object());
    if (!config)
        std::abort();
    for (auto task = config->tasks.cbegin(); task != config->tasks.cend(); ++task) {
        if (task.key() != task.value().id)
            std::abort();
        CheckTask(task.value());
    }
    for (auto plan = config->plans.cbegin(); plan != config->plans.cend(); ++plan) {
        if (plan.key() != plan.value().id)
            std::abort();
        CheckPlan(plan.value());
    }
    return 0;
}
