#pragma once

#include <QtGlobal>

#include <algorithm>

// How long the tour keeps a channel in its window and a task in an immediate plan. The page sends
// stays as any integer; the configuration reader keeps at most a year, and the tour computes their
// milliseconds in 64 bits (a year of milliseconds is far beyond an int) from whatever record it is
// handed, clamping again.
namespace TourStay {

constexpr int kMaxSeconds = 365 * 24 * 3600; // a channel's stay, in seconds
constexpr int kMaxMinutes = 365 * 24 * 60; // a task's stay in an immediate plan, in minutes
// A channel is pre-opened this long before its switch.
constexpr int kPrepareLeadSeconds = 20;

// A channel's stay: at least a second (a stay of 0 would restart the switch timers without pause).
constexpr qint64 ChannelMs(int seconds) { return qint64(std::clamp(seconds, 1, kMaxSeconds)) * 1000; }

// When the next channel is pre-opened after a switch: the lead before the stay's end, at once for a
// stay shorter than the lead.
constexpr qint64 PrepareDelayMs(qint64 stayMs) { return std::max<qint64>(stayMs - kPrepareLeadSeconds * 1000, 0); }

// A task's stay in an immediate plan: at least a minute.
constexpr qint64 PlanStepMs(int minutes) { return qint64(std::clamp(minutes, 1, kMaxMinutes)) * 60000; }

} // namespace TourStay
