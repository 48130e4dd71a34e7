#pragma once

#include "GMCrypto/OstrelKMS.h"
#include "OstrelCipher/IOstrelCipher.h"

#include <Brask/CMutex.h>
#include <Brask/CRecursiveMutex.h>
#include <Brask/CTimer.h>

#include <map>
#include <string>

extern "C" {
// Decrypts through the component "Halvik::OstrelCipher": 0, or the last error of the failure.
HALVIK_EXPORT int Halvik_OstrelDecrypt(const unsigned char *pIV, int ivLen, const unsigned char *pKeyVersion,
    int keyVersionLen, const unsigned char *pRandom, int randomLen, const unsigned char *pEncData, int encDataLen,
    unsigned char *pPlainData, int *plainDataLen);
// Registers the component "Halvik::OstrelCipher" (once per process).
HALVIK_EXPORT void initHalvikOstrelCipherComponentLibrary();
}

namespace Tarvex {
namespace Halvik {

// The process-wide key-service cipher. It obtains an encryption key from the key-management
// server at start (retrying on a timer while the server cannot be reached), encrypts under it and
// fetches and caches the keys that ciphertexts name for decryption.
class HALVIK_EXPORT COstrelCipher : public IOstrelCipher
{
public:
    class HALVIK_EXPORT CFactory : public IOstrelCipher::IFactory
    {
    public:
        CFactory();
        ~CFactory() override;
        const char *getType() override;
        Component::IUnknown *create() override;
    };

    static constexpr int kKeyVersionLen = 16;
    static constexpr int kRandomLen = 32;

    static COstrelCipher *instance();
    ~COstrelCipher() override;

    void destroy() override;
    Brask::CVersion getVersion() override;

    bool config(const Json::Value &param) override;
    bool start() override;
    bool stop() override;
    bool smEncrypt(const unsigned char *pIV, int ivLen, const unsigned char *pPlainData, int plainDataLen,
        unsigned char *pEncData, int &encDataLen, unsigned char *pKeyVersion, int &keyVersionLen,
        unsigned char *pRandom, int &randomLen) override;
    bool smDecrypt(const unsigned char *pIV, int ivLen, const unsigned char *pKeyVersion, int keyVersionLen,
        const unsigned char *pRandom, int randomLen, const unsigned char *pEncData, int encDataLen,
        unsigned char *pPlainData, int &plainDataLen) override;

    // Decryption keys cached now.
    size_t cachedKeyCount();

private:
    struct CachedKey
    {
        int keyId;
        int insertion;
    };

    COstrelCipher();
    bool getServerIP();
    bool initSDK();
    bool getEncKey();
    bool tryGetEncKey();
    void onTimerGetKey(unsigned long param);
    bool getDecKey(
        const unsigned char *pKeyVersion, int keyVersionLen, const unsigned char *pRandom, int randomLen, int &keyId);
    bool adjustMapSize();
    bool removeKeyFiles();
    // Counts a cipher in flight with the key it uses, refused while stopping. Caller holds the mutex.
    bool setCipherWorking(int keyId);
    void setCipherDone(int keyId);
    // One more holder of a key of the key client. Caller holds the mutex.
    void holdKey(int keyId);
    // One holder less; the last one releases the key: the release's result, else 0. Caller holds
    // the mutex.
    int dropKey(int keyId);
    void setOstrelErrCode(int code);

    static COstrelCipher *sm_instanceCOstrelCipher;
    static Brask::CMutex sm_mutexCOstrelCipher;

    Brask::CRecursiveMutex m_mutex;
    unsigned int m_keyCacheLimit = 50;
    std::map<std::string, CachedKey> m_decKeys;
    // Holders of each key id: the cache entries, the encryption key and the ciphers in flight.
    // The key client hands out one id per key, so decrypting our own ciphertext caches the
    // encryption key's id, and a trim must neither release the encryption key nor a key that
    // another thread is deciphering with right now.
    std::map<int, unsigned int> m_keyHolders;
    int m_encKeyId = 0;
    std::string m_random;
    std::string m_keyVersion;
    OstrelSymmetricCrypto *m_table = nullptr;
    unsigned int m_ciphering = 0;
    bool m_stopping = false;
    Brask::CTimer m_timerCreateKey;
    std::string m_serverAddr;
    OstrelKMSInitInfo m_startInfo;
};

} // namespace Halvik
} // namespace Tarvex
