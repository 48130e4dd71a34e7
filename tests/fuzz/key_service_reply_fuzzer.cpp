// Arbitrary replies of the key service through the key-reply reader: as the reply text, encrypted
// and encoded the way the service sends it (first byte odd), and as a raw body (first byte even).
// Whatever comes back fills whole records only: a valid key with a version of at most 15
// characters, or nothing.

#include "GMCrypto/OstrelKMSLog.h"
#include "GMCrypto/Pavik.h"
#include "GMCrypto/Sm4.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Tarvex::Halvik;

namespace {

const unsigned char kRequestKey[16] = { 0x39, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };

// The reply text as the service sends it: 0x80 and zero bytes to whole blocks, SM4-ECB, Base64.
std::string Sealed(const std::string &text)
{
    std::vector<unsigned char> plain(text.begin(), text.end());
    plain.push_back(0x80);
    plain.resize((plain.size() + 15) / 16 * 16, 0);
    Sm4Context ctx;
    sm4SetEncryptKey(&ctx, kRequestKey);
    sm4CryptEcb(&ctx, 1, plain.size(), plain.data(), plain.data());
    int capacity = Pavik_base64EncodeMaxLen(static_cast<int>(plain.size())) + 1;
    std::string body(static_cast<std::size_t>(capacity), '\0');
    if (Pavik_base64Encode(plain.data(), static_cast<int>(plain.size()), &body[0], &capacity) != 0)
        std::abort();
    body.resize(static_cast<std::size_t>(capacity));
    return body;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    OstrelKMSLog::instance().configure("./", false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const int requested = 1 + (data[0] >> 1) % 4;
    VkekRecord records[4];
    std::memset(records, 0xA5, sizeof records);
    const int result = parserKey(data[0] & 1 ? Sealed(text) : text, kRequestKey, requested, records);
    int filled = 0;
    for (int i = 0; i < 4; ++i) {
        const VkekRecord &record = records[i];
        VkekRecord untouched;
        std::memset(&untouched, 0xA5, sizeof untouched);
        if (std::memcmp(&record, &untouched, sizeof record) == 0)
            continue;
        // Filled: within the request, a valid key and a terminated version of at most 15 characters.
        if (i >= requested || record.valid != 1 || strnlen(record.keyVersion, sizeof record.keyVersion) > 15)
            std::abort();
        ++filled;
    }
    if (result == 0 && filled == 0)
        std::abort();
    return 0;
}
