#include "vbl/DStr.h"

#include <cstring>

namespace vbl {

char *DStr::strcpy_x(char *dest, std::size_t destSize, const char *src)
{
    if (!dest || destSize == 0)
        return dest;
    if (!src) {
        dest[0] = '\0';
        return dest;
    }
    const std::size_t length = std::strlen(src);
    std::size_t count = length < destSize - 1 ? length : destSize - 1;
    if (count < length) {
        // src[count] is the first byte left out: when it continues a character, that character
        // started inside the copy and goes too. A UTF-8 character has at most three continuation
        // bytes; a longer run is not UTF-8 and is cut where it is.
        std::size_t back = count;
        for (int steps = 0; back > 0 && steps < 4 && (static_cast<unsigned char>(src[back]) & 0xC0) == 0x80; ++steps)
            --back;
        if (back < count && (static_cast<unsigned char>(src[back]) & 0xC0) == 0xC0)
            count = back;
    }
    std::memcpy(dest, src, count);
    dest[count] = '\0';
    return dest;
}

} // namespace vbl
