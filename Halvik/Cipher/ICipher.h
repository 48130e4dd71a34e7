#pragma once

#include "BaseApp/NotImplemented.h"

#include <Brask/CPacket.h>
#include <Brask/IFactoryUnknown.h>
#include <Brask/IUnknown.h>

#include <string>
#include <vector>

namespace Tarvex {
namespace Halvik {

// RSA and AES work on a host's data: Base64 texts, base strings and packets. A new instance per
// lookup. The order of the virtual functions is the binary contract with hosts; every slot the
// implementation leaves out sets the last error 0x10030010 and returns false.
class ICipher : public Component::IUnknown
{
public:
    class IFactory : public Component::IFactoryUnknown
    {
    };

    static const char *componentName() { return "Halvik::Cipher"; }

    // Slot 5: keys from a certificate and a private key file (either may be null); the private
    // key's password comes from the cipher manager.
    virtual bool setCertPath(const char *certPath, const char *privKeyPath)
    {
        (void)certPath, (void)privKeyPath;
        return notImplemented();
    }
    // Slot 6: "RSA", the public key's N/E text; the cipher names are appended to cipherList.
    virtual bool getEncryptInfo(std::string &asymName, std::string &publicKey, std::vector<std::string> &cipherList)
    {
        (void)asymName, (void)publicKey, (void)cipherList;
        return notImplemented();
    }
    // Slot 7: mode "ECB", "CBC" or "OFB" (or null to keep it), bits, IV (or null), AES padding.
    virtual bool resetAesOption(const char *mode, int bits, const unsigned char *iv, int ivLen, int padding)
    {
        (void)mode, (void)bits, (void)iv, (void)ivLen, (void)padding;
        return notImplemented();
    }
    // Slot 8: Base64 ciphertext under the AES key the salt unwraps to.
    virtual bool aesDecryptWithSalt(const char *content, const char *salt, int rsaPadding, Memory::CPacket &out)
    {
        (void)content, (void)salt, (void)rsaPadding, (void)out;
        return notImplemented();
    }
    // Slot 9.
    virtual bool aesDecryptWithKey(const char *content, const unsigned char *key, int keyLen, Memory::CPacket &out)
    {
        (void)content, (void)key, (void)keyLen, (void)out;
        return notImplemented();
    }
    // Slot 10: out receives Base64 text and its terminating zero.
    virtual bool aesEncryptWithSalt(
        const unsigned char *data, int len, const char *salt, int rsaPadding, std::string &out)
    {
        (void)data, (void)len, (void)salt, (void)rsaPadding, (void)out;
        return notImplemented();
    }
    // Slot 11: out receives Base64 text and its terminating zero.
    virtual bool aesEncryptWithKey(
        const unsigned char *data, int len, const unsigned char *key, int keyLen, std::string &out)
    {
        (void)data, (void)len, (void)key, (void)keyLen, (void)out;
        return notImplemented();
    }
    // Slot 12: with the private key.
    virtual bool rsaDecrypt(const unsigned char *data, int len, int rsaPadding, Memory::CPacket &out)
    {
        (void)data, (void)len, (void)rsaPadding, (void)out;
        return notImplemented();
    }
    // Slot 13: under the public key of an N/E text.
    virtual bool rsaEncrypt(
        const char *publicKey, const unsigned char *data, int len, int rsaPadding, Memory::CPacket &out)
    {
        (void)publicKey, (void)data, (void)len, (void)rsaPadding, (void)out;
        return notImplemented();
    }
    // Slot 14: upper-case hexadecimal text.
    virtual bool baseStringEncode(const unsigned char *data, int len, std::string &out)
    {
        (void)data, (void)len, (void)out;
        return notImplemented();
    }
    // Slot 15: random bytes of the operating system.
    virtual bool allocKey(unsigned char *buf, int len)
    {
        (void)buf, (void)len;
        return notImplemented();
    }
    // Slot 16: key and IV from the SHA-256 of the password (either output may be null).
    virtual bool passwdToKeyIv(
        const char *passwd, int len, unsigned char *key, int keyLen, unsigned char *iv, int ivLen)
    {
        (void)passwd, (void)len, (void)key, (void)keyLen, (void)iv, (void)ivLen;
        return notImplemented();
    }
    HALVIK_RESERVED_SLOTS_17_TO_36
};

} // namespace Halvik
} // namespace Tarvex
