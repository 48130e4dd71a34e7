#pragma once

#include "DevPlatformRecords.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace devplatform {

// A local stand-in of the cloud platform: its pages (login, main page, web-dialog page) and the
// gateway services the client calls, on 127.0.0.1 over plain HTTP (and HTTPS too when given a
// certificate), served from a thread pool of its own so it answers whatever the caller's thread is
// doing.
//
//     devplatform::DevPlatform platform;
//     platform.Start(0);                                   // 0: a free port
//     platform.WriteLocalcfg(dir + "/Localcfg.ini");      // every URL points here
//     platform.PushReply("/gateway/device/ombrik/getTokenAndExpire", {200, R"({"data":{}})"});
//     ... run the client ...
//     QTRY_VERIFY(platform.CountRequests("/heartbeat/upload") >= 1);
//     platform.RequestsTo("/heartbeat/upload").at(0).Header("Authorization");
//
// Every request is recorded, also page loads and refused ones (the latest kMaxRecordedRequests). Answers come, first
// match wins, from: a reply queued with PushReply (used once), a reply set with SetReply, the built-in service of the
// path, the page folder.
class DevPlatform
{
public:
    struct Options
    {
        std::string pagesDir; // empty: the pages of the source tree
        // A new connection's TLS handshake and first request header, and a later request's header from its first
        // byte, must arrive within this time.
        int headerTimeoutMs = 5000;
        // PTZ presets ("presets.json") and the shop's messages ("alarms.json") are kept here; empty: in memory only
        std::string dataDir;
        // The demo video folder: its clips are served under /devplatform/clips/ and its recordings listed at
        // /devplatform/recordings; empty: none.
        std::string mediaDir;
        std::string programDir; // the client's folder: its device map is shown at /sim/decoders
        // With both, the object storage (and every other path) is served over https too, on a port of its own, and
        // the storage policy names that https address: the client posts recordings to verified hosts only. PEM
        // files; the certificate must be valid for 127.0.0.1.
        std::string tlsCertificateFile;
        std::string tlsPrivateKeyFile;
        int tlsPort = 0; // 0: a free one
        // With a certificate: the platform is the https server. The client's settings (LocalcfgText) and the
        // platform's own addresses in its answers name the https origin, as a platform on the internet is reached;
        // the plain http server keeps serving every path (the simulated decoders' page for a browser, say).
        bool httpsPlatform = false;
        // Makes the demo recordings reach the given moment (seconds since the epoch) before an alarm of that moment
        // is raised, so that the alarm's recording is there; false when it could not. Called on a server thread;
        // empty: alarms are raised without.
        std::function<bool(std::time_t)> recordUpTo;
        // The clock the demo's alarms are raised by (milliseconds since the epoch); the system's when empty.
        std::function<std::int64_t()> alarmClockMs;
    };

    // Bounds of a server that any program of this computer can reach.
    static constexpr std::size_t kWorkers = 8; // requests served at once
    static constexpr std::size_t kMaxHeaderLines = 100; // the request line included; more gets a 400
    static constexpr std::size_t kMaxPayloadBytes = 64u << 20; // a larger body gets a 413
    static constexpr std::size_t kMaxRecordedRequests = 2000; // Requests() keeps the latest ones
    static constexpr std::size_t kMaxRecordedBodyBytes = 64u << 20; // and drops the oldest beyond this many body bytes

    DevPlatform();
    explicit DevPlatform(Options options);
    ~DevPlatform();
    DevPlatform(const DevPlatform &) = delete;
    DevPlatform &operator=(const DevPlatform &) = delete;

    // Listens on the port (0: a free one), and over https when the options name a certificate. False, and nothing
    // listens, when a port cannot be bound, the certificate cannot be used or the server already runs; 'error' then
    // says why.
    bool Start(int port = 0, std::string *error = nullptr);
    // Stops listening, wakes delayed replies and waits for the server thread. Safe to repeat.
    void Stop();
    bool IsRunning() const;
    int Port() const; // 0 while stopped
    std::string BaseUrl() const; // "http://127.0.0.1:<port>", no trailing slash
    int TlsPort() const; // 0 while stopped or without a certificate
    std::string TlsBaseUrl() const; // "https://127.0.0.1:<port>"; empty without https
    std::string Url(const std::string &pathAndQuery) const; // BaseUrl() + pathAndQuery
    // The platform's address as the client's settings name it: TlsBaseUrl() for an https platform, else BaseUrl().
    std::string PlatformUrl() const;
    std::string PagesDir() const;

    // Scripted answers by exact (percent-decoded) path, the query not included. SetReply holds
    // for every request until cleared; PushReply queues a reply for the next request only and
    // goes before the SetReply one. False for a status outside 100..599.
    bool SetReply(const std::string &path, const ScriptedReply &reply);
    bool PushReply(const std::string &path, const ScriptedReply &reply);
    void ClearReply(const std::string &path); // both kinds
    void ClearReplies();

    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> RequestsTo(const std::string &path) const;
    std::size_t CountRequests(const std::string &path) const;
    std::size_t RequestCount() const;
    void ClearRequests();
    // Called on a server thread for every request, after it was recorded and before its answer
    // is sent (and before any scripted delay). Null removes it.
    void SetRequestObserver(std::function<void(const RecordedRequest &)> observer);

    // Accounts the login page accepts; "demo" / "demo" from the start.
    void AddAccount(const std::string &userName, const std::string &password);
    void RemoveAccounts();
    // A JSON object whose members replace those of every login answer from now on ("serviceTime",
    // "menuList", "noPossessPcBtnList", ...). False, and nothing changed, when the text is not a
    // JSON object. An empty text removes the overrides.
    bool SetLoginOverrides(const std::string &jsonObject);
    std::vector<LoginRecord> Logins() const;
    // The consumer-cloud token handed out by the latest token refresh; empty before the first.
    std::string LastRefreshedZylToken() const;

    std::vector<StoredObject> StoredObjects() const;

    // The deployment settings that point the client at this server (see LocalcfgWriter).
    std::string LocalcfgText() const;
    bool WriteLocalcfg(const std::string &filePath, std::string *error = nullptr) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace devplatform
