#pragma once

#include "BaseApp/CSecretBytes.h"
#include "CipherManager/ICipherManager.h"

#include <Brask/CMutex.h>

#include <string>
#include <vector>

namespace Tarvex {
namespace Halvik {

class CCipherManager : public ICipherManager
{
public:
    class CFactory : public ICipherManager::IFactory
    {
    public:
        CFactory();
        ~CFactory() override;
        // The one instance of the process, made on the first call.
        Component::IUnknown *create() override;
    };

    // The instance lives until the process ends.
    void destroy() override;
    Brask::CVersion getVersion() override;

    bool config(const char *const *cipherIndex, int num) override;
    bool getEncryptKey(int index, Memory::CPacket &key, int version) override;
    bool getCurrentKeyVersion(int &version) override;
    bool scorePassword(const char *password, unsigned char &score) override;
    bool readFile(const char *path, int index, int &version, Memory::CPacket &data) override;
    bool readFile(const char *path, Memory::CPacket &data) override;
    bool writeFile(const char *path, int index, int version, const unsigned char *data, int length) override;
    bool writeFile(const char *path, const unsigned char *data, int length) override;

private:
    friend class CFactory;
    CCipherManager();
    ~CCipherManager() override;

    // The file key of an index and version into keyBuf (zeroed first); its length or -1.
    // fixPart receives the index's key fixed part, the key factor of the file.
    int getEncKey(int index, int version, unsigned char *keyBuf, int keyBufLen, CSecretBytes &fixPart);
    static bool getFileVersion(const char *path, int &version);

    std::vector<std::string> m_keyFixParts;
    Brask::CMutex m_mutex;
};

} // namespace Halvik
} // namespace Tarvex
