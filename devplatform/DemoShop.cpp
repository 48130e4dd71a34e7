#include "DemoShop.h"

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

Json::Value Channel(int number, const char *name, bool online)
{
    Json::Value channel(Json::objectValue);
    channel["channelId"] = number;
    channel["channelName"] = name;
    channel["online"] = online ? 1 : 0;
    return channel;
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
    answer["logoName"] = "Demo Retail";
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
    Json::Value first(Json::objectValue);
    first["deviceId"] = "DEMO0001";
    first["deviceName"] = "Front door NVR";
    first["online"] = 1;
    first["channels"] = Json::Value(Json::arrayValue);
    first["channels"].append(Channel(1, "Entrance", true));
    first["channels"].append(Channel(2, "Cash desk", true));

    Json::Value second(Json::objectValue);
    second["deviceId"] = "DEMO0002";
    second["deviceName"] = "Stock room camera";
    second["online"] = 0;
    second["channels"] = Json::Value(Json::arrayValue);
    second["channels"].append(Channel(1, "Stock room", false));

    Json::Value data(Json::objectValue);
    data["list"] = Json::Value(Json::arrayValue);
    data["list"].append(first);
    data["list"].append(second);
    data["total"] = 2;
    return data;
}

} // namespace devplatform
