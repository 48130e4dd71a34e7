#pragma once

// How long a transfer of an address the page chose may take. A server can answer slowly on
// purpose, so every transfer must keep up a least rate, and a picture (which the page waits for)
// must come whole within a deadline. Both fail the transfer with "timeout".
struct TransferLimits
{
    // Under this many bytes a second for stallMs, the transfer counts as stalled.
    static constexpr int kMinBytesPerSecond = 1024;
    static constexpr int kStallMs = 30000;

    // How long the transfer may stay under the least rate (also the most that connecting, TLS
    // included, may take). The rate is measured over whole seconds: a value under one second
    // counts as one.
    int stallMs = kStallMs;
    // The whole transfer, from connecting to its last byte; 0: no deadline.
    int overallMs = 0;

    static TransferLimits Stall(int ms)
    {
        TransferLimits limits;
        limits.stallMs = ms;
        return limits;
    }
};
