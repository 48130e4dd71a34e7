/*
 * Reads the client's settings from one JSON file into a struct that starts with its defaults, so
 * that only members found as strings replace them.
 */
#include "GMCrypto/KmsSettings.h"

#include <cjson/cJSON.h>

#include <fstream>
#include <sstream>

namespace Tarvex {
namespace Halvik {

namespace {

void readText(const cJSON *root, const char *name, std::string &value)
{
    // An absent member gives null, which cJSON_IsString answers with false, so the default in
    // value survives.
    const cJSON *item = cJSON_GetObjectItemCaseSensitive(root, name);
    if (cJSON_IsString(item) && item->valuestring)
        value = item->valuestring;
}

} // namespace

KmsSettings KmsSettings::load(const std::string &folder)
{
    KmsSettings settings;
    std::ifstream in(folder + kFileName, std::ios::binary);
    if (!in)
        return settings;
    std::stringstream text;
    text << in.rdbuf();
    cJSON *root = cJSON_Parse(text.str().c_str());
    if (cJSON_IsObject(root)) {
        readText(root, "serverAddr", settings.serverAddr);
        readText(root, "organisationId", settings.organisationId);
        readText(root, "applicationId", settings.applicationId);
        readText(root, "syncVerifyKey", settings.syncVerifyKey);
        readText(root, "servicePublicKey", settings.servicePublicKey);
    }
    // Text that does not parse leaves root null; cJSON_Delete accepts that, so one call serves
    // both outcomes.
    cJSON_Delete(root);
    return settings;
}

} // namespace Halvik
} // namespace Tarvex
