/*
 * Turns a JSON reply of the key-sync server into fixed-size binary fields and a result code.
 * parserJson checks the envelope, then the method name, then the error code, and only then decodes
 * a hexadecimal field with fromHexText, so a refusal before that point leaves the output
 * untouched.
 */
#include "GMCrypto/SyncReply.h"
#include "GMCrypto/OstrelKMSLog.h"

#include <cjson/cJSON.h>

#include <cstring>

namespace Tarvex {
namespace Halvik {

bool fromHexText(const char *text, unsigned char *out, std::size_t len)
{
    // The exact length is checked before anything is written, so out needs room for len bytes and
    // no more: 96 bytes take 192 digits.
    if (!text || strlen(text) != 2 * len)
        return false;
    for (std::size_t i = 0; i < 2 * len; ++i) {
        const char c = text[i];
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else
            return false;
        // The even digit sets the byte and the odd one shifts it up: "4A" gives 4, then 4 * 16 +
        // 10 = 74. A bad digit ends the loop with the earlier bytes already written.
        out[i / 2] = static_cast<unsigned char>(i % 2 ? (out[i / 2] << 4) | v : v);
    }
    return true;
}

int parserJson(const std::string &text, const std::string &expectedMethod, SyncReply &out)
{
    cJSON *root = cJSON_Parse(text.c_str());
    // Text that does not parse leaves root null; cJSON's lookups, type tests and delete accept
    // null, so it ends as -204.
    const cJSON *method = cJSON_GetObjectItemCaseSensitive(root, "method");
    const cJSON *params = cJSON_GetObjectItemCaseSensitive(root, "params");
    const cJSON *name = cJSON_GetObjectItemCaseSensitive(root, "name");
    int result = -204;
    if (cJSON_IsString(method) && cJSON_IsObject(params) && cJSON_IsString(name)) {
        const std::string m = method->valuestring;
        const cJSON *code = cJSON_GetObjectItemCaseSensitive(params, "errorCode");
        if (m != expectedMethod) {
            // The server's text stays out of the log: only how long it was.
            OstrelKMSLog::instance().syncLog(
                "reply method of %zu characters is not %s\n", m.size(), expectedMethod.c_str());
        } else if (!cJSON_IsNumber(code)) {
            OstrelKMSLog::instance().syncLog("error code is null");
        } else if (m == "syncSign.checkClient" && strcmp(name->valuestring, "fourthStep") == 0) {
            // In this step the error code is itself the answer, so a non-zero one is stored and
            // the call still returns 0.
            out.checkResult = code->valueint;
            result = 0;
        } else if (code->valueint != 0) {
            OstrelKMSLog::instance().syncLog("error code is %d\n", code->valueint);
            result = code->valueint;
        } else if (m == "syncDelete") {
            result = 0;
        } else {
            // An expected method that is neither of these two falls to "sign2" with 96 bytes.
            const bool joint = m == "syncSign.getPubKey";
            const bool check = m == "syncSign.checkServer";
            const cJSON *value = cJSON_GetObjectItemCaseSensitive(params, joint ? "P" : check ? "sign" : "sign2");
            unsigned char *target = joint ? out.joint : check ? out.sign : out.sign2;
            const std::size_t size = joint || check ? 128 : 96;
            if (cJSON_IsString(value) && fromHexText(value->valuestring, target, size))
                result = 0;
        }
    }
    cJSON_Delete(root);
    return result;
}

} // namespace Halvik
} // namespace Tarvex
