/*
 * Supplies random bytes through genrandom, from Halvik_Rand unless a replacement source is held in
 * the shared atomic pointer.
 */
#include "GMCrypto/RandomSource.h"
#include "GMCrypto/Sm3.h"
#include "Random/Random.h"

#include <atomic>

namespace Tarvex {
namespace Halvik {

namespace {
std::atomic<RandomSourceFunction> g_source { nullptr };
}

void setRandomSource(RandomSourceFunction source) { g_source = source; }

} // namespace Halvik
} // namespace Tarvex

extern "C" int genrandom(unsigned char *buf, int len)
{
    if (!buf || len < 0)
        return -1;
    // Loaded once, so a concurrent swap cannot null it before the call.
    if (Tarvex::Halvik::RandomSourceFunction source = Tarvex::Halvik::g_source.load())
        return source(buf, len);
    return Halvik_Rand(buf, static_cast<unsigned int>(len));
}
