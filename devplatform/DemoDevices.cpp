#include "DemoDevices.h"
#include "DemoDecoders.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <memory>

namespace devplatform {

const std::vector<DemoDevice> &DemoDevices()
{
    // A recorder with four cameras at the front of the shop, a camera in the stock room that is
    // off line, a camera over the car park, and one PTZ dome for each road its commands can take.
    static const std::vector<DemoDevice> devices = {
        { "DEMO0001", "Front door NVR", "NV-4108", true, false, "admin", "demo-nvr", 37777,
            { { 1, "Entrance", 0, "", true, true }, { 2, "Cash desk", 0, "", true, false },
                { 3, "Aisle 1", 0, "", true, true }, { 4, "Aisle 2", 0, "", true, true } } },
        { "DEMO0002", "Stock room camera", "IPC-2120", false, false, "admin", "demo-cam", 0,
            { { 1, "Stock room", 0, "", false, true } } },
        { "DEMO0003", "Car park camera", "IPC-4230", true, false, "", "", 0, { { 1, "Car park", 0, "", true, true } } },
        // The device-link dome answers its demo account through a tunnel.
        { "DEMO0101", "PTZ dome (device link)", "SD-2204", true, true, "admin", "demo-ptz", 37778,
            { { 1, "Sales floor", 0, "PTZ", false, true } } },
        { "DEMO0102", "PTZ dome (cloud)", "SD-2204", true, true, "", "", 0,
            { { 1, "Back entrance", 1, "PT,CollectionPoint,Directly", false, true } } },
        { "DEMO0103", "PTZ dome (gateway)", "SD-2204", true, true, "", "", 0,
            { { 1, "Loading bay", 2, "CollectionPoint", false, true } } },
    };
    return devices;
}

const std::vector<DemoDevice> &DemoDoorStations()
{
    static const std::vector<DemoDevice> doorStations = {
        { "DEMO0201", "Back door station", "VTO-2201", true, false, "", "", 0,
            { { 1, "Back door", 1, "", false, true } } },
    };
    return doorStations;
}

std::string DemoClipName(const DemoDevice &device, const DemoChannel &channel)
{
    return DemoRecordsName(device, channel) + ".mp4";
}

std::string DemoRecordsName(const DemoDevice &device, const DemoChannel &channel)
{
    return std::string(device.id) + "-" + std::to_string(channel.number);
}

std::string DemoCallClipName(const DemoDevice &device, const DemoChannel &channel)
{
    return DemoRecordsName(device, channel) + "-call.mp4";
}

namespace {

Json::Value DemoSubController(int index, const char *name, bool online, int door, std::vector<const char *> readers)
{
    Json::Value doorEntry(Json::objectValue);
    doorEntry["door"] = door;
    doorEntry["readers"] = Json::Value(Json::arrayValue);
    for (const char *reader : readers)
        doorEntry["readers"].append(reader);
    Json::Value sub(Json::objectValue);
    sub["index"] = index;
    sub["name"] = name;
    sub["online"] = online;
    sub["doors"] = Json::Value(Json::arrayValue);
    sub["doors"].append(doorEntry);
    return sub;
}

Json::Value DemoAccessController()
{
    Json::Value access(Json::objectValue);
    access["model"] = "ACU-MASTER-2D";
    access["answerDelayMs"] = 200;
    access["subControllers"] = Json::Value(Json::arrayValue);
    access["subControllers"].append(DemoSubController(0, "Shop floor controller", true, 0, { "1", "2" }));
    access["subControllers"].append(DemoSubController(1, "Stock room controller", false, 1, { "3" }));
    Json::Value entry(Json::objectValue);
    entry["deviceId"] = "DEMO-ACU-01";
    entry["address"] = "127.0.0.21";
    entry["port"] = 37777;
    entry["user"] = "";
    entry["password"] = "";
    entry["channels"] = Json::Value(Json::arrayValue);
    entry["accessControl"] = access;
    return entry;
}

} // namespace

std::string RenderDemoDeviceMap(const std::string &mediaFolder)
{
    Json::Value map(Json::objectValue);
    // The domes keep their presets and cruises in a memory file, as cameras do, across restarts
    // of the client.
    map["ptzMemory"] = mediaFolder + "/PtzMemory.json";
    map["devices"] = Json::Value(Json::arrayValue);
    std::vector<DemoDevice> devices = DemoDevices();
    devices.insert(devices.end(), DemoDoorStations().begin(), DemoDoorStations().end());
    for (const DemoDevice &device : devices) {
        Json::Value entry(Json::objectValue);
        entry["deviceId"] = device.id;
        entry["online"] = device.online;
        if (*device.user) {
            entry["user"] = device.user;
            entry["password"] = device.password;
        }
        if (device.port > 0)
            entry["port"] = device.port;
        entry["channels"] = Json::Value(Json::arrayValue);
        for (const DemoChannel &channel : device.channels) {
            Json::Value item(Json::objectValue);
            item["channel"] = channel.number;
            item["live"] = mediaFolder + "/" + DemoClipName(device, channel);
            if (channel.records)
                item["records"] = mediaFolder + "/records/" + DemoRecordsName(device, channel);
            item["ptz"] = device.ptzDome;
            item["talk"] = channel.talk;
            entry["channels"].append(item);
        }
        map["devices"].append(entry);
    }
    // The decoders the logic library logs in to, found by address and port.
    Json::Value decoders;
    const std::string decoderText = "[" + DemoDecoders::MapEntries() + "]";
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    if (reader->parse(decoderText.data(), decoderText.data() + decoderText.size(), &decoders, nullptr)) {
        for (const Json::Value &decoder : decoders)
            map["devices"].append(decoder);
    }
    // The shop's access controller: two sub-controllers, one door each (the organisation's door
    // channels 0 and 1); the stock room's sub-controller is off line. It logs in with the empty
    // account the organisation file gives its devices.
    map["devices"].append(DemoAccessController());
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    return Json::writeString(writer, map) + "\n";
}

} // namespace devplatform
