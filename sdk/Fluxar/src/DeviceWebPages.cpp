/*
 * Serves an HTML page of settings for each opened device from its own local HTTP server. Open
 * creates a Server, which binds a port and then listens on its own thread, and keeps it in a map
 * by device ID until Close or CloseAll takes it out. Each request builds the page anew from
 * DeviceSettings, so a reload shows the current values. The mutex guards the map, while servers
 * taken out of it are ended after it is released.
 */
#include "DeviceWebPages.h"

#include "DeviceSettings.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace Fluxar {

namespace {

// Replaces the characters that HTML would read as markup, so that a<b becomes a&lt;b. Single
// quotes stay as they are, so the result fits text and double-quoted attributes.
std::string Escaped(const std::string &text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string Row(const std::string &name, const std::string &value)
{
    return "<tr><th>" + Escaped(name) + "</th><td>" + Escaped(value) + "</td></tr>\n";
}

const char *OnOff(bool on) { return on ? "on" : "off"; }

} // namespace

// Owns one listener and its thread. The constructor returns with a usable port or with Port() at
// -1, in which case no thread was started.
class DeviceWebPages::Server
{
public:
    explicit Server(const std::string &deviceId)
    {
        // The ID is captured by value because the handler runs on the server's threads, long after
        // the constructor's argument may be gone.
        m_server.Get("/", [deviceId](const httplib::Request &, httplib::Response &response) {
            response.set_content(PageHtml(deviceId), "text/html; charset=utf-8");
        });
        // Binding apart from listening makes the port, chosen by the system, known before the
        // thread starts.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            return;
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Until the loop runs, a stop request would be lost and the thread never end.
        for (int i = 0; i < 5000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server()
    {
        // The listening loop has to be told to stop first, or the join would wait forever. After a
        // failed bind there is no thread to join.
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    int Port() const { return m_port > 0 ? m_port : -1; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
};

DeviceWebPages &DeviceWebPages::Instance()
{
    // Never deleted, so it stays usable during static destruction; the servers end through Close
    // and CloseAll.
    static DeviceWebPages *pages = new DeviceWebPages;
    return *pages;
}

int DeviceWebPages::Open(const std::string &deviceId)
{
    // Held while the server starts, so two calls for one device cannot create two servers. Other
    // devices wait meanwhile.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_servers.find(deviceId);
    if (it != m_servers.end())
        return it->second->Port();
    auto server = std::make_shared<Server>(deviceId);
    // A server that could not bind is not stored, so a later call tries again.
    if (server->Port() < 0)
        return -1;
    m_servers[deviceId] = server;
    return server->Port();
}

int DeviceWebPages::Port(const std::string &deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_servers.find(deviceId);
    return it == m_servers.end() ? -1 : it->second->Port();
}

void DeviceWebPages::Close(const std::string &deviceId)
{
    std::shared_ptr<Server> server;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_servers.find(deviceId);
        if (it == m_servers.end())
            return;
        server = it->second;
        m_servers.erase(it);
    }
    server.reset(); // outside the lock: it waits for the server thread
}

void DeviceWebPages::CloseAll()
{
    // Declared outside the locked block: the servers are ended and their threads joined when the
    // function returns, with the mutex already free.
    std::map<std::string, std::shared_ptr<Server>> servers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        servers.swap(m_servers);
    }
}

std::string DeviceWebPages::PageHtml(const std::string &deviceId)
{
    // Works on one copy of the settings, so the rows of a page belong together.
    const sim::DeviceSettings s = DeviceSettings::Instance().Read(deviceId);
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + Escaped(deviceId)
        + " - device settings</title>\n<style>body{font-family:sans-serif;margin:24px;color:#222}"
          "table{border-collapse:collapse;margin-bottom:18px}th,td{text-align:left;padding:4px 14px 4px 0}"
          "th{font-weight:normal;color:#666}h2{font-size:15px;margin:18px 0 6px}</style></head>\n<body>\n<h1>Device "
        + Escaped(deviceId) + "</h1>\n<h2>Time (NTP)</h2>\n<table id=\"ntp\">\n" + Row("NTP", OnOff(s.ntpEnable))
        + Row("Server", s.ntpAddress.empty() ? std::string("(none)") : s.ntpAddress)
        + Row("Port", std::to_string(s.ntpPort)) + Row("Update period", std::to_string(s.ntpUpdatePeriod) + " min")
        + Row("Tolerance", std::to_string(s.ntpTolerance) + " s")
        + "</table>\n<h2>Time of the cameras</h2>\n<table id=\"timesync\">\n"
        + Row("Synchronise", OnOff(s.timeSyncEnable))
        + Row("Update period", std::to_string(s.timeSyncUpdatePeriod) + " min")
        + "</table>\n<h2>Video encoding (main stream)</h2>\n<table id=\"encode\">\n"
        + Row("Compression", std::to_string(s.compression)) + Row("Bit rate", std::to_string(s.bitRate) + " kbit/s")
        + "</table>\n</body></html>\n";
}

} // namespace Fluxar
