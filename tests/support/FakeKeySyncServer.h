#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The key-sync server over TCP on a loopback address of the test's own: the JSON requests, the
// session cipher (SM4 output feedback under the client's session random) and Base64 lines, and
// the server half of the two-party key (SM2_GenKeyComponent2, SM2_KeyComponent2Sign of the
// library). It signs the server check with its own verification key (verifyKeyHex(), for the
// client's settings) and verifies the client's check signature against the joint key.
//
//     FakeKeySyncServer sync("127.0.41.1");
//     sync.failNext("syncSign.sign", -2004);
//     ... client work ...
//     EXPECT_EQ(sync.requestCount("syncSign.getPubKey"), 1);
class FakeKeySyncServer
{
public:
    explicit FakeKeySyncServer(const std::string &address, int port = 8089);
    ~FakeKeySyncServer();
    FakeKeySyncServer(const FakeKeySyncServer &) = delete;
    FakeKeySyncServer &operator=(const FakeKeySyncServer &) = delete;

    // X field then Y field of the verification key, 256 upper-case hexadecimal digits.
    std::string verifyKeyHex() const { return m_verifyKeyHex; }

    // The next `times` requests of this method get "errorCode" code instead of their answer.
    void failNext(const std::string &method, int code, int times = 1);
    // The next request of this method gets this text as its reply (session-encrypted when the
    // session has begun, with the usual terminator), however malformed.
    void replyNext(const std::string &method, const std::string &text);
    // The next request of this method is not answered: the connection is closed.
    void dropNext(const std::string &method);
    // Every reply is preceded by a plain "serverNotify" message.
    void setServerNotifyFirst(bool on);

    // "method/name" of every request received, in order.
    std::vector<std::string> requests() const;
    int requestCount(const std::string &method) const;
    int connectionCount() const;
    // Whether the last client check signature verified against the device's joint key.
    bool lastClientCheckValid() const;
    // Devices whose key pairs the server holds.
    size_t deviceCount() const;
    // Request texts as received on the wire (plain JSON or Base64 lines).
    std::string wireText() const;
    void clearRequests();

private:
    struct Connection;
    struct Device
    {
        std::vector<unsigned char> d2; // EccPrivateKeyBlob
        std::vector<unsigned char> joint; // EccPublicKeyBlob
    };

    void run();
    void serve(int fd);
    std::string handle(Connection &conn, const std::string &plain, bool &terminator, bool &drop);

    std::string m_verifyKeyHex;
    std::vector<unsigned char> m_verifyPrivate;
    int m_listen = -1;
    int m_wake[2] = { -1, -1 };
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::map<std::string, std::pair<int, int>> m_failures; // method -> (code, times)
    std::map<std::string, int> m_drops;
    std::map<std::string, std::string> m_rawReplies;
    bool m_notifyFirst = false;
    std::vector<std::string> m_requests;
    std::string m_wire;
    int m_connections = 0;
    bool m_lastCheckValid = false;
    std::map<std::string, Device> m_devices;
};
