/*
 * Holds one fixed table of decoders and renders it in two JSON forms: as text for the device map,
 * which RenderDemoDeviceMap wraps in brackets and parses, and as a tree of shop records. Address,
 * port and account in both come from the same row, so a record always matches the map entry it
 * should log in to. Nothing here changes after the table is first built.
 */
#include "DemoDecoders.h"

namespace devplatform {

// Built on the first call and kept until the program ends, so the reference may be held. The last
// field of a row is raw JSON: members without outer braces or a trailing comma. The walls' output
// names match those MapEntries generates, which count from 1, while "number" counts from 0: "HDMI
// 1" is number 0.
const std::vector<DemoDecoders::Decoder> &DemoDecoders::Decoders()
{
    // The NVD splits a wall of two screens side by side; the matrix lays windows out freely on a
    // two-by-two wall of its first four outputs.
    static const std::vector<Decoder> decoders = {
        { "DEMO-NVD-01", "Front NVD", "127.0.0.11", 37777, "admin", "demo-nvd", 7, "ND-4104", true, 4, 4, "HDMI", false,
            "\"splitCaps\": [1, 4, 9, 16], \"walls\": [{\"id\": 1, \"name\": \"Shop window\", \"enabled\": true, "
            "\"screens\": [{\"id\": \"1-1\", \"name\": \"Left\", \"unit\": [1, 1], \"cells\": [0, 0, 0, 0], "
            "\"outputs\": [{\"name\": \"HDMI 1\", \"number\": 0}]}, "
            "{\"id\": \"1-2\", \"name\": \"Right\", \"unit\": [1, 1], \"cells\": [1, 0, 1, 0], "
            "\"outputs\": [{\"name\": \"HDMI 2\", \"number\": 1}]}]}]" },
        { "DEMO-MTX-01", "Back office matrix", "127.0.0.12", 37777, "admin", "demo-matrix", 8, "MX-8800", true, 0, 8,
            "Output", true,
            "\"walls\": [{\"id\": 1, \"name\": \"Demo wall\", \"enabled\": true, \"screens\": ["
            "{\"id\": \"1-1\", \"name\": \"Screen 1\", \"unit\": [1, 1], \"cells\": [0, 0, 0, 0], "
            "\"outputs\": [{\"name\": \"Output 1\", \"number\": 0}]}, "
            "{\"id\": \"1-2\", \"name\": \"Screen 2\", \"unit\": [1, 1], \"cells\": [1, 0, 1, 0], "
            "\"outputs\": [{\"name\": \"Output 2\", \"number\": 1}]}, "
            "{\"id\": \"1-3\", \"name\": \"Screen 3\", \"unit\": [1, 1], \"cells\": [0, 1, 0, 1], "
            "\"outputs\": [{\"name\": \"Output 3\", \"number\": 2}]}, "
            "{\"id\": \"1-4\", \"name\": \"Screen 4\", \"unit\": [1, 1], \"cells\": [1, 1, 1, 1], "
            "\"outputs\": [{\"name\": \"Output 4\", \"number\": 3}]}]}]" },
        { "DEMO-NVD-02", "Stock room NVD", "127.0.0.13", 37777, "admin", "demo-nvd", 7, "ND-2102", false, 2, 2, "HDMI",
            false, "\"splitCaps\": [1, 4]" },
    };
    return decoders;
}

// Values are pasted in without escaping, so a quote or backslash in a row breaks the text. The
// parse in RenderDemoDeviceMap then fails as a whole, and the map gets none of the decoders.
std::string DemoDecoders::MapEntries()
{
    std::string text;
    for (const Decoder &decoder : Decoders()) {
        std::string outputs;
        // With "HDMI" and 2 this gives "HDMI 1", "HDMI 2", each in quotes.
        for (int i = 1; i <= decoder.outputs; ++i)
            outputs += std::string(i > 1 ? ", " : "") + "\"" + decoder.outputName + " " + std::to_string(i) + "\"";
        if (!text.empty())
            text += ",\n";
        // A decoder without video inputs, such as the matrix, gets no "present" member. 'more'
        // follows a comma, so it can't be empty.
        text += std::string("    {\"deviceId\": \"") + decoder.serial + "\", \"address\": \"" + decoder.address
            + "\", \"port\": " + std::to_string(decoder.port) + ", \"online\": " + (decoder.online ? "true" : "false")
            + ", \"user\": \"" + decoder.user + "\", \"password\": \"" + decoder.password + "\", \"channels\": [],\n"
            + "     \"decoder\": {\"kind\": " + std::to_string(decoder.kind) + ", \"model\": \"" + decoder.model
            + "\", \"videoInputs\": " + std::to_string(decoder.videoInputs)
            + (decoder.videoInputs ? ", \"present\": [0, 1]" : "") + ", \"outputs\": [" + outputs
            + "], \"alarmInputs\": 2, \"alarmOutputs\": 1, \"freeWindows\": " + (decoder.freeWindows ? "true" : "false")
            + ", \"answerDelayMs\": 200, \"infoEveryMs\": 0, " + decoder.more + "}}";
    }
    return text;
}

Json::Value DemoDecoders::Stores()
{
    Json::Value stores(Json::arrayValue);
    Json::Value shop(Json::objectValue);
    shop["storeID"] = "HS-0001";
    shop["storeName"] = "Harbour Street";
    shop["decoders"] = Json::Value(Json::arrayValue);
    int record = 0;
    for (const Decoder &decoder : Decoders()) {
        Json::Value entry(Json::objectValue);
        // The ids run DEC-0001, DEC-0002, DEC-0003 in table order; the fixed zeros keep four
        // digits only up to nine decoders.
        entry["id"] = "DEC-000" + std::to_string(++record);
        entry["strName"] = decoder.name;
        entry["ip"] = decoder.address;
        entry["port"] = decoder.port;
        entry["devUser"] = decoder.user;
        entry["devPassword"] = decoder.password;
        shop["decoders"].append(entry);
    }
    stores.append(shop);
    Json::Value empty(Json::objectValue);
    empty["storeID"] = "QR-0002";
    empty["storeName"] = "Quay Road";
    // An empty array rather than a missing member, so both shops have the same shape.
    empty["decoders"] = Json::Value(Json::arrayValue);
    stores.append(empty);
    return stores;
}

} // namespace devplatform
