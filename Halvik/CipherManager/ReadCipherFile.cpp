/*
 * Gives access to key files with a key the caller holds. A read asks for the file's version first
 * and then goes to the plain or the decrypting reader; a write makes a version-1 file.
 */
#include "CipherManager/ReadCipherFile.h"
#include "BaseApp/HalvikLog.h"
#include "CipherManager/CipherManagerImpl.h"

using namespace Tarvex::Halvik;

extern "C" {

int Halvik_GetEncryptKey(const char *keyFixPart, int version, unsigned char **outData)
{
    if (!outData) {
        HALVIK_LOG(kLogError, "param invalid, outData:%p\n", static_cast<void *>(outData));
        return -1;
    }
    // Version -1 means plain data, which has no key, so 0 here does not promise a result: test
    // *outData too.
    if (version == -1) {
        *outData = nullptr;
        return 0;
    }
    return getEncryptKeyImpl(keyFixPart, version, outData);
}

int Halvik_ReadCipherFile(const char *path, const unsigned char *key, int keyLen, unsigned char **outData)
{
    int version = -1;
    if (getFileVerImpl(path, &version) != 0) {
        HALVIK_LOG(kLogError, "read cipher file, get file version fail\n");
        return -1;
    }
    if (version == -1)
        return Halvik_ReadSrcFile(path, outData);
    // Plain files never get here, so a version other than 2 is read as 1.
    const int result = Halvik_ReadFileImpl(path, key, keyLen, version == 2 ? 2 : 1, nullptr, outData);
    if (result < 0)
        HALVIK_LOG(kLogError, "read cipher file impl fail\n");
    return result;
}

int Halvik_GetCipherFileVersion(const char *path, int *version) { return getFileVerImpl(path, version); }

int Halvik_WriteCipherFile(
    const char *path, const unsigned char *key, int keyLen, const unsigned char *data, int dataLen)
{
    return Halvik_WriteFileImpl(path, key, keyLen, data, dataLen, 1, nullptr);
}

} // extern "C"
