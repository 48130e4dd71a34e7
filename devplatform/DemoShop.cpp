#include "DemoShop.h"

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

// The demo shop's cameras: one recorder with four cameras at the front of the shop, a camera in
// the stock room that is off line, and a camera over the car park.
struct DemoChannel
{
    int number;
    const char *name;
    bool online;
};

struct DemoDevice
{
    const char *id;
    const char *name;
    const char *model;
    bool online;
    std::vector<DemoChannel> channels;
};

const char *const kShopName = "Harbour Street";
const char *const kShopCode = "HS-0001";

const std::vector<DemoDevice> &Devices()
{
    static const std::vector<DemoDevice> devices = {
        { "DEMO0001", "Front door NVR", "NV-4108", true,
            { { 1, "Entrance", true }, { 2, "Cash desk", true }, { 3, "Aisle 1", true }, { 4, "Aisle 2", true } } },
        { "DEMO0002", "Stock room camera", "IPC-2120", false, { { 1, "Stock room", false } } },
        { "DEMO0003", "Car park camera", "IPC-4230", true, { { 1, "Car park", true } } },
    };
    return devices;
}

} // namespace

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
    answer["accountType"] = 1;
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
    menus.append(Menu("Live & Playback", "/basic/#/client/videoPlayBack", true));
    menus.append(Menu("Shop Inspection", "/evaluation/#/client/videoShop", false));
    menus.append(Menu("Patrol Records", "/evaluation/#/client/patrolRecord", false));
    menus.append(Menu("Alarm Centre", "/alarm/#/client/infoCenter", false));
    menus.append(Menu("Tour Plans", "/basic/#/client/wheelPatrolConfig", false));
    menus.append(Menu("Face Compare", "/face/#/client/realTimeCompare", false));
    menus.append(Menu("Cash Register", "/device/#/client/cashRegister", false));
    menus.append(Menu("Video Wall", "/device/#/client/videoWall", false));
    menus.append(Menu("Decoders", "/device/#/client/decompilerManage", false));
    menus.append(Menu("Downloads", "/#/client/noPage", false));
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
    Json::Value data(Json::objectValue);
    data["list"] = Json::Value(Json::arrayValue);
    for (const DemoDevice &device : Devices()) {
        Json::Value entry(Json::objectValue);
        entry["deviceId"] = device.id;
        entry["deviceName"] = device.name;
        entry["online"] = device.online ? 1 : 0;
        entry["channels"] = Json::Value(Json::arrayValue);
        for (const DemoChannel &channel : device.channels) {
            Json::Value item(Json::objectValue);
            item["channelId"] = channel.number;
            item["channelName"] = channel.name;
            item["online"] = channel.online ? 1 : 0;
            entry["channels"].append(item);
        }
        data["list"].append(entry);
    }
    data["total"] = static_cast<int>(Devices().size());
    return data;
}

Json::Value DemoShop::Shop()
{
    Json::Value shop(Json::objectValue);
    shop["shopName"] = kShopName;
    shop["shopCode"] = kShopCode;
    shop["devices"] = Json::Value(Json::arrayValue);
    for (const DemoDevice &device : Devices()) {
        Json::Value entry(Json::objectValue);
        entry["deviceID"] = device.id;
        entry["devName"] = device.name;
        entry["deviceModel"] = device.model;
        entry["isOnline"] = device.online ? 1 : 0;
        entry["channels"] = Json::Value(Json::arrayValue);
        for (const DemoChannel &channel : device.channels) {
            Json::Value item(Json::objectValue);
            item["channelID"] = channel.number;
            item["channelName"] = channel.name;
            item["isOnline"] = channel.online ? 1 : 0;
            entry["channels"].append(item);
        }
        shop["devices"].append(entry);
    }
    // What the platform's pages show beside the cameras.
    shop["unread"] = Json::Value(Json::objectValue);
    shop["unread"]["alarmNum"] = "2";
    shop["unread"]["eventNum"] = "1";
    shop["unread"]["reformNum"] = "0";
    return shop;
}

} // namespace devplatform
