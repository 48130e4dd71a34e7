/*
 * Manages the C allocator blocks in which results are handed to callers.
 */
#include "BaseApp/OutBuffer.h"

#include <openssl/crypto.h>

#include <cstdlib>

namespace Tarvex {
namespace Halvik {

bool growOutBuffer(unsigned char **out, size_t size)
{
    if (!out || size == 0)
        return false;
    // realloc may move the block, so other copies of the old pointer become stale; bytes it adds
    // are not zeroed. On failure the old block stays valid.
    void *block = *out ? std::realloc(*out, size) : std::calloc(1, size);
    if (!block)
        return false;
    *out = static_cast<unsigned char *>(block);
    return true;
}

bool growOutBuffer(char **out, size_t size) { return growOutBuffer(reinterpret_cast<unsigned char **>(out), size); }

void wipeAndFree(void *block, size_t size)
{
    if (!block)
        return;
    OPENSSL_cleanse(block, size);
    std::free(block);
}

} // namespace Halvik
} // namespace Tarvex
