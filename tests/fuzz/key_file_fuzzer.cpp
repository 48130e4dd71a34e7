// Arbitrary bytes through the encrypted key files: read as a key file from disk (first byte 0), as the
// compressed stream inside one (1), and written as a key file's data and read back (2). What a read
// returns ends with a zero byte and stays within the size limit; what was written reads back as it was.

#include "CipherManager/CipherManagerImpl.h"
#include "CipherManager/ReadCipherFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const unsigned char kKey[HALVIK_FILE_KEY_LEN] = { 0x39, 0x11, 0x22, 0x33 };
std::string g_path;

void CheckRead(int len, unsigned char *out)
{
    if (len < 0)
        return;
    if (len > HALVIK_FILE_MAX_PLAIN || (len > 0 && (!out || out[len] != 0)))
        std::abort();
    std::free(out);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A folder of the run's own, in the temporary folder it was given; gone when the run ends.
    const char *tmp = std::getenv("TMPDIR");
    static std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/key-file-fuzz-XXXXXX";
    if (!mkdtemp(folder.data()))
        std::abort();
    g_path = folder + "/key.dat";
    std::atexit([] {
        std::remove(g_path.c_str());
        rmdir(folder.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned char *body = data + 1;
    const int len = static_cast<int>(size - 1);
    unsigned char *out = nullptr;
    switch (data[0] % 3) {
    case 0: {
        FILE *file = std::fopen(g_path.c_str(), "wb");
        if (!file || std::fwrite(body, 1, size - 1, file) != size - 1 || std::fclose(file) != 0)
            std::abort();
        int version = 0;
        if (Halvik_GetCipherFileVersion(g_path.c_str(), &version) != 0 || version < -1 || version > 2)
            std::abort();
        CheckRead(Halvik_ReadCipherFile(g_path.c_str(), kKey, sizeof kKey, &out), out);
        break;
    }
    case 1:
        CheckRead(Halvik_UncompressImpl(body, len, &out), out);
        break;
    default: {
        if (len == 0)
            return 0;
        if (Halvik_WriteCipherFile(g_path.c_str(), kKey, sizeof kKey, body, len) != 0)
            std::abort();
        const int read = Halvik_ReadCipherFile(g_path.c_str(), kKey, sizeof kKey, &out);
        if (read != len || std::memcmp(out, body, static_cast<std::size_t>(len)) != 0)
            std::abort();
        CheckRead(read, out);
        break;
    }
    }
    return 0;
}
