#pragma once

#include <cstddef>

namespace vbl {

class DStr
{
public:
    // Copies the zero-terminated src into dest, which holds destSize bytes, and always terminates
    // it (when destSize is not 0). A text that does not fit is cut before the first UTF-8
    // character that would not fit whole, so no character is left half copied. A null src copies
    // an empty text. Returns dest.
    static char *strcpy_x(char *dest, std::size_t destSize, const char *src);
};

} // namespace vbl
