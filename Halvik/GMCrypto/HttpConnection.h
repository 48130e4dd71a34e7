#pragma once

#include <string>

namespace Tarvex {
namespace Halvik {

// Minimal HTTP/1.1 GET over a TCP connection to a dotted IPv4 address, as the key service speaks it.
class HttpConnection
{
public:
    static constexpr size_t kMaxStatusLine = 2047;
    static constexpr size_t kMaxBody = 1 << 20;

    HttpConnection() = default;
    ~HttpConnection();
    HttpConnection(const HttpConnection &) = delete;
    HttpConnection &operator=(const HttpConnection &) = delete;

    // Connects with send and receive time-outs and adds the "Host" header: 0, 4865 or 4867.
    int open(const std::string &address, int port, int timeoutSeconds);
    void addHeader(const std::string &name, const std::string &value);
    // Sends the GET (unless sent already) and reads the reply: 0, 773, 775, 4868 or 4870.
    int request(const std::string &path, const std::string &query);
    void close();

    int status() const { return m_status; }
    const std::string &body() const { return m_body; }
    // The whole "Date" header line, empty when there was none.
    const std::string &dateLine() const { return m_dateLine; }

private:
    int readLine(std::string &line, size_t limit);
    int readReply();

    int m_fd = -1;
    bool m_sent = false;
    std::string m_headers;
    int m_status = 0;
    std::string m_dateLine;
    std::string m_body;
};

} // namespace Halvik
} // namespace Tarvex
