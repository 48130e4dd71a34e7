/*
 * Moves a C allocator block into a caller's packet or string, freeing the block on success and
 * failure alike, and changes the target only once the conversion has worked.
 */
#include "Cipher/CipherHelper.h"
#include "BaseApp/BaseCoding.h"
#include "BaseApp/HalvikLog.h"
#include "BaseApp/OutBuffer.h"

#include <cstring>

namespace Tarvex {
namespace Halvik {

bool byteBuf2Packet(unsigned char *data, size_t len, Memory::CPacket &packet)
{
    if (!data || len == 0) {
        HALVIK_LOG(kLogError, "param invalid, data:%p, len:%zu\n", static_cast<void *>(data), len);
        std::free(data);
        return false;
    }
    Memory::CPacket copy(len, 0);
    const bool ok = copy.valid();
    if (ok)
        std::memcpy(copy.getBuffer(), data, len);
    // Released before ok is tested, so the failure return below can't leak it.
    wipeAndFree(data, len);
    if (!ok) {
        HALVIK_LOG(kLogSevere, "allocate memory size:%d failed.\n", static_cast<int>(len));
        return false;
    }
    packet = copy;
    return true;
}

bool byteBufToBase64String(unsigned char *data, size_t len, std::string &text)
{
    std::string encoded(static_cast<size_t>(Halvik_Base64EncodeSize(static_cast<int>(len))), '\0');
    const int written = Halvik_Base64Encode(&encoded[0], data, static_cast<int>(len));
    std::free(data);
    if (written <= 0) {
        HALVIK_LOG(kLogSevere, "decode failed.\n");
        return false;
    }
    // The string was sized ahead of the encoding, so it is cut to the count really written.
    encoded.resize(static_cast<size_t>(written));
    text.swap(encoded);
    return true;
}

} // namespace Halvik
} // namespace Tarvex
