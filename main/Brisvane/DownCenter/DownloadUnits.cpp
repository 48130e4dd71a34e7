/*
 * Formats byte counts and speeds as short texts. The unit is chosen from the unrounded count: 1536
 * bytes give "1.5KB", while 1048575 bytes are still below a mega and read "1024.0KB".
 */
#include "DownCenter/DownloadUnits.h"

namespace {
constexpr quint64 kKilo = 1024;
constexpr quint64 kMega = kKilo * 1024;
constexpr quint64 kGiga = kMega * 1024;
} // namespace

QString DownloadUnits::SizeText(quint64 bytes, int gigaDecimals)
{
    if (bytes < kKilo)
        return QString::number(bytes) + QStringLiteral("B");
    if (bytes < kMega)
        return QString::number(double(bytes) / kKilo, 'f', 1) + QStringLiteral("KB");
    if (bytes < kGiga)
        return QString::number(double(bytes) / kMega, 'f', 1) + QStringLiteral("MB");
    return QString::number(double(bytes) / kGiga, 'f', gigaDecimals) + QStringLiteral("GB");
}

QString DownloadUnits::SpeedText(qint64 bytesPerSecond)
{
    // The limit is cast to signed; compared as unsigned, a negative speed would turn into a huge
    // one. So -5 gives "-5B/s".
    if (bytesPerSecond < qint64(kKilo))
        return QString::number(bytesPerSecond) + QStringLiteral("B/s");
    const double delta = double(bytesPerSecond);
    if (bytesPerSecond < qint64(kMega))
        return QString::number(delta / kKilo, 'f', 1) + QStringLiteral("KB/s");
    if (bytesPerSecond < qint64(kGiga))
        return QString::number(delta / kMega, 'f', 1) + QStringLiteral("MB/s");
    return QString::number(delta / kGiga, 'f', 1) + QStringLiteral("GB/s");
}
