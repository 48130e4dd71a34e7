#pragma once

#include "BaseApp/NotImplemented.h"

#include <Brask/CPacket.h>
#include <Brask/IFactoryUnknown.h>
#include <Brask/IUnknown.h>

namespace Tarvex {
namespace Halvik {

// Encrypted key files and password scores, one instance per process. The order of the virtual
// functions is the binary contract with hosts; every slot the implementation leaves out sets
// the last error 0x10030010 and returns false.
class ICipherManager : public Component::IUnknown
{
public:
    class IFactory : public Component::IFactoryUnknown
    {
    };

    static const char *componentName() { return "Halvik::CipherManager"; }

    // Slot 5: the key fixed parts, one per key index, index 0 first.
    virtual bool config(const char *const *cipherIndex, int num)
    {
        (void)cipherIndex, (void)num;
        return notImplemented();
    }
    // Slot 6: the 32-byte file key of an index and key version.
    virtual bool getEncryptKey(int index, Memory::CPacket &key, int version)
    {
        (void)index, (void)key, (void)version;
        return notImplemented();
    }
    virtual bool getCurrentKeyVersion(int &version)
    {
        (void)version;
        return notImplemented();
    }
    virtual bool scorePassword(const char *password, unsigned char &score)
    {
        (void)password, (void)score;
        return notImplemented();
    }
    // Slot 9: a key file (or a plain file, version -1) into data.
    virtual bool readFile(const char *path, int index, int &version, Memory::CPacket &data)
    {
        (void)path, (void)index, (void)version, (void)data;
        return notImplemented();
    }
    // Slot 10: as slot 9 with index 1.
    virtual bool readFile(const char *path, Memory::CPacket &data)
    {
        (void)path, (void)data;
        return notImplemented();
    }
    // Slot 11.
    virtual bool writeFile(const char *path, int index, int version, const unsigned char *data, int length)
    {
        (void)path, (void)index, (void)version, (void)data, (void)length;
        return notImplemented();
    }
    // Slot 12: as slot 11 with index 1 and version 0.
    virtual bool writeFile(const char *path, const unsigned char *data, int length)
    {
        (void)path, (void)data, (void)length;
        return notImplemented();
    }
    HALVIK_RESERVED_SLOT(13)
    HALVIK_RESERVED_SLOT(14)
    HALVIK_RESERVED_SLOT(15)
    HALVIK_RESERVED_SLOT(16)
    HALVIK_RESERVED_SLOTS_17_TO_36
};

} // namespace Halvik
} // namespace Tarvex
