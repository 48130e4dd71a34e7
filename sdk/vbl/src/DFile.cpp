/*
 * Replaces a file by writing a ".part" neighbour and renaming it over the target, so a failed
 * write leaves the old content in place.
 */
#include "vbl/DFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vbl {

bool DFile::WriteReplacing(const std::string &path, const std::string &text, std::string *error)
{
    const std::filesystem::path target(path);
    // Missing folders show up below, when the temporary file cannot be written.
    std::error_code ignored;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ignored);
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        // Flushing brings out errors that buffered output would hide until the close.
        if (!file.flush()) {
            if (error)
                *error = "cannot write " + temporary;
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        if (error)
            *error = "cannot rename " + temporary + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace vbl
