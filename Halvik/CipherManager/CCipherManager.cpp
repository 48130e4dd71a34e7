/*
 * Holds the process's list of key fixed parts and serves key requests and encrypted file reads and
 * writes from it. config fills the list; a later request names a part by index, and getEncKey
 * copies that part under the mutex and derives the file key from the copy outside the lock.
 * Reading first asks the file for its version, which decides whether a key is needed at all, while
 * writing takes the version from the caller. Blocks returned by the C layer are copied to their
 * destination, then wiped and freed here.
 */
#include "CipherManager/CCipherManager.h"
#include "BaseApp/HalvikLog.h"
#include "BaseApp/OutBuffer.h"
#include "CipherManager/CipherManagerImpl.h"

#include <Brask/CComponentHelper.h>
#include <openssl/crypto.h>

#include <cstring>

namespace Tarvex {
namespace Halvik {

namespace {

// Constructing this object at library load registers the component name, and destroying it
// unregisters the name; nothing else refers to it.
CCipherManager::CFactory factory;

// Copies a C layer result into the caller's packet and frees it.
bool toPacket(unsigned char *buffer, int len, Memory::CPacket &packet)
{
    Memory::CPacket copy(static_cast<size_t>(len), 0);
    const bool ok = copy.valid();
    if (ok)
        std::memcpy(copy.getBuffer(), buffer, static_cast<size_t>(len));
    // The block is released whether or not the copy worked, so the caller must not touch it
    // afterwards. The packet changes only on success.
    wipeAndFree(buffer, static_cast<size_t>(len));
    if (ok)
        packet = copy;
    return ok;
}

} // namespace

CCipherManager::CFactory::CFactory() { Component::registerFactory(ICipherManager::componentName(), this); }

CCipherManager::CFactory::~CFactory() { Component::unregisterFactory(ICipherManager::componentName(), this); }

Component::IUnknown *CCipherManager::CFactory::create()
{
    // One per process, made on the first lookup; it goes with the library, so a host that unloads
    // the library leaves nothing behind.
    static CCipherManager instance;
    return &instance;
}

CCipherManager::CCipherManager() = default;

CCipherManager::~CCipherManager()
{
    // The string destructors free their memory without clearing it, so the parts are wiped first.
    for (std::string &part : m_keyFixParts)
        OPENSSL_cleanse(&part[0], part.size());
}

// Empty because the instance is a function-local static: it was not made with new and must not be
// deleted by a host.
void CCipherManager::destroy() { }

Brask::CVersion CCipherManager::getVersion() { return Brask::CVersion(componentName(), 1, 0, 0, "svnrev", __DATE__); }

bool CCipherManager::config(const char *const *cipherIndex, int num)
{
    if (!cipherIndex || num <= 0) {
        HALVIK_LOG(kLogError, "the cipherIndex is null or the num:%d invalid.\n", num);
        return false;
    }
    std::vector<std::string> parts;
    bool complete = true;
    // A null or empty entry stops the loop, yet the parts before it are still installed below:
    // with "a", "", "c" index 0 becomes usable and the result is false.
    for (int i = 0; i < num; ++i) {
        if (!cipherIndex[i] || !cipherIndex[i][0]) {
            HALVIK_LOG(kLogError, "the keyFixPart is empty. index:%d\n", i);
            complete = false;
            break;
        }
        parts.emplace_back(cipherIndex[i]);
    }
    // The swap keeps the lock short and leaves the previous list in parts, where it is wiped after
    // the lock is released.
    m_mutex.enter();
    m_keyFixParts.swap(parts);
    m_mutex.leave();
    for (std::string &old : parts)
        OPENSSL_cleanse(&old[0], old.size());
    if (!complete)
        return false;
    configImpl(cipherIndex, num);
    return true;
}

int CCipherManager::getEncKey(int index, int version, unsigned char *keyBuf, int keyBufLen, CSecretBytes &fixPart)
{
    // Version 2 passes this check but is refused later by getEncryptKeyImpl, which has no key for
    // it.
    if (!keyBuf || keyBufLen < HALVIK_FILE_KEY_LEN || version < 0 || version > 2) {
        HALVIK_LOG(kLogError, "get enc key inner fail or key buf len too small, need:%d, cur:%d\n", HALVIK_FILE_KEY_LEN,
            keyBufLen);
        return -1;
    }
    // config may swap the list from another thread, so the part is copied while the lock is held;
    // the reference must not outlive it.
    m_mutex.enter();
    const bool known = index >= 0 && static_cast<size_t>(index) < m_keyFixParts.size();
    if (known) {
        const std::string &part = m_keyFixParts[static_cast<size_t>(index)];
        // The part and its terminating zero: it is handed on as a C text.
        fixPart.assign(reinterpret_cast<const unsigned char *>(part.c_str()), part.size() + 1);
    }
    m_mutex.leave();
    if (!known) {
        HALVIK_LOG(kLogError, "the cipherIndex is invaild the index:%d.\n", index);
        return -1;
    }
    // The size counts the terminating zero, so 1 means an empty text.
    if (fixPart.size() <= 1) {
        HALVIK_LOG(kLogError, "the cipherKeyStr is empty the index:%d.\n", index);
        return -1;
    }
    unsigned char *key = nullptr;
    const int keyLen = getEncryptKeyImpl(reinterpret_cast<const char *>(fixPart.data()), version, &key);
    if (keyLen <= 0 || keyLen > keyBufLen) {
        // After a failed derivation keyLen is negative, and converting it to size_t would give a
        // huge length; 0 is passed instead.
        wipeAndFree(key, keyLen > 0 ? static_cast<size_t>(keyLen) : 0);
        HALVIK_LOG(kLogError, "get enc key inner fail or key buf len too small, need:%d, cur:%d\n", keyLen, keyBufLen);
        return -1;
    }
    std::memset(keyBuf, 0, static_cast<size_t>(keyBufLen));
    std::memcpy(keyBuf, key, static_cast<size_t>(keyLen));
    wipeAndFree(key, static_cast<size_t>(keyLen));
    return keyLen;
}

bool CCipherManager::getEncryptKey(int index, Memory::CPacket &key, int version)
{
    CSecretBytes buffer(64);
    CSecretBytes fixPart;
    const int keyLen = getEncKey(index, version, buffer.data(), static_cast<int>(buffer.size()), fixPart);
    if (keyLen <= 0) {
        HALVIK_LOG(kLogError, "get enc key fail, index:%d, version:%d\n", index, version);
        return false;
    }
    Memory::CPacket packet(static_cast<size_t>(keyLen), 0);
    if (!packet.valid()) {
        HALVIK_LOG(kLogSevere, "get packet fail\n");
        return false;
    }
    std::memcpy(packet.getBuffer(), buffer.data(), static_cast<size_t>(keyLen));
    key = packet;
    return true;
}

bool CCipherManager::getCurrentKeyVersion(int &version)
{
    version = 1;
    return true;
}

bool CCipherManager::scorePassword(const char *password, unsigned char &score)
{
    const int value = Halvik_ScorePasswordImpl(password);
    // The cast loses nothing: scores end at 95, and 0 stands for a rejected password.
    score = static_cast<unsigned char>(value);
    return value > 0;
}

// Success only means the file could be read. A file without a known header also succeeds, with
// version -1.
bool CCipherManager::getFileVersion(const char *path, int &version) { return getFileVerImpl(path, &version) == 0; }

bool CCipherManager::readFile(const char *path, int index, int &version, Memory::CPacket &data)
{
    int fileVersion = -1;
    if (!getFileVersion(path, fileVersion)) {
        HALVIK_LOG(kLogError, "readFile get file version fail\n");
        data = Memory::CPacket();
        return false;
    }
    unsigned char *plain = nullptr;
    int plainLen;
    // No known header, so the file is read without a key and returned as it is.
    if (fileVersion == -1) {
        plainLen = Halvik_ReadFileImpl(path, nullptr, 0, 0, nullptr, &plain);
        // An empty file is a valid result, not an error. There is no block to free, as the C layer
        // returns null for it.
        if (plainLen == 0) {
            data = Memory::CPacket();
            version = -1;
            return true;
        }
    } else {
        CSecretBytes key(64);
        CSecretBytes fixPart;
        // A version 2 file ends here, since no key can be derived for that version.
        if (getEncKey(index, fileVersion, key.data(), static_cast<int>(key.size()), fixPart) <= 0) {
            HALVIK_LOG(kLogError, "get enc key fail, index:%d, version:%d\n", index, fileVersion);
            data = Memory::CPacket();
            return false;
        }
        plainLen = Halvik_ReadFileImpl(
            path, key.data(), HALVIK_FILE_KEY_LEN, fileVersion, reinterpret_cast<const char *>(fixPart.data()), &plain);
    }
    // An empty result was accepted only in the branch without a key; after decryption a length of
    // 0 counts as failure.
    if (plainLen <= 0) {
        HALVIK_LOG(kLogError, "read failed.\n");
        data = Memory::CPacket();
        return false;
    }
    if (!toPacket(plain, plainLen, data)) {
        HALVIK_LOG(kLogSevere, "get packet failed.\n");
        data = Memory::CPacket();
        return false;
    }
    version = fileVersion;
    return true;
}

bool CCipherManager::readFile(const char *path, Memory::CPacket &data)
{
    int version = -1;
    // Index 1 is the second configured part, so config must have supplied at least two for an
    // encrypted file.
    return readFile(path, 1, version, data);
}

bool CCipherManager::writeFile(const char *path, int index, int version, const unsigned char *data, int length)
{
    CSecretBytes key(64);
    CSecretBytes fixPart;
    if (getEncKey(index, version, key.data(), static_cast<int>(key.size()), fixPart) <= 0) {
        HALVIK_LOG(kLogError, "get enc key fail, index:%d, version:%d\n", index, version);
        return false;
    }
    if (Halvik_WriteFileImpl(path, key.data(), HALVIK_FILE_KEY_LEN, data, length, version,
            reinterpret_cast<const char *>(fixPart.data()))
        < 0) {
        HALVIK_LOG(kLogError, "Write file inner fail, index:%d, version:%d\n", index, version);
        return false;
    }
    return true;
}

bool CCipherManager::writeFile(const char *path, const unsigned char *data, int length)
{
    // Uses the same index as the short readFile. Version 0 gets the same key and header as version
    // 1, so the file reads back as version 1.
    return writeFile(path, 1, 0, data, length);
}

} // namespace Halvik
} // namespace Tarvex
