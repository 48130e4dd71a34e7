/*
 * Turns the page's JSON settings into tour records in one pass, keeping no state between calls.
 * ParseCircleDisplayConfig walks the two arrays of the params and hands each element to ParseTask
 * or ParsePlan, which draw each field through the small readers above them. Bad input does not
 * stop the pass: a reader answers with 0 or an empty text, and a channel whose window does not
 * exist is dropped with a warning. Tasks and plans are stored by id, and a plan's link to its
 * tasks stays a bare id that is not checked here.
 */
#include "DataFormatTrans.h"

#include "CommonModule/TourStay.h"
#include "vbl/DPrintLog.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The page is loose with types; a value of the wrong JSON type reads as 0 or "", never as a guess.

int ReadInt(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // A fraction is refused, not rounded: 2.5 reads as 0. The range test must come before the
    // cast, since casting a double that int cannot hold is undefined.
    if (number != std::trunc(number) || number < INT_MIN || number > INT_MAX)
        return 0;
    return static_cast<int>(number);
}

// A stay: none below 0 and none beyond 'most' (a year); the tour multiplies it into milliseconds.
int ReadStay(const QJsonObject &object, int most) { return std::clamp(ReadInt(object, "stayTime"), 0, most); }

// The page counts windows, channels, streams and steps from 1.
int ReadOneBased(const QJsonObject &object, const char *key)
{
    // 1 becomes 0, and a missing key (read as 0) becomes -1, which callers can tell from a real
    // first item. The subtraction is done in 64 bits because INT_MIN - 1 overflows an int.
    return static_cast<int>(std::max<qint64>(static_cast<qint64>(ReadInt(object, key)) - 1, INT_MIN));
}

QString ReadText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

bool IsDigits(const QString &text)
{
    // Only ASCII digits pass, so signs, spaces and other scripts' digits fail, and so does an
    // empty text.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// Times come as a JSON number or as a string of digits.
qint64 ReadTime(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isDouble()) {
        const double number = std::trunc(value.toDouble());
        // 2^63 as a double; anything at or beyond it has no qint64.
        constexpr double limit = 9223372036854775808.0;
        // Both ends are exclusive, so the cast stays in range; a fraction has already been cut
        // off, 1.9 giving 1.
        return number > -limit && number < limit ? static_cast<qint64>(number) : 0;
    }
    if (value.isString()) {
        const QString text = value.toString();
        bool ok = false;
        // When the text is not all digits, toLongLong is not called and ok stays false; too many
        // digits leave it false as well. Both read as 0.
        const qint64 number = IsDigits(text) ? text.toLongLong(&ok, 10) : 0;
        return ok ? number : 0;
    }
    return 0;
}

// "channelId" is a decimal number sent as text.
int ReadDecimalText(const QJsonObject &object, const char *key)
{
    const QString text = ReadText(object, key);
    // The sign is set aside for the digit check only: "-12" gives -12, while a lone "-" or "+5"
    // gives 0.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (!IsDigits(negative ? text.mid(1) : text))
        return 0;
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok ? number : 0;
}

CircleDisplayTaskInfo_t ParseTask(const QJsonObject &object)
{
    CircleDisplayTaskInfo_t task;
    // This count bounds the loop below and the window check for channels: 100 becomes 64, and a
    // negative or missing one becomes 0, which drops every channel.
    task.windowCount = std::clamp(ReadInt(object, "windowsum"), 0, DataFormatTrans::MaxWindows);
    task.id = ReadText(object, "id");
    task.name = ReadText(object, "name");
    task.updateTime = ReadTime(object, "updateTime");
    task.createTime = ReadTime(object, "createTime");
    // Each window gets its empty list first, so one without channels still has an entry.
    for (int window = 0; window < task.windowCount; ++window)
        task.windows.insert(window, {});

    const QJsonArray details = object.value(QLatin1String("videoRoundTaskDetails")).toArray();
    for (const QJsonValue &element : details) {
        const QJsonObject detail = element.toObject();
        // Zero-based from here on; a missing "windowSort" gives -1 and fails the check below.
        const int window = ReadOneBased(detail, "windowSort");
        // A channel for a window the task does not have would open a pane that does not exist.
        if (window < 0 || window >= task.windowCount) {
            VBL_WARNING("tour task [%s]: channel for window %d dropped, the task has %d windows",
                task.id.toUtf8().constData(), window + 1, task.windowCount);
            continue;
        }
        CircleDisplayChannel_t entry;
        entry.sort = ReadOneBased(detail, "videoSort");
        entry.stayTime = ReadStay(detail, TourStay::kMaxSeconds);
        entry.channel.window = window;
        entry.channel.channelId = ReadDecimalText(detail, "channelId");
        entry.channel.streamType = ReadOneBased(detail, "streamType");
        entry.channel.deviceId = ReadText(detail, "deviceId");
        entry.channel.accessSource = ReadInt(detail, "accessSource");
        entry.channel.channelName = ReadText(detail, "channelName");
        task.windows[window].append(entry);
    }

    // Channels with equal sort values keep the order in which the page sent them.
    for (auto &channels : task.windows)
        std::stable_sort(channels.begin(), channels.end(),
            [](const CircleDisplayChannel_t &a, const CircleDisplayChannel_t &b) { return a.sort < b.sort; });
    return task;
}

CircleDisplayPlanInfo_t ParsePlan(const QJsonObject &object)
{
    CircleDisplayPlanInfo_t plan;
    plan.name = ReadText(object, "name");
    // Any whole number but 0 that fits an int means immediate; a missing type means timing.
    const bool immediate = ReadInt(object, "type") != 0;
    plan.kind = QLatin1String(immediate ? CircleDisplayPlanInfo_t::ImmediatePlan : CircleDisplayPlanInfo_t::TimingPlan);
    // The id comes as a number but is kept as text; a missing or mistyped one becomes "0".
    plan.id = QString::number(ReadInt(object, "id"));
    plan.remaining = ReadInt(object, "isRemaining");
    plan.updateTime = ReadTime(object, "updateTime");
    plan.createTime = ReadTime(object, "createTime");
    plan.taskId = ReadText(object, "taskId");

    const QJsonArray details = object.value(QLatin1String("videoRoundPlanDetails")).toArray();
    for (const QJsonValue &element : details) {
        const QJsonObject detail = element.toObject();
        CirclePlanStep_t step;
        step.index = ReadOneBased(detail, "sort");
        step.taskId = ReadText(detail, "taskId");
        // An immediate plan's steps last a number of minutes, a timing plan's run between two
        // clock texts; the fields of the other kind are not read.
        if (immediate) {
            step.stayTime = ReadStay(detail, TourStay::kMaxMinutes);
        } else {
            step.startTime = ReadText(detail, "startTimeStr");
            step.endTime = ReadText(detail, "endTimeStr");
        }
        plan.steps.insert(step.index, step);
    }
    return plan;
}

} // namespace

DataFormatTrans::DataFormatTrans()
    : QObject(nullptr)
{
}

DataFormatTrans::~DataFormatTrans() = default;

// The result is never null and belongs to the caller. A key that is missing or no array yields an
// empty array, so its loop does not run.
std::unique_ptr<CircleDisplayConfig_t> DataFormatTrans::ParseCircleDisplayConfig(const QJsonObject &params)
{
    auto config = std::make_unique<CircleDisplayConfig_t>();

    const QJsonArray tasks = params.value(QLatin1String("CircleDisplayTask")).toArray();
    for (const QJsonValue &element : tasks) {
        CircleDisplayTaskInfo_t task = ParseTask(element.toObject());
        config->tasks.insert(task.id, task);
    }

    const QJsonArray plans = params.value(QLatin1String("CircleDisplayPlan")).toArray();
    for (const QJsonValue &element : plans) {
        CircleDisplayPlanInfo_t plan = ParsePlan(element.toObject());
        config->plans.insert(plan.id, plan);
    }
    return config;
}
