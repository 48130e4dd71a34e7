#include "VideoWnd/Dialog/CarRecord.h"

#include <QCoreApplication>

#include <QDateTime>
#include <QJsonValue>

#include <cmath>

namespace {

// Far beyond any real stay, and small enough that sums and differences of two such times stay
// inside qint64.
constexpr double kTimeLimitMs = 8.64e15;

// Milliseconds since the epoch from a number or from numeric text; anything else reads 0.
qint64 TimeOf(const QJsonValue &value)
{
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        const qint64 parsed = value.toString().toLongLong(&ok);
        number = ok ? double(parsed) : 0;
    }
    if (!std::isfinite(number))
        return 0;
    return qint64(qBound(-kTimeLimitMs, number, kTimeLimitMs));
}

QString TimeText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

void CarRecord::ParseJson(const QJsonObject &params)
{
    plateNumber = params.value(QLatin1String("plateNumber")).toString();
    storeName = params.value(QLatin1String("storeName")).toString();
    channelName = params.value(QLatin1String("channelName")).toString();
    stationNumber = params.value(QLatin1String("stationNumber")).toString();
    deviceId = params.value(QLatin1String("deviceId")).toString();
    channelId = params.value(QLatin1String("channelId")).toString().toInt(nullptr, 10);
    inTime = TimeOf(params.value(QLatin1String("inTime")));
    outTime = TimeOf(params.value(QLatin1String("outTime")));
    inText = TimeText(inTime);
    // The record keeps the platform's words; the table shows them in the user's language.
    status = QString::fromUtf8(
        IsInProgress() ? QT_TRANSLATE_NOOP("CarRecord", "进行中") : QT_TRANSLATE_NOOP("CarRecord", "已完成"));
    outText = IsInProgress() ? QStringLiteral("- -") : TimeText(outTime);
}
