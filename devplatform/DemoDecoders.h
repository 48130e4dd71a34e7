#pragma once

#include <json/value.h>

#include <string>
#include <vector>

namespace devplatform {

// The demo shop's decoders, as the device map describes them to the logic library: an NVD with
// four outputs that splits its screens into 1, 4, 9 or 16 windows, a matrix with eight outputs and
// free windows, each with a wall it comes with, and an NVD that is off line. All on port 37777 of
// their own loopback address.
class DemoDecoders
{
public:
    struct Decoder
    {
        const char *serial;
        const char *name;
        const char *address;
        int port;
        const char *user;
        const char *password;
        int kind; // 7 NVD, 8 matrix
        const char *model;
        bool online;
        int videoInputs;
        int outputs;
        const char *outputName; // "<outputName> <n>"
        bool freeWindows;
        const char *more; // further members of its "decoder" object (split modes, walls), JSON
    };

    static const std::vector<Decoder> &Decoders();
    // Their entries of the device map, as JSON array items (no brackets), one per line.
    static std::string MapEntries();
    // The platform's records of the chain's decoders, by shop, as its decoder page holds them:
    // [{"storeID", "storeName", "decoders": [{"id", "strName", "ip", "port", "devUser",
    // "devPassword"}]}]. The demo shop has the three decoders with their accounts; a second shop
    // has none yet.
    static Json::Value Stores();
};

} // namespace devplatform
