#pragma once

// The version query's time-out, the length of one second of a token's lifetime and the wait
// before the next token request when a reply gives no usable lifetime, how long a transfer of the
// page's exports and downloads may stay under its least rate (and a picture may take) before it
// fails with "timeout", and how often the download centre looks for stalled recording downloads.
struct NetworkTiming
{
    int versionTimeoutMs = 10000;
    int tokenMsPerSecond = 1000;
    int tokenFallbackSeconds = 600;
    int exportStallMs = 30000;
    int downloadWatchdogMs = 15000;
};
