#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Fluxar {

// The web pages of the simulated devices, as their web tunnels reach them: one small HTTP
// server per device on 127.0.0.1, listing the device's time, time-sync and encode settings.
// Thread-safe.
class DeviceWebPages
{
public:
    static DeviceWebPages &Instance();

    // Serves the device's page (again) and returns its local port; -1 when nothing can listen.
    int Open(const std::string &deviceId);
    // The port serving the device's page, -1 when none.
    int Port(const std::string &deviceId);
    // Stops serving the device's page (returns after its server has ended).
    void Close(const std::string &deviceId);
    void CloseAll();

    // The page itself: the device's settings as HTML.
    static std::string PageHtml(const std::string &deviceId);

private:
    DeviceWebPages() = default;
    class Server;
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Server>> m_servers;
};

} // namespace Fluxar
