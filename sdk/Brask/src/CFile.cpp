/*
 * Deletes a folder tree, with or without its top folder, and takes file system errors as error
 * codes.
 */
#include "Brask/CFile.h"

#include <filesystem>
#include <system_error>

namespace Tarvex {
namespace Brask {

bool CFile::removeDirectoryRecursively(const char *path, bool keepTop)
{
    if (!path || !*path)
        return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path top(path);
    // symlink_status does not follow links, so a link to a folder is refused here, as is a missing
    // path.
    if (!fs::is_directory(fs::symlink_status(top, ec)))
        return false;
    if (!keepTop)
        return fs::remove_all(top, ec) != static_cast<std::uintmax_t>(-1) && !ec;
    for (fs::directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        fs::remove_all(it->path(), ec);
        if (ec)
            return false;
    }
    return !ec;
}

} // namespace Brask
} // namespace Tarvex
