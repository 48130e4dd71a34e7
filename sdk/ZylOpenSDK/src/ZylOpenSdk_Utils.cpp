#include "ZylOpenSDK/ZylOpenSdk_Utils.h"

#include "PicCipher.h"
#include "ZylOpenSDK/Sim.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace {

struct Script
{
    std::mutex mutex;
    bool armed = false;
    int result = 0;
    int reportedLength = 0;
};

Script &TheScript()
{
    static Script script;
    return script;
}

} // namespace

int ZylOpenSdk_Utils::DecryptPic(
    const unsigned char *data, int length, const char *key, unsigned char *output, int *outputLength)
{
    vbl::sim::RecordCall("ZylOpenSdk_Utils::DecryptPic",
        std::to_string(length) + ", " + std::to_string(outputLength ? *outputLength : -1));
    if (!data || length < 0 || !key || !output || !outputLength || *outputLength < 0)
        return ZYL_ERR_PARAM;
    std::size_t pictureLength = 0;
    int result = ZylOpenSDK::cipher::Decrypt(
        data, static_cast<std::size_t>(length), key, output, static_cast<std::size_t>(*outputLength), pictureLength);
    *outputLength = static_cast<int>(std::min<std::size_t>(pictureLength, INT_MAX));

    Script &script = TheScript();
    std::lock_guard<std::mutex> lock(script.mutex);
    if (script.armed) {
        script.armed = false;
        result = script.result;
        *outputLength = script.reportedLength;
    }
    return result;
}

namespace ZylOpenSDK {
namespace sim {

std::string EncryptPic(const std::string &picture, const std::string &deviceId)
{
    return cipher::Encrypt(reinterpret_cast<const unsigned char *>(picture.data()), picture.size(), deviceId);
}

void ScriptNextAnswer(int result, int reportedLength)
{
    Script &script = TheScript();
    std::lock_guard<std::mutex> lock(script.mutex);
    script.armed = true;
    script.result = result;
    script.reportedLength = reportedLength;
}

void Reset()
{
    Script &script = TheScript();
    std::lock_guard<std::mutex> lock(script.mutex);
    script.armed = false;
}

} // namespace sim
} // namespace ZylOpenSDK
