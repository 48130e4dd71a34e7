/*
 * Turns the raw path of a request into a file under the root folder and its content type. Resolve
 * splits the path, decodes and checks each segment, chooses between the named file and index.html,
 * and then compares real locations on disk. The text checks come before the file system is
 * touched, and the real-path check catches links that the text cannot show. Nothing is cached, so
 * changes in the folder show at the next call.
 */
#include "PageFiles.h"

#include <cstdlib>
#include <limits.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace devplatform {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool EndsWith(const std::string &text, const std::string &suffix)
{
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string RealPath(const std::string &path)
{
    char resolved[PATH_MAX];
    // realpath fails for a path that does not exist, so an empty result also means "no such file".
    if (!::realpath(path.c_str(), resolved))
        return std::string();
    return resolved;
}

} // namespace

PageFiles::PageFiles(std::string rootDir)
    : m_rootDir(std::move(rootDir))
{
}

bool PageFiles::PercentDecode(const std::string &text, std::string &decoded)
{
    decoded.clear();
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // Both digits must be there: at index 0, "%41" passes (2 < 3) and "%4" is refused (2 >=
        // 2).
        if (i + 2 >= text.size())
            return false;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        // For "%2F" this is 2 * 16 + 15 = 47, the "/" character.
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

PageFiles::Result PageFiles::Resolve(const std::string &rawPath) const
{
    Result result;
    if (rawPath.empty() || rawPath[0] != '/') {
        result.outcome = Outcome::Refused;
        return result;
    }

    // Split the encoded path first, so an encoded "/" can never open a new segment.
    std::vector<std::string> segments;
    std::size_t start = 1;
    // With "<=", a trailing slash yields one last empty segment: for "/basic/" start reaches 7,
    // the size, and the loop ends there.
    while (start <= rawPath.size()) {
        const std::size_t slash = rawPath.find('/', start);
        const std::size_t end = slash == std::string::npos ? rawPath.size() : slash;
        std::string decoded;
        if (!PercentDecode(rawPath.substr(start, end - start), decoded)) {
            result.outcome = Outcome::Refused;
            return result;
        }
        // Empty segments are dropped, so "//a.js" means the same as "/a.js".
        if (!decoded.empty()) {
            if (decoded == "." || decoded == ".." || decoded[0] == '.'
                || decoded.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
                result.outcome = Outcome::Refused;
                return result;
            }
            segments.push_back(decoded);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }

    // Only the last segment decides: "/v1.2/list" is a route, "/list/a.js" a file.
    const bool isRoute = segments.empty() || segments.back().find('.') == std::string::npos;
    std::string relative = "index.html";
    if (!isRoute) {
        relative.clear();
        for (const std::string &segment : segments) {
            if (!relative.empty())
                relative += '/';
            relative += segment;
        }
    }

    // The root is resolved as well; otherwise a link in its own path would make the prefix test
    // below fail for every file.
    const std::string root = RealPath(m_rootDir);
    if (root.empty())
        return result;
    const std::string file = RealPath(root + "/" + relative);
    if (file.empty())
        return result;
    // The slash belongs to the prefix, so with root "/srv/pages" a file in "/srv/pages-old" does
    // not match.
    if (file.compare(0, root.size() + 1, root + "/") != 0) {
        result.outcome = Outcome::Refused;
        return result;
    }
    struct stat info
    {
    };
    // A folder whose name contains a dot gets this far and stays NotFound.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return result;

    result.outcome = Outcome::Found;
    result.filePath = file;
    result.contentType = ContentTypeFor(file);
    return result;
}

std::string PageFiles::ContentTypeFor(const std::string &fileName)
{
    static const std::pair<const char *, const char *> kTypes[] = {
        { ".html", "text/html; charset=utf-8" },
        { ".js", "application/javascript; charset=utf-8" },
        { ".css", "text/css; charset=utf-8" },
        { ".json", "application/json; charset=utf-8" },
        { ".svg", "image/svg+xml" },
        { ".png", "image/png" },
        { ".ico", "image/x-icon" },
        { ".txt", "text/plain; charset=utf-8" },
        { ".pdf", "application/pdf" },
    };
    for (const auto &type : kTypes) {
        if (EndsWith(fileName, type.first))
            return type.second;
    }
    return "application/octet-stream";
}

} // namespace devplatform
