#pragma once

#include <string>

namespace devplatform {

// Maps a request path onto the page folder. Only regular files inside the folder are served:
// a path with "..", "." or hidden segments, a backslash, a NUL, a percent-encoded separator or a
// broken escape is refused, and a file whose real location (links resolved) lies outside the
// folder is refused too. A path whose last segment has no extension ("/", "/client/firstPagePc",
// "/basic/") is a route of the single-page application and gets "index.html".
class PageFiles
{
public:
    enum class Outcome
    {
        Found,
        NotFound,
        Refused
    };

    struct Result
    {
        Outcome outcome = Outcome::NotFound;
        std::string filePath; // Found only
        std::string contentType; // Found only
    };

    explicit PageFiles(std::string rootDir);

    const std::string &RootDir() const { return m_rootDir; }

    // 'rawPath' is the path as sent on the request line (still percent-encoded, no query).
    Result Resolve(const std::string &rawPath) const;

    static std::string ContentTypeFor(const std::string &fileName);
    // Strict percent-decoding: false for a '%' not followed by two hex digits.
    static bool PercentDecode(const std::string &text, std::string &decoded);

private:
    std::string m_rootDir;
};

} // namespace devplatform
