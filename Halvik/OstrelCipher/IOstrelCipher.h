#pragma once

#include "BaseApp/HalvikExport.h"
#include "BaseApp/NotImplemented.h"

#include <Brask/IFactoryUnknown.h>
#include <Brask/IUnknown.h>
#include <json/value.h>

// A reserved slot of the key-service cipher's interface.
#define HALVIK_OSTREL_RESERVED(n)                                                                                      \
    virtual bool rev_func##n() { return ::Tarvex::Halvik::notImplemented(); }

namespace Tarvex {
namespace Halvik {

// SM4 encryption and decryption under keys of the key-management server. The order of the
// virtual functions is the binary contract with hosts; slots 5 to 36 not implemented set the
// last error 0x10030010 and return false.
class HALVIK_EXPORT IOstrelCipher : public Component::IUnknown
{
public:
    class HALVIK_EXPORT IFactory : public Component::IFactoryUnknown
    {
    public:
        ~IFactory() override;
    };

    static const char *componentName() { return "Halvik::OstrelCipher"; }

    ~IOstrelCipher() override;

    // Slot 5.
    virtual bool config(const Json::Value &param)
    {
        (void)param;
        return notImplemented();
    }
    // Slot 6: true when an encryption key is held on return.
    virtual bool start() { return notImplemented(); }
    // Slot 7.
    virtual bool stop() { return notImplemented(); }
    // Slot 8: the ciphertext (as long as the plain data), the key version (16 bytes) and the
    // random text (32 characters) that identify its key.
    virtual bool smEncrypt(const unsigned char *pIV, int ivLen, const unsigned char *pPlainData, int plainDataLen,
        unsigned char *pEncData, int &encDataLen, unsigned char *pKeyVersion, int &keyVersionLen,
        unsigned char *pRandom, int &randomLen)
    {
        (void)pIV, (void)ivLen, (void)pPlainData, (void)plainDataLen, (void)pEncData, (void)encDataLen;
        (void)pKeyVersion, (void)keyVersionLen, (void)pRandom, (void)randomLen;
        return notImplemented();
    }
    // Slot 9: the inverse, given the pair smEncrypt returned.
    virtual bool smDecrypt(const unsigned char *pIV, int ivLen, const unsigned char *pKeyVersion, int keyVersionLen,
        const unsigned char *pRandom, int randomLen, const unsigned char *pEncData, int encDataLen,
        unsigned char *pPlainData, int &plainDataLen)
    {
        (void)pIV, (void)ivLen, (void)pKeyVersion, (void)keyVersionLen, (void)pRandom, (void)randomLen;
        (void)pEncData, (void)encDataLen, (void)pPlainData, (void)plainDataLen;
        return notImplemented();
    }
    HALVIK_OSTREL_RESERVED(27)
    HALVIK_OSTREL_RESERVED(26)
    HALVIK_OSTREL_RESERVED(25)
    HALVIK_OSTREL_RESERVED(24)
    HALVIK_OSTREL_RESERVED(23)
    HALVIK_OSTREL_RESERVED(22)
    HALVIK_OSTREL_RESERVED(21)
    HALVIK_OSTREL_RESERVED(20)
    HALVIK_OSTREL_RESERVED(19)
    HALVIK_OSTREL_RESERVED(18)
    HALVIK_OSTREL_RESERVED(17)
    HALVIK_OSTREL_RESERVED(16)
    HALVIK_OSTREL_RESERVED(15)
    HALVIK_OSTREL_RESERVED(14)
    HALVIK_OSTREL_RESERVED(13)
    HALVIK_OSTREL_RESERVED(12)
    HALVIK_OSTREL_RESERVED(11)
    HALVIK_OSTREL_RESERVED(10)
    HALVIK_OSTREL_RESERVED(9)
    HALVIK_OSTREL_RESERVED(8)
    HALVIK_OSTREL_RESERVED(7)
    HALVIK_OSTREL_RESERVED(6)
    HALVIK_OSTREL_RESERVED(5)
    HALVIK_OSTREL_RESERVED(4)
    HALVIK_OSTREL_RESERVED(3)
    HALVIK_OSTREL_RESERVED(2)
    HALVIK_OSTREL_RESERVED(1)
};

} // namespace Halvik
} // namespace Tarvex

#undef HALVIK_OSTREL_RESERVED
