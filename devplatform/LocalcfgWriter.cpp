/*
 * Builds the client's INI settings from a base URL plus a host and port, puts the file in place by
 * rename, and recognises such a file later. Write takes its bytes from Render; IsGenerated looks
 * for the group and key that Render puts first, so both sides depend on the same two marker
 * constants. IsGenerated parses the file line by line instead of comparing it with Render's text,
 * so a file whose other settings have changed still counts as generated.
 */
#include "LocalcfgWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace devplatform {

const char *const LocalcfgWriter::kMarkerGroup = "DevPlatform";
const char *const LocalcfgWriter::kMarkerKey = "Generated";

namespace {

// Values are quoted: the INI reader would otherwise take a "," as a list separator and a ";"
// as the start of a comment.
std::string Quoted(const std::string &value)
{
    std::string text = "\"";
    for (char c : value) {
        // Escaping keeps a quote inside the value from ending it early: a"b is written as "a\"b".
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + "\"";
}

std::string Trimmed(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Blank text has no last character to find either, so it is answered before the length is
    // worked out.
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

LocalcfgWriter::LocalcfgWriter(std::string baseUrl, std::string host, int port)
    : m_baseUrl(std::move(baseUrl))
    , m_host(std::move(host))
    , m_port(port)
{
}

std::string LocalcfgWriter::Render() const
{
    std::ostringstream out;
    out << "; Written by devplatform: every platform address points at " << m_baseUrl << ".\n"
        << "; scripts/run rewrites this file while the " << kMarkerGroup << " group is present;\n"
        << "; remove that group to keep your own settings.\n"
        << "[" << kMarkerGroup << "]\n"
        << kMarkerKey << "=true\n"
        << "\n[URL]\n"
        << "VersionUrl=" << Quoted(m_baseUrl + "/gateway//membership/appVersion/getVersion/100199") << "\n"
        << "LoginUrl=" << Quoted(m_baseUrl + "/#/login?isFromC=1") << "\n"
        << "ZylDevListUrl=" << Quoted(m_baseUrl + "/gateway/device/ombrik/deviceList") << "\n"
        << "WebDlgUrl=" << Quoted(m_baseUrl + "/#/noPage") << "\n"
        << "PlatformUrl=" << Quoted(m_baseUrl) << "\n"
        << "AlarmUrl=" << Quoted(m_baseUrl + "/alarm/#/client/businessAlarmDialog")
        << "\n"
        // The demo speaks English: the client loads its English texts from Language/Language_en.
        << "\n[Type]\n"
        << "Language=en\n"
        // The client keeps its log, its debug lines with it, in log/ beside it: the terminal that
        // started the demo stays readable.
        << "\n[Flag]\n"
        << "LogFlag=true\n"
        << "\n[HeartBeatUrl]\n"
        << "Url=" << Quoted(m_baseUrl + "/heartbeat/upload") << "\n"
        << "\n[ZylOpen]\n"
        << "Host=" << Quoted(m_host) << "\n"
        << "Port=" << m_port << "\n";
    return out.str();
}

bool LocalcfgWriter::Write(const std::string &filePath, std::string *error) const
{
    // The temporary file sits in the target's folder because rename cannot move a file across file
    // systems.
    const std::string temporary = filePath + ".devplatform-tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << Render();
        // Closing flushes what is still buffered, so the one check after it covers a failed open,
        // write or flush. Checked before the close, a disk that fills up at the flush would go
        // unnoticed and a cut-off file would replace the good one.
        file.close();
        if (!file) {
            if (error)
                *error = "cannot write " + temporary;
            ::unlink(temporary.c_str());
            return false;
        }
    }
    // Until this succeeds the old target is untouched. The message is put together before the
    // unlink, which could change errno.
    if (std::rename(temporary.c_str(), filePath.c_str()) != 0) {
        if (error)
            *error = "cannot replace " + filePath + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool LocalcfgWriter::IsGenerated(const std::string &filePath)
{
    std::ifstream file(filePath, std::ios::binary);
    if (!file)
        return false;
    const std::string markerGroup = std::string("[") + kMarkerGroup + "]";
    std::string group;
    std::string line;
    while (std::getline(file, line)) {
        // Trimming also drops the "\r" that getline leaves on lines with Windows endings.
        line = Trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            group = line;
            continue;
        }
        // Keys before the first group header are skipped too, since the group is still empty
        // there.
        if (group != markerGroup)
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || Trimmed(line.substr(0, equals)) != kMarkerKey)
            continue;
        std::string value = Trimmed(line.substr(equals + 1));
        // The length test is for a lone quote, which is both the first and the last character.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The first marker key in the group decides, and the comparison is exact: "True" or "1"
        // does not count.
        return value == "true";
    }
    return false;
}

} // namespace devplatform
