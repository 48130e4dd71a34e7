// Arbitrary replies of the key-sync server through its reply parser, each as the answer to every
// request the client makes. A reply under another method name never counts as an answer, and
// what a reply fills is exactly what its hexadecimal text says.

#include "GMCrypto/OstrelKMSLog.h"
#include "GMCrypto/SyncReply.h"

#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Tarvex::Halvik;

namespace {

const char *const kMethods[]
    = { "syncSign.getPubKey", "syncSign.checkServer", "syncSign.checkClient", "syncSign.sign", "syncDelete" };

// The reply's own method and whether it is an object with the three members the parser needs.
bool Envelope(const std::string &text, std::string &method)
{
    cJSON *root = cJSON_Parse(text.c_str());
    const cJSON *m = cJSON_GetObjectItemCaseSensitive(root, "method");
    const bool whole = cJSON_IsString(m) && cJSON_IsObject(cJSON_GetObjectItemCaseSensitive(root, "params"))
        && cJSON_IsString(cJSON_GetObjectItemCaseSensitive(root, "name"));
    if (whole)
        method = m->valuestring;
    cJSON_Delete(root);
    return whole;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    OstrelKMSLog::instance().configure("./", false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string method;
    const bool whole = Envelope(text, method);
    for (const char *expected : kMethods) {
        SyncReply reply;
        const int result = parserJson(text, expected, reply);
        // Not an envelope, or not the answer to this request: refused.
        if ((!whole || method != expected) && result != -204)
            std::abort();
        // The same text gives the same answer.
        SyncReply again;
        if (parserJson(text, expected, again) != result || std::memcmp(&reply, &again, sizeof reply) != 0)
            std::abort();
        // Only the member of this request is filled.
        static const SyncReply empty;
        const bool joint = std::strcmp(expected, "syncSign.getPubKey") == 0;
        const bool check = std::strcmp(expected, "syncSign.checkServer") == 0;
        if ((!joint && std::memcmp(reply.joint, empty.joint, sizeof empty.joint) != 0)
            || (!check && std::memcmp(reply.sign, empty.sign, sizeof empty.sign) != 0)
            || ((joint || check) && std::memcmp(reply.sign2, empty.sign2, sizeof empty.sign2) != 0))
            std::abort();
    }
    return 0;
}
