#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

namespace devplatform {

// The demo retail chain behind devplatform: what its login answer, menus, rights, devices and
// version announcement look like.
class DemoShop
{
public:
    struct Session
    {
        std::string userName;
        std::string token;
        std::string zylToken;
        std::string salt;
    };

    // The whole login answer that the login page hands the client as "NotifyLoginSucc".
    static Json::Value LoginAnswer(const Session &session);
    // {"menuName", "menuPath", "menuNavigation"} of every demo menu, in display order.
    static Json::Value Menus();
    // Buttons the demo user may not use (permission keys).
    static Json::Value ForbiddenButtons();
    // The "data" of the version reply: a version that is not newer than any client, so the
    // client starts no updater unless a test scripts a newer one.
    static Json::Value VersionData(const std::string &baseUrl);
    // The "data" of the consumer-cloud device list.
    static Json::Value DeviceList();
    // The demo shop as its platform pages show it: name, code, devices with their channels (in the
    // keys the page calls use), its door stations in the same form, the chain's inspections
    // ("inspections": {"time" in milliseconds, "shop", "inspector", "score"}, newest first), the
    // faces its cameras saw ("faces": {"snapId", "time", "channelName", "score", and "person" and
    // "list" for a face that resembles one of the shop's lists}) and its door stations' calls
    // ("calls": {"time", "doorStation", "shop", "answeredBy", "clip"}, newest first) as of 'nowMs'.
    // Its messages and their unread counts are DemoAlarms'.
    static Json::Value Shop(std::int64_t nowMs);

    // One inspection of a shop of the chain, as Patrol Records lists it and its export writes it.
    struct Inspection
    {
        std::int64_t timeMs;
        std::string shop;
        std::string inspector;
        int score;
    };
    // The chain's inspections of the last week, newest first, dated back from the first moment
    // this run was asked for one of the shop's dated lists (never later than 'nowMs'): Reports
    // lists them when the page loads and "Export records" writes them minutes later, and both
    // show the same times.
    static std::vector<Inspection> Inspections(std::int64_t nowMs);

    // A face one of the shop's cameras saw; a match also names whom of which of the shop's lists
    // it resembles (both empty for a face that resembles no one).
    struct Face
    {
        int snapId;
        std::int64_t timeMs;
        std::string channel;
        int score;
        std::string person;
        std::string list;
    };
    // The faces of the half hour before the same first moment, oldest first: the snapshot and
    // match dialogs list them, at whatever moment they open, with the same times.
    static std::vector<Face> Faces(std::int64_t nowMs);

    // A call of one of the shop's door stations (DemoDoorStations), with its recording (DemoCallClipName).
    struct Call
    {
        std::int64_t timeMs;
        std::string doorStation;
        std::string answeredBy; // "Missed" for a call no one answered
        std::string clip; // the door station's recording of the call in the media folder
    };
    // The door stations' calls of the day before the same first moment, newest first.
    static std::vector<Call> Calls(std::int64_t nowMs);
    // The answer of the channel look-up "/gateway/device/channel/query" for its body {"channelId",
    // "deviceId", ...}: {"code": "0", "msg", "data": [{"deviceName", "channelName", "onlineStatus",
    // "accessSource"}]}, "data" empty for a channel the shop does not have; "code" "1" for a body
    // without a device id.
    static Json::Value ChannelQuery(const Json::Value &body);
    // The answer of "/gateway/membership/store/outer/face/getUserList": {"code": 0, "data":
    // [{"username", "id"}, ...]}, the shop's users an alarm may be redeployed to.
    static Json::Value StoreUsers();
};

} // namespace devplatform
