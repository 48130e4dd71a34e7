#pragma once

#include "Cipher/CipherImpl.h"
#include "Cipher/ICipher.h"

namespace Tarvex {
namespace Halvik {

// One cipher-info record per instance, and the last AES key a salt unwrapped to. One instance
// serves one thread at a time.
class CCipher : public ICipher
{
public:
    class CFactory : public ICipher::IFactory
    {
    public:
        CFactory();
        ~CFactory() override;
        Component::IUnknown *create() override;
    };

    CCipher();
    ~CCipher() override;

    void destroy() override;
    Brask::CVersion getVersion() override;

    bool setCertPath(const char *certPath, const char *privKeyPath) override;
    bool getEncryptInfo(std::string &asymName, std::string &publicKey, std::vector<std::string> &cipherList) override;
    bool resetAesOption(const char *mode, int bits, const unsigned char *iv, int ivLen, int padding) override;
    bool aesDecryptWithSalt(const char *content, const char *salt, int rsaPadding, Memory::CPacket &out) override;
    bool aesDecryptWithKey(const char *content, const unsigned char *key, int keyLen, Memory::CPacket &out) override;
    bool aesEncryptWithSalt(
        const unsigned char *data, int len, const char *salt, int rsaPadding, std::string &out) override;
    bool aesEncryptWithKey(
        const unsigned char *data, int len, const unsigned char *key, int keyLen, std::string &out) override;
    bool rsaDecrypt(const unsigned char *data, int len, int rsaPadding, Memory::CPacket &out) override;
    bool rsaEncrypt(
        const char *publicKey, const unsigned char *data, int len, int rsaPadding, Memory::CPacket &out) override;
    bool baseStringEncode(const unsigned char *data, int len, std::string &out) override;
    bool allocKey(unsigned char *buf, int len) override;
    bool passwdToKeyIv(
        const char *passwd, int len, unsigned char *key, int keyLen, unsigned char *iv, int ivLen) override;

private:
    // The AES key a salt unwraps to, bits/8 bytes.
    bool decodeSalt(const char *salt, int rsaPadding, Memory::CPacket &key);
    // Makes the key of salt the cached one, unwrapping it unless it is cached already.
    bool useSalt(const char *salt, int rsaPadding);
    bool decryptWithKey(const char *content, const unsigned char *key, int keyLen, Memory::CPacket &out);
    bool encryptWithKey(const unsigned char *data, int len, const unsigned char *key, int keyLen, std::string &out);
    // The private key's password, kept by the cipher manager (empty when it is not there).
    static Memory::CPacket privateKeyPassword();

    Halvik_CipherInfo *m_info;
    std::string m_salt;
    Memory::CPacket m_saltKey;
};

} // namespace Halvik
} // namespace Tarvex
