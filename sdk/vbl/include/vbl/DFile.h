#pragma once

#include <string>

namespace vbl {

class DFile
{
public:
    // Writes the text to a file beside the path and renames it over the path, so that a reader
    // never sees half a file and a failed write leaves the old one; makes the path's folder when
    // it is missing. False, and the reason, when it cannot.
    static bool WriteReplacing(const std::string &path, const std::string &text, std::string *error = nullptr);
};

} // namespace vbl
