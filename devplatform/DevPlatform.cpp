#include "DevPlatform.h"
#include "BoundedHttpServer.h"
#include "DecoderPage.h"
#include "DemoAlarms.h"
#include "DemoDecoders.h"
#include "DemoMedia.h"
#include "DemoShop.h"
#include "ExportFiles.h"
#include "LocalcfgWriter.h"
#include "PageFiles.h"
#include "PresetStore.h"
#include "XmlText.h"

#include <httplib.h>
#include <json/json.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include <sys/socket.h>

#ifndef DEVPLATFORM_PAGES_DIR
// Used when the options name no pages folder; a relative path like this one counts from the
// working directory.
#define DEVPLATFORM_PAGES_DIR "pages"
#endif

namespace devplatform {

namespace {

const char *const kJson = "application/json;charset=utf-8";
const char *const kXml = "application/xml";
const char *const kHost = "127.0.0.1";

// Object storage: the folder every inspection recording goes to and the access id of the policy.
const char *const kStorageDir = "inspection/devplatform";
// Handed out by StoragePolicy; StorageUpload demands the same text back.
const char *const kStorageAccessId = "devplatform-access-id";

// The message kind of an alarm the alarm dialog shows as the platform's alarm page.
constexpr int kHelpRequestType = 1000;

// compare cuts the count to the text's length, so a text shorter than the prefix compares unequal
// instead of failing.
bool StartsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Milliseconds since the epoch by the system clock; divided by 1000 it is a Unix time, as
// PrivateUrl needs it.
std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string Compact(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    // An empty indentation puts the value on one line, and emitUTF8 keeps non-ASCII letters as
    // they are instead of escaping them.
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

// True when the text parses, whatever its JSON type, so callers that need an object test for one.
// After false, 'value' may hold part of the text; callers then give up or reset it.
bool ParseJson(const std::string &text, Json::Value &value)
{
    Json::CharReaderBuilder builder;
    // Bodies nest a few levels; a deeper one is no request of ours. The reader throws past its limit.
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    } catch (const std::exception &) {
        return false;
    }
}

// Takes three bytes as one 24-bit number and writes it as four 6-bit digits; a shorter last group
// is filled up with '='. "Man" gives "TWFu", "Ma" gives "TWE=", "M" gives "TQ==", and empty input
// gives empty text.
std::string Base64(const std::string &bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The cast to unsigned char has to come first: a plain char of 0x80 or above may be
        // negative, and its sign bits would spill over the other bytes.
        const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16)
            | (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        text += kAlphabet[(n >> 18) & 63];
        text += kAlphabet[(n >> 12) & 63];
        text += kAlphabet[(n >> 6) & 63];
        text += kAlphabet[n & 63];
    }
    if (i < bytes.size()) {
        // For "M" (77) the first digit is 19, 'T', and the second 16, 'Q'. If there is a second
        // byte, the third digit carries its low four bits; otherwise it is padding.
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        text += kAlphabet[(n >> 18) & 63];
        text += kAlphabet[(n >> 12) & 63];
        text += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

ScriptedReply JsonReply(int status, const Json::Value &value)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = Compact(value);
    reply.contentType = kJson;
    return reply;
}

// The platform's usual envelope: {"code", "success", "msg", "data"}.
ScriptedReply GatewayReply(const Json::Value &data)
{
    Json::Value body(Json::objectValue);
    body["code"] = 200;
    body["success"] = true;
    body["msg"] = "success";
    // With null data the key is left out altogether, as in the answers to a logout, a heartbeat
    // and a rotation.
    if (!data.isNull())
        body["data"] = data;
    return JsonReply(200, body);
}

// The status goes out twice, as the HTTP status and as "code" in the body, so a caller may read
// either.
ScriptedReply GatewayError(int status, const std::string &message)
{
    Json::Value body(Json::objectValue);
    body["code"] = status;
    body["success"] = false;
    body["msg"] = message;
    return JsonReply(status, body);
}

// Object storage answers in XML, so its refusals do not use the gateway's envelope. Both texts are
// escaped and may hold characters such as '&'.
ScriptedReply StorageError(int status, const std::string &code, const std::string &message)
{
    ScriptedReply reply;
    reply.status = status;
    reply.contentType = kXml;
    reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + XmlEscaped(code) + "</Code><Message>"
        + XmlEscaped(message) + "</Message></Error>\n";
    return reply;
}

// The report workbooks the gateway exports as Base64 "data" of its usual envelope, by path
// (a path ending in "/" takes any rest).
struct WorkbookPath
{
    const char *path;
    ExportFiles::Report report;
};

const WorkbookPath kWorkbookPaths[] = {
    { "/gateway/patrolshop/capturetaskDetail/exportFailPicture", ExportFiles::Report::CaptureFailures },
    { "/gateway/passengerflow/regionalflow/exportRegionalFlowChart", ExportFiles::Report::RegionFlow },
    { "/gateway/passengerflow/dataquery/export", ExportFiles::Report::DataQuery },
    { "/gateway/car/bindStation/export", ExportFiles::Report::CarStations },
    { "/gateway/patrolshop/questionnaire/export/", ExportFiles::Report::Questionnaire },
    { "/gateway/report/shop/", ExportFiles::Report::ShopReport },
};

// A file sent as it is, with the "size" and "name" headers of the platform's file exports.
ScriptedReply FileReply(const std::string &bytes, const std::string &name, const char *contentType)
{
    ScriptedReply reply;
    reply.body = bytes;
    reply.contentType = contentType;
    reply.headers.emplace_back("size", std::to_string(bytes.size()));
    reply.headers.emplace_back("name", name);
    return reply;
}

// Tries the export paths in turn and tells through 'served' whether one matched. The flag is
// needed because a failed export is a reply too: an empty result from ExportFiles becomes a 500
// with the error text. BuiltIn goes on to its later routes only when 'served' is false.
ScriptedReply ExportReply(const RecordedRequest &request, bool &served)
{
    served = true;
    // Files are named and dated when they are made: a second export is a second file.
    const std::time_t now = std::time(nullptr);
    const std::string &path = request.path;
    for (const WorkbookPath &entry : kWorkbookPaths) {
        const std::string known = entry.path;
        // A known path ending in "/" must be followed by something: "/gateway/report/shop/7"
        // matches, "/gateway/report/shop/" alone does not. The others must match to the last
        // character.
        if (known.back() == '/' ? StartsWith(path, known) && path.size() > known.size() : path == known) {
            std::string error;
            const std::string workbook = ExportFiles::Workbook(entry.report, &error, now);
            return workbook.empty() ? GatewayError(500, error) : GatewayReply(Base64(workbook));
        }
    }
    if (path == "/gateway/patrolshop/onlineBaseAnalyse/exportStoreRank") {
        std::string error;
        // The same 'now' is given to the workbook and to its file name, so the two cannot carry
        // different moments.
        const std::string workbook = ExportFiles::Workbook(ExportFiles::Report::StoreRanking, &error, now);
        return workbook.empty() ? GatewayError(500, error)
                                : FileReply(workbook, ExportFiles::StampedName("store-ranking", "xlsx", now),
                                    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    }
    if (StartsWith(path, "/gateway/patrolshop/export/")) {
        std::string error;
        const std::string package = ExportFiles::SnapshotPackage(3, &error, now);
        return package.empty()
            ? GatewayError(500, error)
            : FileReply(package, ExportFiles::StampedName("snapshots", "zip", now), "application/zip");
    }
    // The Downloads page's "Download recording": the channel's snapshots of the period, packed.
    if (StartsWith(path, "/gateway/device/record/") && path.size() > std::strlen("/gateway/device/record/")) {
        std::string error;
        const std::string package = ExportFiles::SnapshotPackage(3, &error, now);
        return package.empty()
            ? GatewayError(500, error)
            : FileReply(package, ExportFiles::StampedName("recording-snapshots", "zip", now), "application/zip");
    }
    const std::string snapshots = "/devplatform/snapshots/";
    if (StartsWith(path, snapshots)) {
        const std::string name = path.substr(snapshots.size());
        // One or two digits and ".jpg": "7.jpg" and "12.jpg" pass, "123.jpg" and "x.jpg" get the
        // 404. The first character that is no digit must be the dot, and the length limit keeps
        // std::stoi from meeting a number out of its range.
        const bool numbered = name.size() > 4 && name.size() <= 6 && name.compare(name.size() - 4, 4, ".jpg") == 0
            && name.find_first_not_of("0123456789") == name.size() - 4;
        if (numbered) {
            ScriptedReply reply;
            reply.body = ExportFiles::Snapshot(std::stoi(name.substr(0, name.size() - 4)));
            reply.contentType = "image/jpeg";
            return reply;
        }
        return GatewayError(404, "no such snapshot");
    }
    served = false;
    return ScriptedReply();
}

// The range accepted for scripted replies, both ends included.
bool ValidStatus(int status) { return status >= 100 && status <= 599; }

// Counts the body and the contents of the parts, leaving out paths and headers. Serve adds this
// figure when it stores a request and subtracts it when it drops one, so a stored request must not
// change in between.
std::size_t RecordedBytes(const RecordedRequest &request)
{
    std::size_t bytes = request.body.size();
    for (const FormPart &part : request.parts)
        bytes += part.content.size();
    return bytes;
}

} // namespace

struct DevPlatform::Private
{
    // An empty pagesDir falls back to the folder set at build time. The generator is seeded from
    // the system's random source, so that runs do not repeat each other's tokens. The account
    // added here lasts until RemoveAccounts.
    Private(const std::string &pagesDir, const std::string &dataDir, const std::string &mediaDir,
        const std::string &programDir, const std::function<std::int64_t()> &alarmClockMs)
        : pages(pagesDir.empty() ? std::string(DEVPLATFORM_PAGES_DIR) : pagesDir)
        , presets(dataDir)
        , alarms(alarmClockMs, dataDir)
        , mediaDir(mediaDir)
        , programDir(programDir)
        , random(std::random_device {}())
    {
        accounts["demo"] = "demo";
    }

    // What StoragePolicy issued for one policy text; StorageUpload checks a form against it.
    struct Policy
    {
        std::string signature;
        std::string dir;
    };

    PageFiles pages;
    PresetStore presets; // PTZ presets
    DemoAlarms alarms; // the shop's alarm and event messages
    // May be empty; a raised alarm is then answered with "recorded" false. It is called on a
    // serving thread without the mutex held.
    std::function<bool(std::time_t)> recordUpTo;
    const std::string mediaDir; // demo clips
    std::string programDir; // the client's folder, for the simulated decoders' page

    // Guards the data that serving threads and public methods share. It is not recursive, and
    // handlers lock it themselves, so Serve lets go of it before BuiltIn and before the observer.
    // Start and Stop handle the servers and threads outside it, so the caller must keep those two
    // from overlapping.
    mutable std::mutex mutex;
    std::condition_variable wake;
    // Cuts short the waits of delayed replies; Stop sets it and the next Start clears it.
    bool stopping = false;
    std::unique_ptr<BoundedHttpServer> server;
    std::unique_ptr<BoundedHttpServer> tlsServer;
    int headerTimeoutMs = 5000;
    std::string tlsCertificateFile;
    std::string tlsPrivateKeyFile;
    int requestedTlsPort = 0;
    bool httpsPlatform = false;
    std::thread thread;
    std::thread tlsThread;
    // The port really bound, even when 0 was asked for; 0 while nothing runs.
    int port = 0;
    int tlsPort = 0;

    std::vector<RecordedRequest> requests;
    // The sum of RecordedBytes over 'requests', kept along so that trimming need not recount.
    std::size_t recordedBodyBytes = 0;
    // Used up one per request, in the order pushed, and ahead of 'fixed', whose replies stay until
    // cleared.
    std::map<std::string, std::deque<ScriptedReply>> queued;
    std::map<std::string, ScriptedReply> fixed;
    std::function<void(const RecordedRequest &)> observer;

    std::map<std::string, std::string> accounts;
    Json::Value loginOverrides; // null when there are none
    std::vector<LoginRecord> logins;
    // The latest token from TokenRefresh or AlarmToken; a login does not change it.
    std::string lastZylToken;
    // Shared by both token services, so the numbers run on: a refresh with 1 may be followed by an
    // alarm token with 2.
    unsigned zylRefreshes = 0;
    std::map<std::string, Policy> policies; // by policy text
    // One entry per key: a second upload under the same key replaces the first.
    std::vector<StoredObject> objects;
    std::mt19937_64 random;

    // The methods ending in Locked expect the caller to hold the mutex, as Start and Stop change
    // the ports. Locking again in here would block the thread on itself.
    std::string BaseUrlLocked() const { return "http://" + std::string(kHost) + ":" + std::to_string(port); }
    std::string TlsBaseUrlLocked() const
    {
        return tlsPort ? "https://" + std::string(kHost) + ":" + std::to_string(tlsPort) : std::string();
    }

    // The origin the client is told to reach the platform at.
    std::string PlatformUrlLocked() const { return httpsPlatform && tlsPort ? TlsBaseUrlLocked() : BaseUrlLocked(); }

    std::unique_ptr<BoundedHttpServer> NewServer();
    static int Bind(BoundedHttpServer &server, int port);

    // Draws 64 bits at a time and spends them as 16 hex digits, lowest four bits first: 32 digits
    // take two draws, 40 take three, with 8 digits from the last. The generator is shared, so
    // callers hold the mutex.
    std::string RandomHex(std::size_t digits)
    {
        static const char kHex[] = "0123456789abcdef";
        std::string text;
        while (text.size() < digits) {
            std::uint64_t bits = random();
            for (int i = 0; i < 16 && text.size() < digits; ++i, bits >>= 4)
                text += kHex[bits & 15];
        }
        return text;
    }

    void Serve(const httplib::Request &request, httplib::Response &response, const httplib::ContentReader *reader);
    ScriptedReply BuiltIn(const RecordedRequest &request);
    ScriptedReply Login(const RecordedRequest &request);
    ScriptedReply Logout(const RecordedRequest &request);
    ScriptedReply TokenRefresh();
    ScriptedReply AlarmToken();
    ScriptedReply StoragePolicy();
    ScriptedReply PrivateUrl(const RecordedRequest &request);
    ScriptedReply StorageUpload(const RecordedRequest &request);
    ScriptedReply StoredObjectReply(const RecordedRequest &request);
    ScriptedReply PageFile(const RecordedRequest &request);
    Json::Value Recordings() const;
    ScriptedReply Clip(const RecordedRequest &request);
    ScriptedReply Presets(const RecordedRequest &request);
    ScriptedReply Alarms(const RecordedRequest &request);
    ScriptedReply AlarmExport(const RecordedRequest &request) const;
    ScriptedReply Decoders(const RecordedRequest &request) const;
};

// Carries one request from arrival to response. 'reader' is null for the routes without a streamed
// body, and the body is then the one the library has already read. The record is stored before any
// delay, so a test can see a request while its reply is still held back.
void DevPlatform::Private::Serve(
    const httplib::Request &request, httplib::Response &response, const httplib::ContentReader *reader)
{
    RecordedRequest record;
    record.method = request.method;
    record.path = request.path;
    // For the target "/a%20b?x=1" the raw path is "/a%20b" and the query "x=1", while 'path' has
    // the library's decoded "/a b". Without a '?' the position is npos, so substr takes the whole
    // target and the query stays empty.
    const std::size_t question = request.target.find('?');
    record.rawPath = request.target.substr(0, question);
    if (question != std::string::npos)
        record.query = request.target.substr(question + 1);
    for (const auto &header : request.headers) {
        // The server library files the peer's addresses among the headers; they were not sent.
        if (header.first == "REMOTE_ADDR" || header.first == "REMOTE_PORT" || header.first == "LOCAL_ADDR"
            || header.first == "LOCAL_PORT")
            continue;
        record.headers.emplace_back(header.first, header.second);
    }
    // A multipart body comes as parts: the first callback opens a part and the second adds to the
    // latest one, perhaps in several pieces. Then record.body stays empty. Other streamed bodies
    // are collected there as they come.
    if (reader && request.is_multipart_form_data()) {
        (*reader)(
            [&record](const httplib::MultipartFormData &part) {
                record.parts.push_back({ part.name, part.filename, part.content_type, std::string() });
                return true;
            },
            [&record](const char *data, std::size_t length) {
                if (!record.parts.empty())
                    record.parts.back().content.append(data, length);
                return true;
            });
    } else if (reader) {
        (*reader)([&record](const char *data, std::size_t length) {
            record.body.append(data, length);
            return true;
        });
    } else {
        record.body = request.body;
    }
    record.receivedAtMs = NowMs();

    ScriptedReply reply;
    bool scripted = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto queue = queued.find(record.path);
        // A queued reply is used up by the request that takes it; a fixed one is copied and stays.
        // With one queued 500 and a fixed 200, the first request gets 500 and later ones 200. With
        // neither, BuiltIn answers.
        if (queue != queued.end() && !queue->second.empty()) {
            reply = queue->second.front();
            queue->second.pop_front();
            scripted = true;
        } else {
            auto found = fixed.find(record.path);
            if (found != fixed.end()) {
                reply = found->second;
                scripted = true;
            }
        }
    }
    if (!scripted)
        reply = BuiltIn(record);
    record.status = reply.status;

    std::function<void(const RecordedRequest &)> notify;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The latest requests only, and their bodies within a budget: a long demo or a flood of uploads must not
        // grow the server without end.
        requests.push_back(record);
        recordedBodyBytes += RecordedBytes(record);
        // Trimming counts from the oldest and stops with one request left, so the newest is kept
        // even if it exceeds the byte budget alone. The counted ones are erased in one step, which
        // moves the remaining records once rather than once per dropped request.
        std::size_t dropped = 0;
        while (requests.size() - dropped > 1
            && (requests.size() - dropped > DevPlatform::kMaxRecordedRequests
                || recordedBodyBytes > DevPlatform::kMaxRecordedBodyBytes))
            recordedBodyBytes -= RecordedBytes(requests[dropped++]);
        requests.erase(requests.begin(), requests.begin() + std::ptrdiff_t(dropped));
        // The observer is copied here and called without the lock, so it may itself call methods
        // such as Requests or SetReply, which would deadlock otherwise. A request already past
        // this line still uses the old observer after a change.
        notify = observer;
    }
    if (notify)
        notify(record);

    if (reply.delayMs > 0) {
        // Waiting on the condition instead of sleeping lets Stop end the delay early; the response
        // is filled in all the same.
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [this] { return stopping; });
    }

    response.status = reply.status;
    for (const auto &header : reply.headers)
        response.set_header(header.first.c_str(), header.second);
    // An empty body leaves the content type unset too, as for the 204 of an upload.
    if (!reply.body.empty())
        response.set_content(reply.body, reply.contentType.c_str());
}

// Picks the handler, the first match winning. Services stand before the 404 for the service
// prefixes, and what is left after that is looked up as a page file, so a new service under one of
// these prefixes has to go above that 404. The caller must not hold the mutex, because several
// handlers lock it.
ScriptedReply DevPlatform::Private::BuiltIn(const RecordedRequest &request)
{
    const std::string &path = request.path;
    if (path == "/devplatform/login")
        return Login(request);
    if (path == "/devplatform/logout")
        return Logout(request);
    // The version path keeps its double slash; the configured URL may end in "@" and a code.
    if (StartsWith(path, "/gateway//membership/appVersion/getVersion/")) {
        // The lock covers just the reading of the address and is released before the answer is
        // built.
        std::string base;
        {
            std::lock_guard<std::mutex> lock(mutex);
            base = PlatformUrlLocked();
        }
        return GatewayReply(DemoShop::VersionData(base));
    }
    if (path == "/gateway/device/ombrik/getTokenAndExpire")
        return TokenRefresh();
    if (path == "/gateway/device/ombrik/getToken")
        return AlarmToken();
    if (path == "/gateway/membership/store/outer/face/getUserList")
        return JsonReply(200, DemoShop::StoreUsers());
    if (path == "/gateway/device/ombrik/deviceList")
        return GatewayReply(DemoShop::DeviceList());
    if (path == "/devplatform/shop")
        return GatewayReply(DemoShop::Shop(NowMs()));
    // The demo recordings made so far: the pages raise their demo alarms inside recorded time.
    if (path == "/devplatform/recordings")
        return GatewayReply(Recordings());
    if (StartsWith(path, "/devplatform/alarms"))
        return Alarms(request);
    if (path == "/gateway/messagecenter/message/export")
        return AlarmExport(request);
    // The shops' decoders as the platform's decoder page lists them.
    if (path == "/devplatform/decoders")
        return GatewayReply(DemoDecoders::Stores());
    // The tour's look-up of a channel's names and state, in the platform's own reply shape.
    if (path == "/gateway/device/channel/query") {
        // A method other than POST, or a body that does not parse, is passed on as null;
        // ChannelQuery then answers with its own code "1", still at HTTP status 200.
        Json::Value body;
        if (request.method != "POST" || !ParseJson(request.body, body))
            body = Json::Value();
        return JsonReply(200, DemoShop::ChannelQuery(body));
    }
    if (path == "/gateway//patrolshop/captureEvaluation/policy")
        return StoragePolicy();
    if (path == "/gateway//patrolshop/captureEvaluation/privatePicUrl")
        return PrivateUrl(request);
    if (path == "/heartbeat/upload")
        return GatewayReply(Json::Value());
    // Rotations are recorded like every request and answered; no picture moves on this road.
    if (path == "/gateway/device/cruise/rotationPTZ")
        return GatewayReply(Json::Value());
    if (PresetStore::Serves(path))
        return Presets(request);
    bool exported = false;
    ScriptedReply exportReply = ExportReply(request, exported);
    if (exported)
        return exportReply;
    if (StartsWith(path, "/devplatform/clips/"))
        return Clip(request);
    if (path == "/sim/decoders")
        return Decoders(request);
    if (path == "/oss/upload")
        return StorageUpload(request);
    if (StartsWith(path, "/oss/object/"))
        return StoredObjectReply(request);
    // Unknown services end here with a JSON error instead of the plain text a missing page gives.
    // The first prefix covers the paths with a double slash after "/gateway" as well.
    if (StartsWith(path, "/gateway/") || StartsWith(path, "/devplatform/") || StartsWith(path, "/oss/")
        || StartsWith(path, "/heartbeat/"))
        return GatewayError(404, "devplatform has no service at " + path);
    return PageFile(request);
}

// Checks the body, then the account, and issues new random tokens and a salt for each login.
// Members that are missing or not strings count as empty and end in the same 401 as a wrong
// password. The mutex is held from the account check to the end, as accounts, generator, overrides
// and login list are all used on the way.
ScriptedReply DevPlatform::Private::Login(const RecordedRequest &request)
{
    if (request.method != "POST")
        return GatewayError(405, "Use POST.");
    Json::Value credentials;
    if (!ParseJson(request.body, credentials) || !credentials.isObject())
        return GatewayError(400, "The body must be a JSON object with userName and password.");
    const Json::Value &userValue = credentials["userName"];
    const Json::Value &passwordValue = credentials["password"];
    const std::string userName = userValue.isString() ? userValue.asString() : std::string();
    const std::string password = passwordValue.isString() ? passwordValue.asString() : std::string();

    std::lock_guard<std::mutex> lock(mutex);
    auto account = accounts.find(userName);
    if (userName.empty() || account == accounts.end() || account->second != password)
        return GatewayError(401, "Wrong user name or password.");

    DemoShop::Session session;
    session.userName = userName;
    session.token = "dp-" + RandomHex(32);
    session.zylToken = "zyl-" + RandomHex(32);
    session.salt = RandomHex(32);
    Json::Value answer = DemoShop::LoginAnswer(session);
    // Overrides replace members of the same name and add new ones: {"accountType": 3} changes that
    // one member and leaves the rest as built.
    if (loginOverrides.isObject()) {
        for (const std::string &name : loginOverrides.getMemberNames())
            answer[name] = loginOverrides[name];
    }

    // Record what the page will really hand over, overrides included.
    LoginRecord login;
    // An override may have given a member another type; an empty text is recorded in that case.
    login.userName = answer["userName"].isString() ? answer["userName"].asString() : std::string();
    login.token = answer["token"].isString() ? answer["token"].asString() : std::string();
    login.zylToken = answer["zylToken"].isString() ? answer["zylToken"].asString() : std::string();
    login.salt = answer["salt"].isString() ? answer["salt"].asString() : std::string();
    logins.push_back(login);
    return GatewayReply(answer);
}

// Marks the logins with this token and keeps them in the list. There can be several, when an
// override sets the same token for each login. A token that no login has is answered with success
// too.
ScriptedReply DevPlatform::Private::Logout(const RecordedRequest &request)
{
    if (request.method != "POST")
        return GatewayError(405, "Use POST.");
    Json::Value body;
    if (!ParseJson(request.body, body) || !body.isObject() || !body["token"].isString())
        return GatewayError(400, "The body must be a JSON object with token.");
    const std::string token = body["token"].asString();
    std::lock_guard<std::mutex> lock(mutex);
    for (LoginRecord &login : logins) {
        if (login.token == token)
            login.loggedOut = true;
    }
    return GatewayReply(Json::Value());
}

ScriptedReply DevPlatform::Private::TokenRefresh()
{
    Json::Value data(Json::objectValue);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The running number shows how often tokens were asked for; the random part makes each one
        // differ. The prefix tells this service's tokens from those of AlarmToken.
        lastZylToken = "zyl-refresh-" + std::to_string(++zylRefreshes) + "-" + RandomHex(16);
        data["token"] = lastZylToken;
    }
    data["expire"] = 7200;
    return GatewayReply(data);
}

// The alarm views' token request: the bare token as "data", "code" 0.
ScriptedReply DevPlatform::Private::AlarmToken()
{
    Json::Value body(Json::objectValue);
    body["code"] = 0;
    body["msg"] = "success";
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Uses the same counter and the same memory as TokenRefresh, so LastRefreshedZylToken
        // returns whichever came last.
        lastZylToken = "zyl-alarm-" + std::to_string(++zylRefreshes) + "-" + RandomHex(16);
        body["data"] = lastZylToken;
    }
    return JsonReply(200, body);
}

// Issues an upload policy: a JSON document with an expiry and a rule for the key, sent as Base64
// beside a random signature. The signature is not computed from the document; StorageUpload finds
// the policy text in 'policies' and compares the signature stored with it.
ScriptedReply DevPlatform::Private::StoragePolicy()
{
    Json::Value data(Json::objectValue);
    std::lock_guard<std::mutex> lock(mutex);
    Json::Value document(Json::objectValue);
    document["expiration"] = "2099-12-31T23:59:59.000Z";
    // The nonce makes the policy texts differ, so a new one does not overwrite an earlier one in
    // the map and both can be used for uploads.
    document["nonce"] = RandomHex(16);
    Json::Value conditions(Json::arrayValue);
    Json::Value keyRule(Json::arrayValue);
    keyRule.append("starts-with");
    keyRule.append("$key");
    // The slash belongs to the rule: without it a folder "inspection/devplatform2" would fit as
    // well.
    keyRule.append(std::string(kStorageDir) + "/");
    conditions.append(keyRule);
    document["conditions"] = conditions;

    const std::string policy = Base64(Compact(document));
    Policy issued;
    // The 40 hex digits become 56 Base64 characters: 13 full groups of three bytes and one byte
    // left over, each written as four.
    issued.signature = Base64(RandomHex(40));
    issued.dir = kStorageDir;
    policies[policy] = issued;

    // The storage host is the https one where there is one: the client sends its recordings nowhere else.
    data["host"] = (tlsPort ? TlsBaseUrlLocked() : BaseUrlLocked()) + "/oss/upload";
    data["dir"] = issued.dir;
    data["policy"] = policy;
    data["accessId"] = kStorageAccessId;
    data["signature"] = issued.signature;
    return GatewayReply(data);
}

ScriptedReply DevPlatform::Private::PrivateUrl(const RecordedRequest &request)
{
    // The client appends the key unencoded, so take the query text itself.
    const std::string prefix = "url=";
    // The query is walked piece by piece between the '&' signs, and the first piece that begins
    // with "url=" supplies the key: "a=1&url=x/y.mp4" gives "x/y.mp4". A missing or empty url is a
    // 400. Whether the object exists shows only when the link is followed.
    std::string key;
    std::size_t start = 0;
    while (start < request.query.size()) {
        std::size_t end = request.query.find('&', start);
        if (end == std::string::npos)
            end = request.query.size();
        if (StartsWith(request.query.substr(start, end - start), prefix)) {
            key = request.query.substr(start + prefix.size(), end - start - prefix.size());
            break;
        }
        // Steps over the '&'; after the last piece this lies past the query's end and finishes the
        // loop.
        start = end + 1;
    }
    if (key.empty())
        return GatewayError(400, "Parameter url is required.");
    std::string base;
    {
        std::lock_guard<std::mutex> lock(mutex);
        base = PlatformUrlLocked();
    }
    // Milliseconds cut down to Unix seconds, plus 3600 for one hour.
    const std::int64_t expires = NowMs() / 1000 + 3600;
    return GatewayReply(base + "/oss/object/" + key + "?Expires=" + std::to_string(expires)
        + "&OSSAccessKeyId=" + kStorageAccessId + "&Signature=devplatform");
}

// Takes a form upload after checking its fields, then policy and signature, access id and folder,
// with an error code for each kind of refusal. Nothing is stored before the last check has passed.
// The policy must come from an earlier StoragePolicy answer of this same object; Stop does not
// discard those already issued.
ScriptedReply DevPlatform::Private::StorageUpload(const RecordedRequest &request)
{
    if (request.method != "POST" || request.parts.empty())
        return StorageError(400, "InvalidArgument", "Expected a multipart/form-data POST.");
    // After this loop Part is known to find these five fields, so their results are used below
    // without a null test.
    for (const char *field : { "key", "policy", "OSSAccessKeyId", "signature", "file" }) {
        if (!request.Part(field))
            return StorageError(400, "InvalidArgument", std::string("Missing form field ") + field + ".");
    }
    const std::string key = request.Part("key")->content;
    const std::string policy = request.Part("policy")->content;
    std::lock_guard<std::mutex> lock(mutex);
    auto issued = policies.find(policy);
    if (issued == policies.end() || issued->second.signature != request.Part("signature")->content)
        return StorageError(403, "SignatureDoesNotMatch", "The policy or its signature was not issued here.");
    if (request.Part("OSSAccessKeyId")->content != kStorageAccessId)
        return StorageError(403, "InvalidAccessKeyId", "Unknown access id.");
    // The folder "inspection/devplatform" has 22 characters. A key of 23 would be the folder and
    // its slash and name no object, so at least 24 are needed.
    if (!StartsWith(key, issued->second.dir + "/") || key.size() == issued->second.dir.size() + 1)
        return StorageError(403, "AccessDenied", "The key lies outside the policy's folder.");

    const FormPart *file = request.Part("file");
    StoredObject object { key, file->fileName, file->contentType, file->content };
    bool replaced = false;
    for (StoredObject &stored : objects) {
        if (stored.key == key) {
            stored = object;
            replaced = true;
        }
    }
    if (!replaced)
        objects.push_back(object);

    // Like the storage service: 204 unless the form asks for 200 or 201.
    const FormPart *status = request.Part("success_action_status");
    ScriptedReply reply;
    reply.contentType = kXml;
    if (status && status->content == "200") {
        reply.status = 200;
    } else if (status && status->content == "201") {
        reply.status = 201;
        reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PostResponse><Key>" + XmlEscaped(key)
            + "</Key></PostResponse>\n";
    } else {
        reply.status = 204;
    }
    return reply;
}

ScriptedReply DevPlatform::Private::StoredObjectReply(const RecordedRequest &request)
{
    // The key is the rest of the decoded path; the expiry and signature that PrivateUrl appends
    // are in the query and so are no part of it.
    const std::string key = request.path.substr(std::string("/oss/object/").size());
    std::lock_guard<std::mutex> lock(mutex);
    for (const StoredObject &object : objects) {
        if (object.key == key) {
            ScriptedReply reply;
            reply.body = object.content;
            reply.contentType = object.contentType.empty() ? "application/octet-stream" : object.contentType;
            return reply;
        }
    }
    return StorageError(404, "NoSuchKey", "The object does not exist.");
}

// The demo's messages: GET /devplatform/alarms lists them with the unread counts; POST
// .../raise raises one now and answers it with the new unread counts: {"deviceId", "channelId",
// "channelName"} a motion alarm of that channel (after the recordings were made to reach it),
// {"msgType": 0} an inspection event, {"msgType": 7} a rectification message, {"msgType": 1000} a
// customer's call for help; POST
// .../read, .../reply and .../redeploy take what the client told the page: {"messageId"}, the
// alarm message with its handled "status" and "sendmessage", and {"messageId", "userId"} with the
// user's "sendmessage" when there is one.
ScriptedReply DevPlatform::Private::Alarms(const RecordedRequest &request)
{
    // What follows "/devplatform/alarms" selects the action, and nothing at all means the list.
    // BuiltIn sends any path with this beginning here, so unknown endings have to be refused
    // below.
    const std::string action = request.path.substr(std::strlen("/devplatform/alarms"));
    if (action.empty()) {
        if (request.method != "GET")
            return GatewayError(405, "the alarm list is read with GET");
        Json::Value data(Json::objectValue);
        data["messages"] = Json::Value(Json::arrayValue);
        for (const DemoAlarms::Message &message : alarms.Messages())
            data["messages"].append(DemoAlarms::ToJson(message));
        data["unread"] = alarms.UnreadCounts();
        return GatewayReply(data);
    }
    if (request.method != "POST")
        return GatewayError(405, "alarms change with POST");
    Json::Value body;
    if (!ParseJson(request.body, body) || !body.isObject())
        return GatewayError(400, "the body is no JSON object");
    if (action == "/raise") {
        // A missing msgType means a motion alarm; one that is not an integer is refused before
        // anything is raised.
        const Json::Value &kind = body["msgType"];
        if (!kind.isNull() && !kind.isInt())
            return GatewayError(400, "msgType is a number");
        const int msgType = kind.isInt() ? kind.asInt() : DemoAlarms::kAlarm;
        Json::Value data(Json::objectValue);
        // These three kinds need no channel, unlike the alarm below. Any other number fails the
        // check further down, since it is not kAlarm.
        if (msgType == DemoAlarms::kEvent || msgType == DemoAlarms::kReform || msgType == kHelpRequestType) {
            const DemoAlarms::Message message
                = alarms.Raise(msgType == DemoAlarms::kEvent ? DemoAlarms::Other::InspectionEvent
                        : msgType == DemoAlarms::kReform     ? DemoAlarms::Other::Rectification
                                                             : DemoAlarms::Other::HelpRequest);
            data["message"] = DemoAlarms::ToJson(message);
            data["unread"] = alarms.UnreadCounts();
            return GatewayReply(data);
        }
        const Json::Value &deviceId = body["deviceId"];
        const Json::Value &channelId = body["channelId"];
        const Json::Value &channelName = body["channelName"];
        if (msgType != DemoAlarms::kAlarm || !deviceId.isString() || deviceId.asString().empty()
            || !channelId.isIntegral() || !channelName.isString())
            return GatewayError(400, "an alarm needs its deviceId, channelId and channelName");
        // Raised first, because the message carries the moment the recording must reach;
        // recordUpTo takes it in seconds, so 12345678 ms becomes 12345. If the recording fails,
        // the alarm still stands and "recorded" is false.
        const DemoAlarms::Message message
            = alarms.Raise(deviceId.asString(), channelId.asInt(), channelName.asString());
        // The camera's recorder records while it raises the alarm: the recording reaches its moment.
        const bool recorded = recordUpTo && recordUpTo(std::time_t(message.timeMs / 1000));
        data["message"] = DemoAlarms::ToJson(message);
        data["recorded"] = recorded;
        data["unread"] = alarms.UnreadCounts();
        return GatewayReply(data);
    }
    // The remaining actions all concern an existing message, so its id is checked once for all of
    // them.
    const Json::Value &id = body["messageId"];
    if (!id.isString())
        return GatewayError(400, "no messageId");
    bool known = false;
    if (action == "/read") {
        known = alarms.MarkRead(id.asString());
    } else if (action == "/reply") {
        const Json::Value &status = body["status"];
        const Json::Value &note = body["sendmessage"];
        if (!status.isIntegral() || (!note.isNull() && !note.isString()))
            return GatewayError(400, "a reply needs its status and a text note");
        known = alarms.Handle(id.asString(), status.asInt(), note.isString() ? note.asString() : std::string());
        // A false result may stem from the id or from the status, so it is answered here and not
        // by the common 404 below, which speaks of the id alone.
        if (!known)
            return GatewayError(400, "no such alarm, or no answer of the handling panel");
    } else if (action == "/redeploy") {
        // The client sends the user's id as text.
        const Json::Value &userId = body["userId"];
        std::string user;
        const Json::Value users = DemoShop::StoreUsers();
        // The ids are numbers in the user list and text in the request, so they are compared as
        // text: "1002" picks the second user. A userId sent as a number finds nobody and is
        // refused.
        for (const Json::Value &entry : users["data"]) {
            if (userId.isString() && entry["id"].asString() == userId.asString())
                user = entry["username"].asString();
        }
        if (user.empty())
            return GatewayError(400, "no such user of the shop");
        const Json::Value &note = body["sendmessage"];
        if (!note.isNull() && !note.isString())
            return GatewayError(400, "a note is a text");
        known = alarms.Redeploy(id.asString(), user, note.isString() ? note.asString() : std::string());
    } else {
        return GatewayError(404, "devplatform has no service at " + request.path);
    }
    if (!known)
        return GatewayError(404, "no such alarm");
    Json::Value data(Json::objectValue);
    // The counts are read after the change, so the page can update its badges without a second
    // request.
    data["unread"] = alarms.UnreadCounts();
    return GatewayReply(data);
}

namespace {

// A local time "yyyy-MM-dd HH:mm:ss" in milliseconds; 'fallback' for anything else.
std::int64_t LocalTimeMs(const Json::Value &text, std::int64_t fallback)
{
    if (!text.isString())
        return fallback;
    std::tm tm {};
    const std::string value = text.asString();
    const char *end = strptime(value.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
    // strptime returns where it stopped, so text left over after the seconds leads to the
    // fallback. A time without its seconds does too, as strptime then returns null.
    if (!end || *end != '\0')
        return fallback;
    // -1 lets mktime find out whether daylight saving time applies on that day; the 0 left by the
    // initialiser would put summer times off where it is observed.
    tm.tm_isdst = -1;
    return std::int64_t(std::mktime(&tm)) * 1000;
}

std::string LocalTimeText(std::int64_t ms)
{
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm tm {};
    // localtime_r fills this function's own tm; the shared one of localtime could be overwritten
    // by another serving thread.
    localtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

} // namespace

// The Alarms page's "Export to Excel": the messages of the list that its filter picks (the kinds
// of "msgTypes", raised between "createStartTime" and "createEndTime"; "messageIds" picks those
// alone), in a workbook sent as Base64 "data".
ScriptedReply DevPlatform::Private::AlarmExport(const RecordedRequest &request) const
{
    Json::Value filter;
    // An unreadable body counts as an empty filter: no kinds, open time limits and no ids.
    // Starting again from an empty object also drops what a failed parse may have left behind.
    if (!ParseJson(request.body, filter) || !filter.isObject())
        filter = Json::Value(Json::objectValue);
    std::vector<int> kinds;
    for (const Json::Value &kind : filter["msgTypes"]) {
        if (kind.isIntegral())
            kinds.push_back(kind.asInt());
    }
    // A limit that is missing or malformed becomes the smallest or largest 64-bit value, which
    // leaves that end open.
    const std::int64_t from = LocalTimeMs(filter["createStartTime"], INT64_MIN);
    const std::int64_t to = LocalTimeMs(filter["createEndTime"], INT64_MAX);
    const Json::Value &ids = filter["messageIds"];
    std::vector<ExportFiles::Row> rows;
    for (const DemoAlarms::Message &message : alarms.Select(kinds, from, to)) {
        // Only an array narrows the choice: without one the messages selected above all stay,
        // while an empty array keeps none.
        if (ids.isArray()) {
            bool picked = false;
            for (const Json::Value &id : ids)
                picked = picked || (id.isString() && id.asString() == message.id);
            if (!picked)
                continue;
        }
        // The cells must stay in the order of the column titles handed to Table below.
        rows.push_back({ LocalTimeText(message.timeMs), DemoAlarms::KindText(message.kind), message.where,
            DemoAlarms::StateText(message), message.note });
    }
    std::string error;
    const std::string workbook
        = ExportFiles::Table("Alarms", { "Time", "Kind", "Where", "State", "Note" }, rows, &error);
    return workbook.empty() ? GatewayError(500, error) : GatewayReply(Base64(workbook));
}

// PTZ presets, kept by the store per device and channel.
ScriptedReply DevPlatform::Private::Presets(const RecordedRequest &request)
{
    // A body that is missing or unreadable reaches the store as null, while method, path and
    // parameters are passed on regardless; the store decides whether it needs the body.
    Json::Value body;
    if (!ParseJson(request.body, body))
        body = Json::Value();
    const PresetStore::Answer answer = presets.Serve(
        request.method, request.path, request.QueryParam("deviceId"), request.QueryParam("channelId"), body);
    return JsonReply(answer.status, answer.body);
}

// {"media": whether this platform has demo video, "recordings": [{"begin", "end"}, ...]} with the
// times in milliseconds, oldest first.
Json::Value DevPlatform::Private::Recordings() const
{
    Json::Value data(Json::objectValue);
    // Lets a page tell a platform without demo video from one that has made no recordings yet; the
    // list is empty in both cases.
    data["media"] = !mediaDir.empty();
    data["recordings"] = Json::Value(Json::arrayValue);
    if (mediaDir.empty())
        return data;
    for (const DemoMedia::Span &span : DemoMedia::RecordingsMade(mediaDir)) {
        Json::Value item(Json::objectValue);
        // Spans count in seconds. The cast comes before the multiplication so that it is done in
        // 64 bits: 1700000000 becomes 1700000000000.
        item["begin"] = Json::Int64(span.begin) * 1000;
        item["end"] = Json::Int64(span.End()) * 1000;
        data["recordings"].append(item);
    }
    return data;
}

// A demo recording, as the platform's pages hand one to the client's clip player: a clip of the
// demo media folder, by its bare name.
ScriptedReply DevPlatform::Private::Clip(const RecordedRequest &request)
{
    const std::string name = request.path.substr(std::string("/devplatform/clips/").size());
    // The first character outside letters, digits, '-' and '_' must be the dot of ".mp4", which
    // rules out slashes and "..". "stock-room_2.mp4" has 16 characters and its dot at position 12
    // = 16 - 4, so it passes; ".mp4" alone is too short.
    const bool plain = name.size() > 4 && name.size() <= 64 && name.compare(name.size() - 4, 4, ".mp4") == 0
        && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_")
            == name.size() - 4;
    std::ifstream file(mediaDir + "/" + name, std::ios::binary);
    if (!plain || mediaDir.empty() || !file)
        return GatewayError(404, "no such clip");
    ScriptedReply reply;
    reply.body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    reply.contentType = "video/mp4";
    return reply;
}

// The simulated decoders of the client's device map, read anew for every request.
ScriptedReply DevPlatform::Private::Decoders(const RecordedRequest &request) const
{
    ScriptedReply reply;
    if (request.method != "GET" && request.method != "HEAD") {
        reply.status = 405;
        reply.contentType = "text/plain; charset=utf-8";
        reply.body = "Method not allowed.\n";
        return reply;
    }
    reply.contentType = "text/html; charset=utf-8";
    // Without a program folder the path stays empty; joined as usual it would become
    // "/Devices.json" in the root folder.
    reply.body = DecoderPage(programDir.empty() ? std::string() : programDir + "/Devices.json").Render();
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

// Serves what no service of BuiltIn has claimed. Resolve gets the path as it was sent, not the
// decoded one, and decides whether it is refused, missing or found; here that becomes a 403, a 404
// or the file's contents.
ScriptedReply DevPlatform::Private::PageFile(const RecordedRequest &request)
{
    ScriptedReply reply;
    reply.contentType = "text/plain; charset=utf-8";
    if (request.method != "GET" && request.method != "HEAD") {
        reply.status = 405;
        reply.body = "Method not allowed.\n";
        return reply;
    }
    const PageFiles::Result found = pages.Resolve(request.rawPath);
    if (found.outcome == PageFiles::Outcome::Refused) {
        reply.status = 403;
        reply.body = "Forbidden.\n";
        return reply;
    }
    std::ifstream file(found.filePath, std::ios::binary);
    // A file that was resolved but cannot be opened counts as not found.
    if (found.outcome == PageFiles::Outcome::NotFound || !file) {
        reply.status = 404;
        reply.body = "Not found.\n";
        return reply;
    }
    reply.body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    reply.contentType = found.contentType;
    // Keeps the browser from storing the page, so an edited file shows on the next load.
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

DevPlatform::DevPlatform()
    : DevPlatform(Options())
{
}

DevPlatform::DevPlatform(Options options)
    : d(new Private(options.pagesDir, options.dataDir, options.mediaDir, options.programDir, options.alarmClockMs))
{
    // A zero or negative timeout is replaced by 5000 ms. These settings are read later without the
    // mutex, which works because nothing changes them after the constructor.
    d->headerTimeoutMs = options.headerTimeoutMs > 0 ? options.headerTimeoutMs : 5000;
    d->tlsCertificateFile = options.tlsCertificateFile;
    d->tlsPrivateKeyFile = options.tlsPrivateKeyFile;
    d->requestedTlsPort = options.tlsPort;
    d->httpsPlatform = options.httpsPlatform;
    d->recordUpTo = options.recordUpTo;
}

// The servers' handlers hold a plain pointer to the private data, so the threads must have ended
// before that data goes.
DevPlatform::~DevPlatform() { Stop(); }

// Prepares and binds everything in local variables and changes 'd' only after the last step that
// returns false, so a failed attempt leaves the platform as it was. Port 0 asks for a free port,
// which Port then tells. On success the loops have been given time to start, so requests can
// follow directly.
bool DevPlatform::Start(int port, std::string *error)
{
    if (IsRunning()) {
        if (error)
            *error = "already running";
        return false;
    }
    if (port < 0 || port > 65535) {
        if (error)
            *error = "port out of range";
        return false;
    }
    auto server = d->NewServer();
    std::unique_ptr<BoundedHttpServer> tlsServer;
    // Either file name alone is enough to ask for https, so a lone certificate is handed to UseTls
    // rather than ignored.
    if (!d->tlsCertificateFile.empty() || !d->tlsPrivateKeyFile.empty()) {
        tlsServer = d->NewServer();
        std::string problem;
        if (!tlsServer->UseTls(d->tlsCertificateFile, d->tlsPrivateKeyFile, &problem)) {
            if (error)
                *error = problem;
            return false;
        }
    }

    const int bound = Private::Bind(*server, port);
    // A failed bind shows as 0 for a given port and as a negative number when a free one was asked
    // for, so both are tested.
    if (bound <= 0) {
        if (error)
            *error = "cannot listen on " + std::string(kHost) + ":" + std::to_string(port);
        return false;
    }
    const int tlsBound = tlsServer ? Private::Bind(*tlsServer, d->requestedTlsPort) : 0;
    if (tlsServer && tlsBound <= 0) {
        if (error)
            *error = "cannot listen for https on " + std::string(kHost) + ":" + std::to_string(d->requestedTlsPort);
        return false;
    }

    {
        // The ports are set before the loops start, so the first request already gets the right
        // addresses. Clearing 'stopping' makes delayed replies wait again after an earlier Stop.
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = false;
        d->port = bound;
        d->tlsPort = tlsBound;
    }
    auto run = [](BoundedHttpServer *raw) {
        // The thread works on a raw pointer. The wait after it makes at most 5000 turns of 1 ms,
        // about five seconds, before it gives up.
        std::thread thread([raw] { raw->listen_after_bind(); });
        // Until the loop runs, a stop request would be lost and the thread never end.
        for (int i = 0; i < 5000 && !raw->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return thread;
    };
    // Ownership moves to 'd' before the thread starts; Stop relies on this when it joins the
    // thread first and destroys the server after.
    d->server = std::move(server);
    d->thread = run(d->server.get());
    if (tlsServer) {
        d->tlsServer = std::move(tlsServer);
        d->tlsThread = run(d->tlsServer.get());
    }
    return true;
}

// A server with the bounds and the routes of this platform, not yet listening.
std::unique_ptr<BoundedHttpServer> DevPlatform::Private::NewServer()
{
    // Both the http and the https server are made here, so they get the same limits and routes and
    // work on the same data.
    BoundedHttpServer::Limits limits;
    limits.headerTimeout = std::chrono::milliseconds(headerTimeoutMs);
    limits.maxHeaderLines = kMaxHeaderLines;
    limits.workers = kWorkers;
    auto server = std::make_unique<BoundedHttpServer>(limits);
    server->set_payload_max_length(kMaxPayloadBytes);
    // The library's default also sets SO_REUSEPORT, which lets a second server share a port that
    // is in use; a taken port must fail here instead.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // A kept-alive connection that stays silent for a second is closed, so that few wait at a time.
    server->set_keep_alive_timeout(1);
    // The handlers keep this plain pointer, so the object must outlive its servers; Stop destroys
    // them before it goes.
    Private *p = this;
    auto plain
        = [p](const httplib::Request &request, httplib::Response &response) { p->Serve(request, response, nullptr); };
    auto reading = [p](const httplib::Request &request, httplib::Response &response,
                       const httplib::ContentReader &reader) { p->Serve(request, response, &reader); };
    // The pattern matches any path, which leaves the routing and the 404 answers to Serve. The
    // library passes HEAD requests to the Get handler as well.
    const std::string any = ".*";
    server->Get(any, plain);
    server->Options(any, plain);
    // These methods may carry a body, so their handlers get a reader, through which Serve collects
    // it or its parts into the record.
    server->Post(any, reading);
    server->Put(any, reading);
    server->Patch(any, reading);
    server->Delete(any, reading);
    return server;
}

// The port bound (0: a free one asked for), or 0 when it cannot be bound.
int DevPlatform::Private::Bind(BoundedHttpServer &server, int port)
{
    if (port == 0)
        return server.bind_to_any_port(kHost);
    return server.bind_to_port(kHost, port) ? port : 0;
}

// Does nothing when no server runs, so it can be called again. The order counts: delays are woken
// first, because a serving thread deep in one would hold up the joins; then the loops are told to
// stop, and the servers are destroyed only after their threads have ended. Recorded requests,
// scripted replies and uploads stay readable and are there for a later Start.
void DevPlatform::Stop()
{
    if (!d->server)
        return;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    d->server->stop();
    if (d->tlsServer)
        d->tlsServer->stop();
    if (d->thread.joinable())
        d->thread.join();
    if (d->tlsThread.joinable())
        d->tlsThread.join();
    d->server.reset();
    d->tlsServer.reset();
    std::lock_guard<std::mutex> lock(d->mutex);
    d->port = 0;
    d->tlsPort = 0;
}

bool DevPlatform::IsRunning() const { return d->server != nullptr; }

int DevPlatform::Port() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->port;
}

// Before Start and after Stop the port is 0, so the address then ends in ":0".
std::string DevPlatform::BaseUrl() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->BaseUrlLocked();
}

int DevPlatform::TlsPort() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->tlsPort;
}

// Empty while no https port is bound.
std::string DevPlatform::TlsBaseUrl() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->TlsBaseUrlLocked();
}

// The two are joined as they are, so pathAndQuery brings its own leading slash.
std::string DevPlatform::Url(const std::string &pathAndQuery) const { return BaseUrl() + pathAndQuery; }

// Gives the http address when https is preferred but no https port is bound.
std::string DevPlatform::PlatformUrl() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->PlatformUrlLocked();
}

std::string DevPlatform::PagesDir() const { return d->pages.RootDir(); }

// Replaces the lasting reply of a path, matched against the decoded path without its query.
// Replies pushed for that path still go first. A status such as 0 or 600 returns false and changes
// nothing.
bool DevPlatform::SetReply(const std::string &path, const ScriptedReply &reply)
{
    if (!ValidStatus(reply.status))
        return false;
    std::lock_guard<std::mutex> lock(d->mutex);
    d->fixed[path] = reply;
    return true;
}

// Adds one reply to the end of the path's queue: after pushing 500 and then 200, the next request
// gets 500 and the one after it 200.
bool DevPlatform::PushReply(const std::string &path, const ScriptedReply &reply)
{
    if (!ValidStatus(reply.status))
        return false;
    std::lock_guard<std::mutex> lock(d->mutex);
    d->queued[path].push_back(reply);
    return true;
}

// Drops the lasting reply and the queued ones alike, so the next request to the path reaches
// BuiltIn.
void DevPlatform::ClearReply(const std::string &path)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->fixed.erase(path);
    d->queued.erase(path);
}

void DevPlatform::ClearReplies()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->fixed.clear();
    d->queued.clear();
}

// Returns a copy made under the lock, since serving threads go on adding to the list. It has the
// requests that Serve's limits have kept, in the order they were recorded.
std::vector<RecordedRequest> DevPlatform::Requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

std::vector<RecordedRequest> DevPlatform::RequestsTo(const std::string &path) const
{
    std::vector<RecordedRequest> found;
    std::lock_guard<std::mutex> lock(d->mutex);
    for (const RecordedRequest &request : d->requests) {
        if (request.path == path)
            found.push_back(request);
    }
    return found;
}

// Counts the requests still kept, so one that Serve has trimmed away no longer adds to the result.
std::size_t DevPlatform::CountRequests(const std::string &path) const
{
    std::size_t count = 0;
    std::lock_guard<std::mutex> lock(d->mutex);
    for (const RecordedRequest &request : d->requests) {
        if (request.path == path)
            ++count;
    }
    return count;
}

std::size_t DevPlatform::RequestCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests.size();
}

void DevPlatform::ClearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requests.clear();
    // Has to go back to zero with the list; a total left over would make Serve trim too early.
    d->recordedBodyBytes = 0;
}

// Replaces the earlier observer; an empty function ends the notices. The observer runs on the
// serving thread before the response is filled in, so a slow one holds up that reply.
void DevPlatform::SetRequestObserver(std::function<void(const RecordedRequest &)> observer)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->observer = std::move(observer);
}

// A name that already exists gets the new password.
void DevPlatform::AddAccount(const std::string &userName, const std::string &password)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->accounts[userName] = password;
}

// Takes the account of the constructor away too, so each login fails with 401 until AddAccount is
// called.
void DevPlatform::RemoveAccounts()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->accounts.clear();
}

// An empty text leaves 'overrides' null, which Login treats as none. A text that does not parse or
// is no object returns false and keeps the earlier overrides. Logins already answered are not
// touched.
bool DevPlatform::SetLoginOverrides(const std::string &jsonObject)
{
    Json::Value overrides;
    if (!jsonObject.empty() && (!ParseJson(jsonObject, overrides) || !overrides.isObject()))
        return false;
    std::lock_guard<std::mutex> lock(d->mutex);
    d->loginOverrides = overrides;
    return true;
}

std::vector<LoginRecord> DevPlatform::Logins() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->logins;
}

// Empty until TokenRefresh or AlarmToken has answered for the first time.
std::string DevPlatform::LastRefreshedZylToken() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->lastZylToken;
}

std::vector<StoredObject> DevPlatform::StoredObjects() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->objects;
}

// PlatformUrl and Port each take the lock themselves, so it must not be held here. There is no
// check for a running server; without one the text is rendered with port 0.
std::string DevPlatform::LocalcfgText() const { return LocalcfgWriter(PlatformUrl(), kHost, Port()).Render(); }

bool DevPlatform::WriteLocalcfg(const std::string &filePath, std::string *error) const
{
    // Without a server the port is 0, and a client reading the written file would find nothing at
    // that address.
    if (!IsRunning()) {
        if (error)
            *error = "the server is not running";
        return false;
    }
    return LocalcfgWriter(PlatformUrl(), kHost, Port()).Write(filePath, error);
}

} // namespace devplatform
