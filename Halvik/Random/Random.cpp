/*
 * Fills a buffer from the kernel's random source, retrying calls interrupted by signals.
 */
#include "Random/Random.h"
#include "BaseApp/HalvikLog.h"

#include <cerrno>
#include <sys/random.h>

using namespace Tarvex::Halvik;

extern "C" int Halvik_Rand(unsigned char *buf, unsigned int len)
{
    if (!buf)
        return -1;
    unsigned int filled = 0;
    while (filled < len) {
        // May deliver fewer bytes than asked: after 256 of 300, the next pass requests 44.
        const ssize_t got = getrandom(buf + filled, len - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            HALVIK_LOG(kLogSevere, "rand failed, error:%u!\n", static_cast<unsigned int>(errno));
            return -1;
        }
        filled += static_cast<unsigned int>(got);
    }
    return 0;
}
