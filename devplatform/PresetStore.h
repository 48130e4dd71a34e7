#pragma once

#include <json/json.h>

#include <mutex>
#include <string>

namespace devplatform {

// The platform's PTZ preset records of the two gateway paths, "/gateway/device/cruise/preset"
// (P2P cameras: list, add, change, delete) and "/gateway/device/cruise/collectionPoint" (cloud
// and gateway cameras: list, add, delete), kept per device and channel. Ids are assigned here.
// With a data folder the records live in its "presets.json" and outlive a restart; a file that
// cannot be read is moved aside, never written over. Thread-safe.
class PresetStore
{
public:
    static const char *const kPresetPath;
    static const char *const kCollectionPointPath;
    // PTZ cruise plans: list, create, change, delete by id, switch on or off.
    static const char *const kPlanPath;

    struct Answer
    {
        int status = 200;
        Json::Value body;
    };

    // An empty folder keeps the records in memory only.
    explicit PresetStore(std::string dataDir);

    // True for a path of the two services (with or without "/<id>").
    static bool Serves(const std::string &path);
    // Answers a request of one of the two paths: {"code", "success", "msg", "data"}; a refusal has
    // "success" false and "data" {"failType": "2" add, "3" list, "4" change, "5" delete}.
    // The body is null when it is not JSON.
    Answer Serve(const std::string &method, const std::string &path, const std::string &deviceId,
        const std::string &channelId, const Json::Value &body);

private:
    Answer List(const std::string &store, const std::string &deviceId, const std::string &channelId);
    Answer Add(const std::string &store, const Json::Value &body);
    Answer Change(const std::string &store, const Json::Value &body);
    Answer Delete(const std::string &store, const std::string &id);
    // PTZ cruise plans, kept beside the presets as records of the store "presetPlan".
    Answer ServePlan(const std::string &method, const std::string &id, const std::string &deviceId,
        const std::string &channelId, const Json::Value &body);
    Answer ListPlans(const std::string &deviceId, const std::string &channelId);
    Answer CreatePlan(const Json::Value &body);
    Answer ChangePlan(const Json::Value &body);
    Answer SwitchPlan(const Json::Value &body);
    void Load();
    bool Save();

    std::string m_file;
    std::mutex m_mutex;
    Json::Value m_records; // array of {"store", "id", "deviceId", "channelId", "pointCode", "pointName", ...}
    Json::Int64 m_nextId = 1;
};

} // namespace devplatform
