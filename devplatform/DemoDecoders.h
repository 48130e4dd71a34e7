#pragma once

#include <string>
#include <vector>

namespace devplatform {

// The demo shop's decoders, as the device map describes them to the logic library: an NVD with
// four outputs, a matrix with eight outputs and free windows (and a wall it comes with), and an
// NVD that is off line. All on port 37777 of their own loopback address.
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
    };

    static const std::vector<Decoder> &Decoders();
    // Their entries of the device map, as JSON array items (no brackets), one per line.
    static std::string MapEntries();
};

} // namespace devplatform
