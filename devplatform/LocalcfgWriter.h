#pragma once

#include <string>

namespace devplatform {

// Writes the client's deployment settings ("Localcfg.ini") so that every platform address
// points at a devplatform server: the version, login, device-list, web-dialog, platform and
// alarm URLs, the heartbeat upload and the consumer-cloud open-API address, and the demo's
// English language. The file carries the key DevPlatform/Generated=true, which survives the
// client's own rewrite of the file, so scripts can tell a generated file from one the user wrote.
class LocalcfgWriter
{
public:
    // 'baseUrl' is the platform's origin without a trailing slash ("http://127.0.0.1:18080", or the
    // https server's); 'host' and 'port' are the plain server's, where the consumer-cloud open API is.
    LocalcfgWriter(std::string baseUrl, std::string host, int port);

    std::string Render() const;
    // Writes through a temporary file beside the target and renames it over the target.
    bool Write(const std::string &filePath, std::string *error = nullptr) const;

    // True when the file exists and carries the generated mark.
    static bool IsGenerated(const std::string &filePath);

    static const char *const kMarkerGroup; // "DevPlatform"
    static const char *const kMarkerKey; // "Generated"

private:
    std::string m_baseUrl;
    std::string m_host;
    int m_port = 0;
};

} // namespace devplatform
