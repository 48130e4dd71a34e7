#pragma once

// Where genrandom takes its bytes from. Only tests replace the source (to replay the nonces of
// published sample signatures); the library never does.

namespace Tarvex {
namespace Halvik {

using RandomSourceFunction = int (*)(unsigned char *buf, int len);

// Replaces the source of genrandom; null restores the system source. Not exported.
void setRandomSource(RandomSourceFunction source);

} // namespace Halvik
} // namespace Tarvex
