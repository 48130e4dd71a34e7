#pragma once

namespace Tarvex {
namespace Halvik {

// Period of the key-service cipher's key retries (15000 ms). Tests shorten it; not exported.
unsigned int ostrelRetryPeriodMs();
void setOstrelRetryPeriodMs(unsigned int periodMs);

} // namespace Halvik
} // namespace Tarvex
