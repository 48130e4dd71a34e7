/*
 * Offers AES, RSA, text encoding, random bytes and password-based key derivation as a component,
 * on top of the C-style Halvik_ functions. An instance owns one Halvik_CipherInfo record, which
 * setCertPath replaces and the AES and RSA decryption calls work on. The salt variants first turn
 * the salt into an AES key by RSA decryption, through useSalt and decodeSalt, then join the same
 * path as the variants that are given a key. The last salt and its key are cached between calls.
 */
#include "Cipher/CCipher.h"
#include "BaseApp/BaseCoding.h"
#include "BaseApp/HalvikLog.h"
#include "BaseApp/OutBuffer.h"
#include "Cipher/CipherHelper.h"
#include "CipherManager/ICipherManager.h"
#include "Hash/Hash.h"
#include "Random/Random.h"

#include <Brask/CComponentHelper.h>
#include <Brask/IClient.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Tarvex {
namespace Halvik {

namespace {

// Constructing this global registers the factory during static initialisation, and its destruction
// at exit takes the registration back.
CCipher::CFactory factory;

const int kAsymNameSize = 17;
const int kPublicKeySize = 1025;
const int kCipherListSize = 129;

} // namespace

CCipher::CFactory::CFactory() { Component::registerFactory(ICipher::componentName(), this); }

CCipher::CFactory::~CFactory() { Component::unregisterFactory(ICipher::componentName(), this); }

// The instance comes from new because destroy() ends it with delete this; a CCipher on the stack
// must not be destroyed that way.
Component::IUnknown *CCipher::CFactory::create() { return new CCipher; }

CCipher::CCipher()
    : m_info(Halvik_CreateCipherInfoInner())
{
}

// The cached AES key is overwritten with OPENSSL_cleanse, which the compiler may not drop as it
// could a memset before release.
CCipher::~CCipher()
{
    Halvik_DestroyCipherInfo(m_info);
    if (m_saltKey.valid())
        OPENSSL_cleanse(m_saltKey.getBuffer(), m_saltKey.size());
}

void CCipher::destroy() { delete this; }

Brask::CVersion CCipher::getVersion() { return Brask::CVersion(componentName(), 1, 0, 0, "svnrev", "Aug 17 2021"); }

Memory::CPacket CCipher::privateKeyPassword()
{
    Memory::CPacket password;
    Component::IClient *client = nullptr;
    Component::IFactoryUnknown *found = Component::Detail::CComponentHelper::getComponentFactory(
        ICipherManager::componentName(), Component::ClassID::local, Component::ServerInfo::none, client);
    // dynamic_cast passes null on, so a missing factory, instance or interface all end with
    // manager being null and an empty password returned.
    ICipherManager::IFactory *managerFactory = dynamic_cast<ICipherManager::IFactory *>(found);
    Component::IUnknown *instance
        = managerFactory ? Component::makeComponentInstance(managerFactory->create()) : nullptr;
    ICipherManager *manager = dynamic_cast<ICipherManager *>(instance);
    if (manager) {
        manager->setAsCurrentUser(client);
        Memory::CPacket key;
        if (manager->getEncryptKey(0, key, 0))
            password = key;
    }
    // The instance was given client as its user, so it is released before client.
    if (instance)
        instance->release();
    if (client)
        client->release();
    return password;
}

bool CCipher::setCertPath(const char *certPath, const char *privKeyPath)
{
    const Memory::CPacket password = privateKeyPassword();
    Halvik_CipherInfo *info = Halvik_CreateCipherInfo(
        certPath, privKeyPath, reinterpret_cast<const char *>(password.getBuffer()), static_cast<int>(password.size()));
    if (!info) {
        HALVIK_LOG(kLogSevere, "set failed.\n");
        return false;
    }
    // The old record goes only after the new one has been built, so a failed call leaves the
    // instance working with its previous keys.
    Halvik_DestroyCipherInfo(m_info);
    m_info = info;
    return true;
}

bool CCipher::getEncryptInfo(std::string &asymName, std::string &publicKey, std::vector<std::string> &cipherList)
{
    HALVIK_LOG(kLogProgress, "getEncryptInfo Enter.\n");
    char name[kAsymNameSize] = { 0 };
    char list[kCipherListSize] = { 0 };
    std::string key(kPublicKeySize, '\0');
    if (Halvik_GetEncryptInfo(m_info, name, sizeof name, &key[0], kPublicKeySize, list, sizeof list) != 0) {
        HALVIK_LOG(kLogSevere, "getEncryptInfo failed.\n");
        return false;
    }
    asymName = name;
    // The buffer is filled with zeros up to kPublicKeySize; going through c_str() cuts the result
    // at the first of them.
    publicKey = key.c_str();
    const std::string names(list);
    // Names are appended to cipherList without clearing it. "A\tB" adds "A" and "B"; because the
    // loop also runs at start == size, a trailing tab adds an empty name, and an empty list adds a
    // single empty one.
    for (size_t start = 0; start <= names.size();) {
        const size_t tab = names.find('\t', start);
        const size_t end = tab == std::string::npos ? names.size() : tab;
        cipherList.push_back(names.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool CCipher::resetAesOption(const char *mode, int bits, const unsigned char *iv, int ivLen, int padding)
{
    return Halvik_ResetAesOption(m_info, mode, bits, iv, ivLen, padding) == 0;
}

// Base64 text is decoded into a temporary buffer, decrypted into a second one, and the second is
// handed on to byteBuf2Packet, so it is not freed here on success.
bool CCipher::decryptWithKey(const char *content, const unsigned char *key, int keyLen, Memory::CPacket &out)
{
    const int decodedSize = Halvik_Base64DecodeSize(content);
    unsigned char *decoded = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(decodedSize)));
    if (!decoded) {
        HALVIK_LOG(kLogSevere, "allocate memory size:%d failed.\n", decodedSize);
        return false;
    }
    const int decodedLen = Halvik_Base64Decode(decoded, content);
    const size_t plainSize = static_cast<size_t>(decodedLen > 0 ? decodedLen : 0) + 16;
    unsigned char *plain = static_cast<unsigned char *>(std::malloc(plainSize));
    if (!plain) {
        std::free(decoded);
        HALVIK_LOG(kLogSevere, "allocate memory size:%d failed.\n", static_cast<int>(plainSize));
        return false;
    }
    const int plainLen
        = Halvik_AesDecryptWithKey(m_info, decoded, static_cast<unsigned int>(decodedLen > 0 ? decodedLen : 0), key,
            static_cast<unsigned int>(keyLen < 0 ? 0 : keyLen), plain, static_cast<unsigned int>(plainSize));
    std::free(decoded);
    if (plainLen < 0) {
        // A failed decryption may already have written some plaintext, so the block is wiped and
        // not merely freed.
        wipeAndFree(plain, plainSize);
        HALVIK_LOG(kLogSevere, "decode failed.\n");
        return false;
    }
    // What follows plainLen in the block is padding only.
    return byteBuf2Packet(plain, static_cast<size_t>(plainLen), out);
}

bool CCipher::aesDecryptWithKey(const char *content, const unsigned char *key, int keyLen, Memory::CPacket &out)
{
    if (!content || !content[0]) {
        HALVIK_LOG(kLogSevere, "the content is empty.\n");
        return false;
    }
    return decryptWithKey(content, key, keyLen, out);
}

bool CCipher::encryptWithKey(const unsigned char *data, int len, const unsigned char *key, int keyLen, std::string &out)
{
    // Block padding can add up to one AES block of 16 bytes: 32 bytes of data may become 48.
    // Negative lengths are turned into 0 before the cast, since -1 as unsigned would be
    // 4294967295.
    const unsigned int size = static_cast<unsigned int>(len < 0 ? 0 : len) + 16;
    unsigned char *cipher = static_cast<unsigned char *>(std::malloc(size));
    if (!cipher) {
        HALVIK_LOG(kLogSevere, "allocate memory size:%u failed.\n", size);
        return false;
    }
    const int cipherLen = Halvik_AesEncryptWithKey(m_info, data, static_cast<unsigned int>(len < 0 ? 0 : len), key,
        static_cast<unsigned int>(keyLen < 0 ? 0 : keyLen), cipher, size);
    if (cipherLen < 0) {
        std::free(cipher);
        HALVIK_LOG(kLogSevere, "encode failed.\n");
        return false;
    }
    return byteBufToBase64String(cipher, static_cast<size_t>(cipherLen), out);
}

bool CCipher::aesEncryptWithKey(
    const unsigned char *data, int len, const unsigned char *key, int keyLen, std::string &out)
{
    return encryptWithKey(data, len, key, keyLen, out);
}

// Text-decodes the salt, decrypts it with RSA and widens the result to the cipher's key size. key
// is assigned only on success.
bool CCipher::decodeSalt(const char *salt, int rsaPadding, Memory::CPacket &key)
{
    if (!m_info) {
        HALVIK_LOG(kLogError, "the handle is null.\n");
        return false;
    }
    if (!salt || !salt[0]) {
        HALVIK_LOG(kLogSevere, "the salt is empty.\n");
        return false;
    }
    unsigned char *wrapped = nullptr;
    const int wrappedLen = Halvik_BaseStringDecode(salt, &wrapped);
    if (wrappedLen <= 0) {
        // The salt is the wrapped session key: only its length goes to the log.
        HALVIK_LOG(kLogSevere, "decode salt failed, the salt length:%zu.\n", std::strlen(salt));
        return false;
    }
    // Halvik_RsaDecrypt takes no padding argument, so the mode is stored in the record beforehand.
    // It stays there until the next RSA call on this instance sets it again.
    m_info->rsaPadding = rsaPadding;
    unsigned char *unwrapped = nullptr;
    const int keyLen = Halvik_RsaDecrypt(m_info, wrapped, static_cast<unsigned int>(wrappedLen), &unwrapped);
    std::free(wrapped);
    if (keyLen <= 0) {
        HALVIK_LOG(kLogSevere, "decode salt failed.\n");
        return false;
    }
    const int bits = Halvik_GetCipherBits(m_info);
    bool ok = false;
    if (bits <= 0) {
        HALVIK_LOG(kLogSevere, "the cipher bits:%d is wrong.\n", bits);
    } else if (keyLen > bits / 8) {
        HALVIK_LOG(kLogSevere, "decode salt key length is invalid, the len:%d.\n", keyLen);
    } else {
        // A shorter key is filled up with zero bytes on the right: at 256 bits the packet has 32
        // bytes, so a 16-byte key is followed by 16 zeros. A longer one was refused above, which
        // keeps the copy inside the packet.
        Memory::CPacket padded(static_cast<size_t>(bits / 8), 0);
        if (!padded.valid()) {
            HALVIK_LOG(kLogSevere, "malloc size:%d failed.\n", bits / 8);
        } else {
            std::memcpy(padded.getBuffer(), unwrapped, static_cast<size_t>(keyLen));
            key = padded;
            ok = true;
        }
    }
    // The unwrapped key is wiped on every outcome, including a wrong size; on success the packet
    // holds its own copy.
    wipeAndFree(unwrapped, static_cast<size_t>(keyLen));
    return ok;
}

// While m_salt is not empty, m_saltKey is the key it unwrapped to, so a repeated salt skips the
// costly RSA step. Callers must rule out a null or empty salt first: null cannot be compared with
// a std::string, and an empty one would match the cleared state.
bool CCipher::useSalt(const char *salt, int rsaPadding)
{
    if (m_salt == salt)
        return true;
    Memory::CPacket key;
    if (!decodeSalt(salt, rsaPadding, key)) {
        // Clearing the name makes the next call unwrap again instead of matching the earlier salt.
        m_salt.clear();
        HALVIK_LOG(kLogSevere, "decode salt failed.\n");
        return false;
    }
    m_salt = salt;
    // The old key is wiped while m_saltKey still refers to it; after the assignment its bytes
    // would be out of reach.
    if (m_saltKey.valid())
        OPENSSL_cleanse(m_saltKey.getBuffer(), m_saltKey.size());
    m_saltKey = key;
    return true;
}

bool CCipher::aesDecryptWithSalt(const char *content, const char *salt, int rsaPadding, Memory::CPacket &out)
{
    // Content is checked ahead of the salt so that an empty request costs no RSA operation and
    // leaves the cached key alone.
    if (!content || !content[0]) {
        HALVIK_LOG(kLogSevere, "the content is empty.\n");
        return false;
    }
    if (!salt || !salt[0]) {
        HALVIK_LOG(kLogSevere, "the salt is empty.\n");
        return false;
    }
    if (!useSalt(salt, rsaPadding))
        return false;
    return decryptWithKey(content, m_saltKey.getBuffer(), static_cast<int>(m_saltKey.size()), out);
}

bool CCipher::aesEncryptWithSalt(const unsigned char *data, int len, const char *salt, int rsaPadding, std::string &out)
{
    if (!salt || !salt[0]) {
        HALVIK_LOG(kLogSevere, "the salt is empty.\n");
        return false;
    }
    if (!useSalt(salt, rsaPadding))
        return false;
    return encryptWithKey(data, len, m_saltKey.getBuffer(), static_cast<int>(m_saltKey.size()), out);
}

// An empty plaintext counts as failure, because a length of 0 is rejected together with the
// negative ones.
bool CCipher::rsaDecrypt(const unsigned char *data, int len, int rsaPadding, Memory::CPacket &out)
{
    if (!m_info) {
        HALVIK_LOG(kLogError, "the handle is null.\n");
        return false;
    }
    m_info->rsaPadding = rsaPadding;
    unsigned char *plain = nullptr;
    const int plainLen = Halvik_RsaDecrypt(m_info, data, static_cast<unsigned int>(len < 0 ? 0 : len), &plain);
    if (plainLen <= 0) {
        HALVIK_LOG(kLogSevere, "decode failed.\n");
        return false;
    }
    return byteBuf2Packet(plain, static_cast<size_t>(plainLen), out);
}

// Uses the public key passed in, not the instance's record, so it does not depend on setCertPath.
bool CCipher::rsaEncrypt(
    const char *publicKey, const unsigned char *data, int len, int rsaPadding, Memory::CPacket &out)
{
    unsigned char *cipher = nullptr;
    const int cipherLen
        = Halvik_RsaEncrypt_Inner(publicKey, data, static_cast<unsigned int>(len < 0 ? 0 : len), rsaPadding, &cipher);
    if (cipherLen <= 0) {
        HALVIK_LOG(kLogSevere, "encode failed.\n");
        return false;
    }
    return byteBuf2Packet(cipher, static_cast<size_t>(cipherLen), out);
}

bool CCipher::baseStringEncode(const unsigned char *data, int len, std::string &out)
{
    char *text = nullptr;
    const int textLen = Halvik_BaseStringEncode(data, static_cast<unsigned int>(len < 0 ? 0 : len), &text);
    if (textLen <= 0) {
        HALVIK_LOG(kLogSevere, "encode failed.\n");
        return false;
    }
    // Copied by length, after which the encoder's malloc block is freed here.
    out.assign(text, static_cast<size_t>(textLen));
    std::free(text);
    return true;
}

bool CCipher::allocKey(unsigned char *buf, int len)
{
    if (!buf || len <= 0) {
        HALVIK_LOG(kLogSevere, "the argument is null or the len:%u invaild.\n", static_cast<unsigned int>(len));
        return false;
    }
    if (Halvik_Rand(buf, static_cast<unsigned int>(len)) != 0) {
        HALVIK_LOG(kLogSevere, "get random failed.\n");
        return false;
    }
    return true;
}

// Fills key first and then iv from the SHA-256 digest of the password. Either pointer may be null:
// its length is still counted, so the other output gets the same bytes as it would with both
// present.
bool CCipher::passwdToKeyIv(const char *passwd, int len, unsigned char *key, int keyLen, unsigned char *iv, int ivLen)
{
    if (!passwd || len <= 0 || keyLen < 0 || ivLen < 0) {
        HALVIK_LOG(kLogSevere, "the argument is null or the len:%d,keyLen:%d,ivLen:%d invaild.\n", len, keyLen, ivLen);
        return false;
    }
    HalvikHASH *hash = Halvik_HASHCreate(HALVIK_HASH_SHA256);
    if (!hash) {
        HALVIK_LOG(kLogError, "create hash object fail\n");
        return false;
    }
    // Every pass hashes on the finished handle, which leaves the first digest in place: key and
    // IV are cut from that one digest, round and round.
    const int digestSize = 32;
    unsigned char digest[digestSize];
    int keyDone = 0;
    int ivDone = 0;
    bool ok = true;
    // The body runs at least once, even with both lengths 0. For a 24-byte key and a 16-byte IV,
    // the first pass gives 24 bytes to the key and the remaining 8 to the IV; the second takes the
    // IV's last 8 from the start of the digest.
    do {
        Halvik_HASHUpdate(hash, reinterpret_cast<const unsigned char *>(passwd), static_cast<unsigned int>(len));
        if (Halvik_HASHFinal(hash, digestSize, digest) < 0) {
            HALVIK_LOG(kLogError, "hash final fail\n");
            ok = false;
            break;
        }
        const int keyTake = std::min(keyLen - keyDone, digestSize);
        if (key)
            std::memcpy(key + keyDone, digest, static_cast<size_t>(keyTake));
        keyDone += keyTake;
        // The IV gets only what the key left of this digest, so the two pieces together never
        // exceed 32 bytes.
        const int ivTake = std::min(ivLen - ivDone, digestSize - keyTake);
        if (iv)
            std::memcpy(iv + ivDone, digest + keyTake, static_cast<size_t>(ivTake));
        ivDone += ivTake;
    } while (keyDone < keyLen || ivDone < ivLen);
    // The digest is the source of the key, so it is wiped, also when the loop was left by the
    // break.
    OPENSSL_cleanse(digest, sizeof digest);
    Halvik_HASHDestroy(hash);
    return ok;
}

} // namespace Halvik
} // namespace Tarvex
