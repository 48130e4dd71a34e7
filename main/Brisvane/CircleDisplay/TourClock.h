#pragma once

#include <QTime>

#include <functional>

// The time of day a timed tour plan reads when it decides which window runs. The program reads the
// system clock; a test hands the tour a clock it sets itself.
using TourClock = std::function<QTime()>;

inline TourClock SystemTourClock()
{
    return [] { return QTime::currentTime(); };
}
