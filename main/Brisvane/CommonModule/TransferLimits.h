#pragma once

#include <QtGlobal>

// How long a transfer of an address a page or a server chose may take (CurlTransfer). A server can
// answer slowly on purpose, and a trickle just above a least rate would hold a transfer, and
// whatever waits behind it, for days: so every transfer must keep up a least rate, and over the
// whole transfer a least average rate once it has run for ten stall times; a picture (which the
// page waits for) must come whole within a deadline. Each fails the transfer with "timeout".
struct TransferLimits
{
    // Under this many bytes a second for stallMs, the transfer counts as stalled.
    static constexpr int kMinBytesPerSecond = 1024;
    static constexpr int kStallMs = 30000;
    // From kAverageAfterStalls stall times on (five minutes by default), the body must have come
    // at this rate on average since the transfer began: 16 KiB a second, a slow line's pace, takes
    // a 100 MB file in under two hours, while a trickle of a few KB a second fails.
    static constexpr qint64 kMinAverageBytesPerSecond = 16 * 1024;
    static constexpr int kAverageAfterStalls = 10;
    // What may come on the wire beside the body (chunk sizes, their extensions, trailers): this
    // many bytes, and a quarter of the body's, so that chunks of a few dozen bytes still pass.
    static constexpr qint64 kMaxFramingBytes = 256 * 1024;

    // How long the transfer may stay under the least rate (also the most that connecting, TLS
    // included, may take). The rate is measured over whole seconds: a value under one second
    // counts as one.
    int stallMs = kStallMs;
    // The whole transfer, from connecting to its last byte; 0: no deadline.
    int overallMs = 0;

    // When the least average rate starts to count.
    qint64 AverageAfterMs() const { return qint64(qMax(1, stallMs)) * kAverageAfterStalls; }

    static TransferLimits Stall(int ms)
    {
        TransferLimits limits;
        limits.stallMs = ms;
        return limits;
    }
};
