#pragma once

#include <QString>

// Sizes and speeds as the download pages show them, in 1024-based units: "B", then "KB" and "MB"
// with one decimal, "GB" with three (two where a page says so); speeds the same with "/s" and one
// decimal throughout.
class DownloadUnits
{
public:
    static QString SizeText(quint64 bytes, int gigaDecimals = 3);
    // A negative count (a counter that went back) reads as its number of bytes.
    static QString SpeedText(qint64 bytesPerSecond);
};
