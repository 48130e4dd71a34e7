/*
 * Builds the JSON answers and lists of the demo retail chain from fixed texts and the tables of
 * DemoDevices. The methods are static; what varies comes in as the session, the base URL, the
 * request body or the current time. Shop gathers the most: it turns devices and door stations into
 * entries through DeviceEntry and adds the lists of Inspections, Faces and Calls. Those three
 * lists share one time anchor, fixed by whichever is asked for first, so views made minutes apart
 * agree.
 */
#include "DemoShop.h"

#include "DemoDevices.h"
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace devplatform {

namespace {

Json::Value Menu(const char *name, const char *path, bool navigation)
{
    Json::Value menu(Json::objectValue);
    menu["menuName"] = name;
    menu["menuPath"] = path;
    menu["menuNavigation"] = navigation;
    return menu;
}

const char *const kShopName = "Harbour Street";
const char *const kShopCode = "HS-0001";

// The platform names the same things differently in its services.
struct DeviceKeys
{
    const char *deviceId;
    const char *deviceName;
    const char *channelId;
    const char *online;
};

// Writes one device with its channels under the caller's key names, so that DeviceList and Shop
// can share it. A channel has no state of its own here: with the device offline, each of its
// channels is written as 0 too.
Json::Value DeviceEntry(const DemoDevice &device, const DeviceKeys &keys)
{
    Json::Value entry(Json::objectValue);
    entry[keys.deviceId] = device.id;
    entry[keys.deviceName] = device.name;
    entry[keys.online] = device.online ? 1 : 0;
    // Set before the loop, so a device without channels still gets an empty array rather than no
    // key.
    entry["channels"] = Json::Value(Json::arrayValue);
    for (const DemoChannel &channel : device.channels) {
        Json::Value item(Json::objectValue);
        item[keys.channelId] = channel.number;
        item["channelName"] = channel.name;
        item[keys.online] = device.online ? 1 : 0;
        item["accessSource"] = channel.accessSource;
        item["chnAbility"] = channel.ability;
        entry["channels"].append(item);
    }
    return entry;
}

constexpr std::int64_t kMinuteMs = 60000;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;
// A day is 24 * 3600000 = 86400000 ms. The 64-bit type keeps sums with epoch milliseconds in
// range, which 32 bits cannot hold.
constexpr std::int64_t kDayMs = 24 * kHourMs;

// The moment the demo's dated lists (inspections, faces, calls) are dated back from: the first
// moment this run was asked for one of them, never later than 'nowMs', so that every look at a list,
// and every view of it, shows the same times.
std::int64_t DatedFrom(std::int64_t nowMs)
{
    // Requests may arrive on several threads at once; call_once lets one of them set the value
    // while the others wait for it.
    static std::once_flag once;
    static std::int64_t firstAskedMs = 0;
    std::call_once(once, [nowMs] { firstAskedMs = nowMs; });
    // If the first call came at 5000, a call at 9000 gets 5000, while a call at 4000 gets 4000, so
    // no entry is dated after its caller's present.
    return std::min(firstAskedMs, nowMs);
}

} // namespace

// Combines the caller's session values with the fixed account data, the forbidden buttons and the
// menus. The platform's Login may still replace or add members, so the values set here are
// defaults.
Json::Value DemoShop::LoginAnswer(const Session &session)
{
    Json::Value answer(Json::objectValue);
    answer["userName"] = session.userName;
    answer["userType"] = "Shop owner";
    answer["userPhoto"] = "";
    answer["token"] = session.token;
    answer["logoImagePath"] = "";
    // The chain shows the product's own name in the title bar.
    answer["logoName"] = "Nimbrel";
    // An account that may keep presets and cruises (types 3 and 4); 3 would have no intercom.
    answer["accountType"] = 4;
    answer["serviceTime"] = 365;
    answer["zylToken"] = session.zylToken;
    answer["phone"] = "13800000000";
    answer["companyId"] = 1001;
    answer["id"] = 20001;
    answer["salt"] = session.salt;
    answer["noPossessPcBtnList"] = ForbiddenButtons();
    answer["menuList"] = Menus();
    Json::Value functionConfig(Json::objectValue);
    functionConfig["waterMark"] = 1;
    answer["functionConfig"] = functionConfig;
    return answer;
}

Json::Value DemoShop::Menus()
{
    Json::Value menus(Json::arrayValue);
    menus.append(Menu("Home", "/client/firstPagePc", true));
    menus.append(Menu("Video", "/basic/#/client/videoPlayBack", true));
    menus.append(Menu("Inspect", "/evaluation/#/client/videoShop", false));
    menus.append(Menu("Reports", "/evaluation/#/client/patrolRecord", false));
    menus.append(Menu("Alarms", "/alarm/#/client/infoCenter", false));
    menus.append(Menu("Tours", "/basic/#/client/wheelPatrolConfig", false));
    menus.append(Menu("Faces", "/face/#/client/realTimeCompare", false));
    menus.append(Menu("Tills", "/device/#/client/cashRegister", false));
    menus.append(Menu("TV wall", "/device/#/client/videoWall", false));
    menus.append(Menu("Decoder", "/device/#/client/decompilerManage", false));
    menus.append(Menu("Devices", "/device/#/client/deviceConfig", false));
    menus.append(Menu("Calls", "/community/#/client/callRecord", false));
    menus.append(Menu("Doors", "/community/#/client/accessControl", false));
    menus.append(Menu("Files", "/#/client/noPage", false));
    return menus;
}

Json::Value DemoShop::ForbiddenButtons()
{
    Json::Value buttons(Json::arrayValue);
    buttons.append("recordBack_overTurn");
    buttons.append("faceCompare_overTurn");
    return buttons;
}

Json::Value DemoShop::VersionData(const std::string &baseUrl)
{
    Json::Value data(Json::objectValue);
    data["version"] = "V1.000.0000000.0.R";
    data["filesize"] = "0";
    data["url"] = baseUrl + "/download/NimbrelSetup.zip";
    data["leastVersion"] = "";
    data["desc"] = "No newer client on the demo platform.";
    return data;
}

Json::Value DemoShop::DeviceList()
{
    const DeviceKeys keys { "deviceId", "deviceName", "channelId", "online" };
    Json::Value data(Json::objectValue);
    data["list"] = Json::Value(Json::arrayValue);
    for (const DemoDevice &device : DemoDevices())
        data["list"].append(DeviceEntry(device, keys));
    data["total"] = static_cast<int>(DemoDevices().size());
    return data;
}

std::vector<DemoShop::Inspection> DemoShop::Inspections(std::int64_t nowMs)
{
    // The rows below are put newest first by hand; nothing sorts them. With an anchor of day 10 at
    // 12:00 they fall on day 9 at 11:15, day 7 at 10:00, day 5 at 08:00 and day 5 at 06:00.
    const std::int64_t anchorMs = DatedFrom(nowMs);
    // The latest one is the inspection whose score of 92 the shop's messages announced the day
    // before; the ranking averages these per shop.
    return {
        { anchorMs - kDayMs - 45 * kMinuteMs, kShopName, "demo", 92 },
        { anchorMs - 3 * kDayMs - 2 * kHourMs, kShopName, "demo", 88 },
        { anchorMs - 5 * kDayMs - 4 * kHourMs, kShopName, "A. Reyes", 95 },
        { anchorMs - 5 * kDayMs - 6 * kHourMs, "Quay Road", "A. Reyes", 87 },
    };
}

std::vector<DemoShop::Face> DemoShop::Faces(std::int64_t nowMs)
{
    // The ages run 27, 24 and 18 minutes, so oldest first, the reverse of the other two dated
    // lists. The second face matches nobody; its empty person is what Shop tests to leave out both
    // names.
    const std::int64_t anchorMs = DatedFrom(nowMs);
    return {
        { 1, anchorMs - 27 * kMinuteMs, "Entrance", 92, "J. Marsh", "Regular customers" },
        { 2, anchorMs - 24 * kMinuteMs, "Cash desk", 88, "", "" },
        { 3, anchorMs - 18 * kMinuteMs, "Entrance", 95, "A. Reyes", "Staff" },
    };
}

std::vector<DemoShop::Call> DemoShop::Calls(std::int64_t nowMs)
{
    // front() is used twice below, so there must be at least one door station and it must have at
    // least one channel; on an empty list the result is undefined.
    const std::int64_t anchorMs = DatedFrom(nowMs);
    // The shop's one door station rang twice: answered by the demo user, and in the night, missed.
    const DemoDevice &station = DemoDoorStations().front();
    // Each call's video is its recording, not the camera's live clip.
    const std::string clip = DemoCallClipName(station, station.channels.front());
    return {
        { anchorMs - 47 * kMinuteMs, station.name, "demo", clip },
        { anchorMs - 20 * kHourMs, station.name, "Missed", clip },
    };
}

Json::Value DemoShop::Shop(std::int64_t nowMs)
{
    // The keys of the page calls, so the page hands a channel on as it stands.
    const DeviceKeys keys { "deviceID", "devName", "channelID", "isOnline" };
    Json::Value shop(Json::objectValue);
    shop["shopName"] = kShopName;
    shop["shopCode"] = kShopCode;
    shop["devices"] = Json::Value(Json::arrayValue);
    for (const DemoDevice &device : DemoDevices()) {
        Json::Value entry = DeviceEntry(device, keys);
        entry["deviceModel"] = device.model;
        // An empty user marks a device without a login, and then neither key is written. The
        // pointer itself must not be null, as its first character is read here.
        if (*device.user) {
            entry["userName"] = device.user;
            entry["password"] = device.password;
        }
        shop["devices"].append(entry);
    }
    shop["doorStations"] = Json::Value(Json::arrayValue);
    for (const DemoDevice &device : DemoDoorStations()) {
        Json::Value entry = DeviceEntry(device, keys);
        entry["deviceModel"] = device.model;
        shop["doorStations"].append(entry);
    }
    shop["inspections"] = Json::Value(Json::arrayValue);
    for (const Inspection &inspection : Inspections(nowMs)) {
        Json::Value entry(Json::objectValue);
        // Milliseconds since the epoch need more than 32 bits, so the time goes in as Json's
        // 64-bit integer.
        entry["time"] = Json::Int64(inspection.timeMs);
        entry["shop"] = inspection.shop;
        entry["inspector"] = inspection.inspector;
        entry["score"] = inspection.score;
        shop["inspections"].append(entry);
    }
    shop["faces"] = Json::Value(Json::arrayValue);
    for (const Face &face : Faces(nowMs)) {
        Json::Value entry(Json::objectValue);
        entry["snapId"] = face.snapId;
        entry["time"] = Json::Int64(face.timeMs);
        entry["channelName"] = face.channel;
        entry["score"] = face.score;
        // A match can be told by the presence of "person"; "list" comes and goes with it.
        if (!face.person.empty()) {
            entry["person"] = face.person;
            entry["list"] = face.list;
        }
        shop["faces"].append(entry);
    }
    shop["calls"] = Json::Value(Json::arrayValue);
    for (const Call &call : Calls(nowMs)) {
        Json::Value entry(Json::objectValue);
        entry["time"] = Json::Int64(call.timeMs);
        entry["doorStation"] = call.doorStation;
        entry["shop"] = kShopName;
        entry["answeredBy"] = call.answeredBy;
        entry["clip"] = call.clip;
        shop["calls"].append(entry);
    }
    return shop;
}

// The platform looks up the target of a redeployed alarm in this same answer, so a user added here
// can be chosen there with no other change.
Json::Value DemoShop::StoreUsers()
{
    Json::Value users(Json::arrayValue);
    const std::pair<const char *, int> demo[]
        = { { "Alice Chen", 1001 }, { "Ben Ortiz", 1002 }, { "Chloe Martin", 1003 }, { "Dev Patel", 1004 } };
    for (const auto &user : demo) {
        Json::Value entry(Json::objectValue);
        entry["username"] = user.first;
        entry["id"] = user.second;
        users.append(entry);
    }
    Json::Value answer(Json::objectValue);
    // A number here, while ChannelQuery gives its "code" as text.
    answer["code"] = 0;
    answer["msg"] = "success";
    answer["data"] = users;
    return answer;
}

Json::Value DemoShop::ChannelQuery(const Json::Value &body)
{
    Json::Value answer(Json::objectValue);
    // Names are looked up only in an object, as jsoncpp's operator[] takes no name on an array or
    // a number. A missing member and a body of another type both end as null, and so in the error
    // below.
    const Json::Value &deviceId = body.isObject() ? body["deviceId"] : Json::Value::nullSingleton();
    const Json::Value &channelId = body.isObject() ? body["channelId"] : Json::Value::nullSingleton();
    // A channelId sent as the text "1" is refused; the number 1 passes.
    if (!deviceId.isString() || !channelId.isIntegral()) {
        answer["code"] = "1";
        answer["msg"] = "deviceId and channelId are required";
        return answer;
    }
    answer["code"] = "0";
    answer["msg"] = "success";
    // An unknown device or channel is no error: the loops add nothing, and the answer keeps code
    // "0" with this empty array.
    answer["data"] = Json::Value(Json::arrayValue);
    for (const DemoDevice &device : DemoDevices()) {
        if (deviceId.asString() != device.id)
            continue;
        for (const DemoChannel &channel : device.channels) {
            if (channel.number != channelId.asInt())
                continue;
            Json::Value item(Json::objectValue);
            item["deviceId"] = device.id;
            item["deviceName"] = device.name;
            item["channelId"] = channel.number;
            item["channelName"] = channel.name;
            item["onlineStatus"] = device.online ? 1 : 0;
            item["accessSource"] = channel.accessSource;
            answer["data"].append(item);
        }
    }
    return answer;
}

} // namespace devplatform
