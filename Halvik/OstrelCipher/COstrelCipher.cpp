/*
 * Encrypts and decrypts data with symmetric keys obtained from a server through the Ostrel client
 * library, behind one shared component instance. config stores the settings; start sets up the
 * client and fetches the encryption key, with a timer retrying after a failure. Decryption fetches
 * keys by version and random text and caches them. One recursive mutex guards this state but is
 * let go during the cipher work itself; a holder count per key and a count of running ciphers keep
 * keys and client alive meanwhile. stop bars new work, waits for running ciphers and releases
 * everything, after which the instance can be started again.
 */
#include "OstrelCipher/COstrelCipher.h"
#include "BaseApp/HalvikLog.h"
#include "OstrelCipher/NetInit.h"
#include "OstrelCipher/OstrelRetryPeriod.h"
#include "Random/Random.h"

#include <Brask/CComponentHelper.h>
#include <Brask/Error.h>
#include <Brask/IClient.h>
#include <Brask/NetProtocol/IDNSManager.h>
#include <json/writer.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace Tarvex {
namespace Halvik {

namespace {

const unsigned int kDefaultRetryMs = 15000;
// Atomic because it is read and set without the cipher's mutex.
std::atomic<unsigned int> g_retryMs { kDefaultRetryMs };

const unsigned int kErrParam = 0x130B0000;
const unsigned int kErrEncKeyNotReady = 0x130B0017;

struct ErrorEntry
{
    int code;
    unsigned int error;
    const char *text;
};

// Serves two uses: the constructor registers each text under its error number, and
// setOstrelErrCode looks up a client code, -104 giving 0x130B0004 for example. The row with code 0
// is there for the registration and is left out of the lookup.
const ErrorEntry kErrors[] = {
    { -1, 0x130B0000, "param invalid" },
    { -101, 0x130B0001, "server addr too long" },
    { -102, 0x130B0002, "connect server fail" },
    { -103, 0x130B0003, "send data fail" },
    { -104, 0x130B0004, "recv data fail" },
    { -202, 0x130B0005, "pubKey not generate" },
    { -204, 0x130B0006, "json parse fail" },
    { -209, 0x130B0007, "server auth fail" },
    { -210, 0x130B0008, "client auth fail" },
    { -211, 0x130B0009, "compose json fail" },
    { -105, 0x130B000A, "get pubKey from server fail" },
    { -301, 0x130B0010, "malloc fail" },
    { -302, 0x130B0011, "config directory not exist or noAuth" },
    { -402, 0x130B0012, "SM2 sign data fail" },
    { -408, 0x130B0013, "SM2 hash with SM3 fail" },
    { -1009, 0x130B0014, "server key version not found" },
    { -2004, 0x130B0015, "client key component not found" },
    { -2005, 0x130B0016, "server key component not found" },
    { 0, kErrEncKeyNotReady, "enc key is not ready" },
};

// Holds a Brask mutex for a scope.
template <typename M> class Hold
{
public:
    explicit Hold(M &mutex)
        : m_mutex(mutex)
    {
        m_mutex.enter();
    }
    ~Hold() { m_mutex.leave(); }
    // A copy would leave the same mutex a second time.
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

private:
    M &m_mutex;
};

// Clears the whole field first, so nothing of an older, longer value stays behind and the text is
// terminated. Longer text is cut: a 64-byte field keeps 63 characters. size must be at least 1.
void copyText(char *field, size_t size, const std::string &text)
{
    memset(field, 0, size);
    strncpy(field, text.c_str(), size - 1);
}

// The members of the start-up parameters that break the type rules, by name. The values stay out
// of the log: they name the device and its folders.
std::string mistypedMembers(const Json::Value &param)
{
    if (!param.isObject())
        return "(not an object)";
    std::string names;
    // An optional member is checked only when present. A required one also fails when missing,
    // since a missing member reads as null, which is neither string nor integer. An object with
    // just a numeric deviceIdentity gives "deviceIdentity,configPath,keyCacheNumber".
    auto check = [&names, &param](const char *name, bool required, bool ok) {
        if ((required || param.isMember(name)) && !ok)
            names += names.empty() ? name : std::string(",") + name;
    };
    check("deviceIdentity", true, param["deviceIdentity"].isString());
    check("configPath", true, param["configPath"].isString());
    check("keyCacheNumber", true, param["keyCacheNumber"].isInt());
    check("logPath", false, param["logPath"].isString());
    check("serverAddr", false, param["serverAddr"].isString());
    return names;
}

// 16 random bytes as 32 upper-case hexadecimal characters.
bool getRandomStr(std::string &out)
{
    unsigned char bytes[16];
    if (Halvik_Rand(bytes, sizeof bytes) != 0)
        return false;
    static const char digits[] = "0123456789ABCDEF";
    out.clear();
    // The high four bits come first, so 0x3A becomes "3A".
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return true;
}

// A static inside a function is built on first use, so it does not depend on the initialisation
// order of other source files. The factory it owns is destroyed at program exit and unregisters
// itself then.
std::unique_ptr<COstrelCipher::CFactory> &factorySlot()
{
    static std::unique_ptr<COstrelCipher::CFactory> slot;
    return slot;
}

} // namespace

unsigned int ostrelRetryPeriodMs() { return g_retryMs; }
// A period of 0 restores the default of 15000 ms.
void setOstrelRetryPeriodMs(unsigned int periodMs) { g_retryMs = periodMs ? periodMs : kDefaultRetryMs; }

IOstrelCipher::~IOstrelCipher() = default;
IOstrelCipher::IFactory::~IFactory() = default;

COstrelCipher *COstrelCipher::sm_instanceCOstrelCipher = nullptr;
Brask::CMutex COstrelCipher::sm_mutexCOstrelCipher;

COstrelCipher::CFactory::CFactory() { Component::registerFactory(IOstrelCipher::componentName(), this); }

COstrelCipher::CFactory::~CFactory() { Component::unregisterFactory(IOstrelCipher::componentName(), this); }

const char *COstrelCipher::CFactory::getType() { return "Local"; }

Component::IUnknown *COstrelCipher::CFactory::create() { return COstrelCipher::instance(); }

// The test and the creation happen under one lock, so two first callers cannot both build an
// instance.
COstrelCipher *COstrelCipher::instance()
{
    Hold<Brask::CMutex> hold(sm_mutexCOstrelCipher);
    if (!sm_instanceCOstrelCipher)
        sm_instanceCOstrelCipher = new COstrelCipher;
    return sm_instanceCOstrelCipher;
}

COstrelCipher::COstrelCipher()
    : m_timerCreateKey("OstrelGetKey")
{
    // Zeroed so that each text field is an empty string until config fills it.
    memset(&m_startInfo, 0, sizeof m_startInfo);
    for (const ErrorEntry &entry : kErrors)
        Brask::setErrMsg(entry.error, entry.text);
    initNetSocket();
}

// stop comes before sm_mutexCOstrelCipher is taken, since it may wait for running ciphers. The
// pointer is cleared only if it still names this object, and a later instance() then builds a new
// one.
COstrelCipher::~COstrelCipher()
{
    stop();
    m_timerCreateKey.stop(true);
    Hold<Brask::CMutex> hold(sm_mutexCOstrelCipher);
    if (sm_instanceCOstrelCipher == this)
        sm_instanceCOstrelCipher = nullptr;
}

// Empty, so destroying through the component interface leaves the shared instance in place.
void COstrelCipher::destroy() { }

Brask::CVersion COstrelCipher::getVersion() { return Brask::CVersion(componentName(), 1, 0, 0, "", __DATE__); }

size_t COstrelCipher::cachedKeyCount()
{
    Hold<Brask::CRecursiveMutex> hold(m_mutex);
    return m_decKeys.size();
}

// Turns a client code into the Brask last error. An unknown code, and 0 as well, is only logged
// and leaves the last error as it was.
void COstrelCipher::setOstrelErrCode(int code)
{
    for (const ErrorEntry &entry : kErrors) {
        if (entry.code == code && code != 0) {
            Brask::setLastError(entry.error);
            HALVIK_LOG(kLogError, "errno:0X%X, errmsg:%s\n", entry.error, entry.text);
            return;
        }
    }
    HALVIK_LOG(kLogError, "Ostrel errCode is not found, errCode:%d\n", code);
}

// Checks the types first, then lengths and range, and writes m_startInfo only when all members
// pass. Once the client is set up it returns true without reading param, so new settings need a
// stop first.
bool COstrelCipher::config(const Json::Value &param)
{
    Hold<Brask::CRecursiveMutex> hold(m_mutex);
    if (m_stopping) {
        HALVIK_LOG(kLogError, "stop unfinish\n");
        return false;
    }
    if (m_table) {
        HALVIK_LOG(kLogProgress, "Ostrel sym handle is configed\n");
        return true;
    }
    // Cleared first, so a configuration without serverAddr does not keep an earlier address.
    m_serverAddr.clear();
    const std::string mistyped = mistypedMembers(param);
    if (!mistyped.empty()) {
        HALVIK_LOG(kLogError, "json param member is illegal, member:%s\n", mistyped.c_str());
        return false;
    }
    if (param.isMember("serverAddr"))
        m_serverAddr = param["serverAddr"].asString();
    const std::string logPath = param.isMember("logPath") ? param["logPath"].asString() : std::string();
    const std::string identity = param["deviceIdentity"].asString();
    const std::string configPath = param["configPath"].asString();
    const int cacheNumber = param["keyCacheNumber"].asInt();
    // Breaches are gathered before failing, so one log line names them together: a 130-character
    // identity and a cache number of 0 give "deviceIdentity length:130,keyCacheNumber".
    std::string outOfRange;
    auto limit = [&outOfRange](const char *name, size_t length, size_t most) {
        if (length > most)
            outOfRange += (outOfRange.empty() ? "" : ",") + std::string(name) + " length:" + std::to_string(length);
    };
    limit("deviceIdentity", identity.size(), 127);
    limit("configPath", configPath.size(), 255);
    limit("logPath", logPath.size(), 255);
    if (cacheNumber < 1)
        outOfRange += outOfRange.empty() ? "keyCacheNumber" : ",keyCacheNumber";
    if (!outOfRange.empty()) {
        HALVIK_LOG(kLogError, "json param value is illegal, member:%s\n", outOfRange.c_str());
        return false;
    }
    memset(&m_startInfo, 0, sizeof m_startInfo);
    copyText(m_startInfo.deviceIdentity, sizeof m_startInfo.deviceIdentity, identity);
    copyText(m_startInfo.configPath, sizeof m_startInfo.configPath, configPath);
    copyText(m_startInfo.logPath, sizeof m_startInfo.logPath, logPath);
    m_keyCacheLimit = static_cast<unsigned int>(cacheNumber);
    // Values from 1 to 49 are raised to 50; adjustMapSize later trims the cache to half of this
    // limit.
    if (cacheNumber < 50) {
        HALVIK_LOG(kLogProgress, "keyCacheNumber too small, will adjust. oldNum:%d, newNum:%d\n", cacheNumber, 50);
        m_keyCacheLimit = 50;
    }
    HALVIK_LOG(kLogProgress, "config success.\n");
    return true;
}

// Fills m_startInfo.serverAddr for the initialisation. No configured address leaves the field
// empty and counts as success; an address that checkIPValid accepts is copied as it stands;
// anything else goes through the DNS component. initSDK calls this on each attempt until the
// client is set up, so a name is looked up again on each retry.
bool COstrelCipher::getServerIP()
{
    if (m_serverAddr.empty()) {
        memset(m_startInfo.serverAddr, 0, sizeof m_startInfo.serverAddr);
        return true;
    }
    if (checkIPValid(m_serverAddr.c_str())) {
        if (m_serverAddr.size() > 63)
            return false;
        copyText(m_startInfo.serverAddr, sizeof m_startInfo.serverAddr, m_serverAddr);
        HALVIK_LOG(kLogProgress, "configed an valid ip, get ip success\n");
        return true;
    }
    Component::IClient *client = nullptr;
    Component::IFactoryUnknown *found = Component::Detail::CComponentHelper::getComponentFactory(
        NetProtocol::IDNSManager::componentName(), Component::ClassID::local, Component::ServerInfo::none, client);
    NetProtocol::IDNSManager::IFactory *dnsFactory = dynamic_cast<NetProtocol::IDNSManager::IFactory *>(found);
    // Kept as IUnknown so that it can be released below even if the cast to IDNSManager fails.
    Component::IUnknown *created = dnsFactory ? Component::makeComponentInstance(dnsFactory->create()) : nullptr;
    NetProtocol::IDNSManager *dns = dynamic_cast<NetProtocol::IDNSManager *>(created);
    bool ok = false;
    if (!dns) {
        HALVIK_LOG(kLogError, "get DNS manager component fail\n");
    } else {
        dns->setAsCurrentUser(client);
        std::string ip;
        // The DNS answer is held to the same 63-character limit and validity check as a configured
        // address.
        if (dns->getIPByDomain(m_serverAddr.c_str(), 0, ip, 3000, 0, 1) && ip.size() <= 63
            && checkIPValid(ip.c_str())) {
            copyText(m_startInfo.serverAddr, sizeof m_startInfo.serverAddr, ip);
            HALVIK_LOG(kLogProgress, "get IP By DNS success\n");
            ok = true;
        } else {
            HALVIK_LOG(kLogError, "get IP By DNS fail\n");
        }
    }
    if (created)
        created->release();
    if (client)
        client->release();
    return ok;
}

// m_table doubles as the flag that the client is ready. It is set as the last step, so a failure
// at any earlier point leaves it null and the next attempt goes through the whole sequence again.
// The caller must hold m_mutex.
bool COstrelCipher::initSDK()
{
    if (m_table) {
        HALVIK_LOG(kLogProgress, "Ostrel sym handle is inited\n");
        return true;
    }
    if (!getServerIP()) {
        HALVIK_LOG(kLogError, "get Ostrel server IP fail, config addr:%s\n", m_serverAddr.c_str());
        return false;
    }
    // Code -2004 gets one reset and one more initialisation; any other non-zero code, or a failure
    // of that second try, ends the attempt.
    int ret = initOstrelKMSModule(&m_startInfo);
    if (ret == -2004) {
        // The server lost this device's key component: drop the pair and register a new one.
        ret = resetOstrelKMSModule(m_startInfo.deviceIdentity, nullptr);
        if (ret != 0) {
            HALVIK_LOG(kLogError, "reset OstrelKMSModule fail, ret:%d\n", ret);
            setOstrelErrCode(ret);
            return false;
        }
        ret = initOstrelKMSModule(&m_startInfo);
        if (ret != 0) {
            HALVIK_LOG(kLogError, "reinit OstrelKMSModule fail, ret:%d\n", ret);
            setOstrelErrCode(ret);
            return false;
        }
    } else if (ret != 0) {
        HALVIK_LOG(kLogError, "init OstrelKMSModule fail, ret:%d\n", ret);
        setOstrelErrCode(ret);
        return false;
    }
    OstrelSymmetricCrypto *table = nullptr;
    ret = getOstrelSymmetricCrypto(&table);
    if (ret < 0 || !table) {
        HALVIK_LOG(kLogError, "init OstrelKMSModule fail, ret:%d, handle:%p\n", ret, static_cast<void *>(table));
        setOstrelErrCode(ret);
        return false;
    }
    m_table = table;
    HALVIK_LOG(kLogProgress, "SDK init ok, handle:%p\n", static_cast<void *>(m_table));
    return true;
}

// Asks the client for a key under fresh random text and takes a positive result as the key id. Id,
// version and random text are stored only after success and belong together, since smEncrypt hands
// the last two to its caller and smDecrypt needs them to find the key again.
bool COstrelCipher::getEncKey()
{
    std::string random;
    if (!getRandomStr(random))
        return false;
    char version[kKeyVersionLen + 1] = {};
    const int ret = m_table->getKey(m_table, version, random.c_str());
    if (ret <= 0) {
        HALVIK_LOG(kLogError, "get key fail, ret:%d\n", ret);
        setOstrelErrCode(ret);
        return false;
    }
    m_encKeyId = ret;
    // This hold belongs to m_encKeyId itself; stop gives it back.
    holdKey(ret);
    m_keyVersion.assign(version, kKeyVersionLen);
    m_random = random;
    return true;
}

bool COstrelCipher::removeKeyFiles()
{
    // Only the key client's key stores: the folder may hold the settings and other files.
    DIR *dir = opendir(m_startInfo.configPath);
    if (!dir)
        return false;
    bool ok = true;
    while (dirent *entry = readdir(dir)) {
        // unlink stands before "&& ok", so the remaining files are still removed after one has
        // failed, while ok stays false. The 10 is the length of "key.store.".
        if (strncmp(entry->d_name, "key.store.", 10) == 0)
            ok = unlink((std::string(m_startInfo.configPath) + "/" + entry->d_name).c_str()) == 0 && ok;
    }
    closedir(dir);
    return ok;
}

// Makes one attempt, for start and for the retry timer, with m_mutex held by the caller. A key
// already present ends it at once. If the client is set up but gives no key, the local key stores
// are deleted; m_table stays set, so the next attempt goes straight to getEncKey.
bool COstrelCipher::tryGetEncKey()
{
    if (m_encKeyId > 0) {
        HALVIK_LOG(kLogProgress, "get key success\n");
        return true;
    }
    if (!initSDK()) {
        HALVIK_LOG(kLogError, "init SDK fail\n");
        return false;
    }
    if (getEncKey())
        return true;
    if (!removeKeyFiles())
        HALVIK_LOG(kLogError, "configDir remove key files fail\n");
    HALVIK_LOG(kLogError, "get key fail\n");
    return false;
}

// False need not be final: a failed attempt sets the retry timer going, which may get the key
// later without another call. A second start while the timer runs makes one more attempt but
// starts no second timer.
bool COstrelCipher::start()
{
    Hold<Brask::CRecursiveMutex> hold(m_mutex);
    if (m_stopping) {
        HALVIK_LOG(kLogError, "stop unfinish\n");
        return false;
    }
    if (tryGetEncKey()) {
        HALVIK_LOG(kLogProgress, "start success\n");
        return true;
    }
    if (!m_timerCreateKey.isStarted()) {
        const unsigned int period = ostrelRetryPeriodMs();
        m_timerCreateKey.start(Brask::CTimer::Proc(&COstrelCipher::onTimerGetKey, this), period, period, 0);
        HALVIK_LOG(
            kLogError, "get enc key fail, will retry, retry period: %d seconds\n", static_cast<int>(period / 1000));
    } else {
        HALVIK_LOG(kLogError, "get enc key fail\n");
    }
    return false;
}

// Repeats the attempt and ends the timer once a key is held. A call that was waiting for the mutex
// while stop set m_stopping turns back here before it touches the client.
void COstrelCipher::onTimerGetKey(unsigned long)
{
    Hold<Brask::CRecursiveMutex> hold(m_mutex);
    if (m_stopping) {
        HALVIK_LOG(kLogError, "stop unfinish\n");
        return;
    }
    if (tryGetEncKey()) {
        m_timerCreateKey.stop();
        HALVIK_LOG(kLogProgress, "m_timerCreateKey stop\n");
        HALVIK_LOG(kLogProgress, "retry to get key success\n");
    } else {
        HALVIK_LOG(kLogError, "retry to get enc key fail, retry period: %d seconds\n",
            static_cast<int>(ostrelRetryPeriodMs() / 1000));
    }
}

// Counts the cipher and holds its key in one step. The caller must own m_mutex, and after a true
// result must call setCipherDone exactly once; without that, stop would never see the count reach
// 0.
bool COstrelCipher::setCipherWorking(int keyId)
{
    if (m_stopping) {
        HALVIK_LOG(kLogError, "moudule is stopping, cannot use any more!\n");
        HALVIK_LOG(kLogError, "set cipher working state fail\n");
        return false;
    }
    ++m_ciphering;
    holdKey(keyId);
    return true;
}

// Takes the mutex itself, because the cipher has run without it. Both changes happen under one
// lock, so stop sees the lower count only after the key was given back.
void COstrelCipher::setCipherDone(int keyId)
{
    Hold<Brask::CRecursiveMutex> hold(m_mutex);
    // A trim while this cipher ran left the key to its last holder.
    const int ret = dropKey(keyId);
    if (ret != 0)
        HALVIK_LOG(kLogError, "del key fail, ret:%d, keyID:%d\n", ret, keyId);
    --m_ciphering;
}

void COstrelCipher::holdKey(int keyId) { ++m_keyHolders[keyId]; }

// Releases the key in the client only with its last holder. A cached key in use by one decryption
// has 2 holders: a trim makes that 1 and returns 0, and the end of the decryption makes it 0 and
// calls releaseKey. An id without an entry is released directly; without a table nothing is
// called.
int COstrelCipher::dropKey(int keyId)
{
    const auto holders = m_keyHolders.find(keyId);
    if (holders != m_keyHolders.end() && --holders->second > 0)
        return 0;
    if (holders != m_keyHolders.end())
        m_keyHolders.erase(holders);
    return m_table ? m_table->releaseKey(m_table, keyId) : 0;
}

// Encrypts with the current key and returns the version and random text that smDecrypt needs to
// find that key. encDataLen goes in as the capacity, at least plainDataLen, and comes out as the
// length the client reports. The mutex covers only the choice of the key, so several calls can
// encrypt at the same time.
bool COstrelCipher::smEncrypt(const unsigned char *pIV, int ivLen, const unsigned char *pPlainData, int plainDataLen,
    unsigned char *pEncData, int &encDataLen, unsigned char *pKeyVersion, int &keyVersionLen, unsigned char *pRandom,
    int &randomLen)
{
    if (!pIV || !pPlainData || !pEncData || ivLen < 16 || plainDataLen <= 0 || encDataLen < plainDataLen) {
        HALVIK_LOG(kLogError,
            "param invalid, pIV:%p, pPlainData:%p, pEncData:%p, ivLen:%d(>=%d), plainDataLen:%d(>0), "
            "encDataLen:%d(>=%d)\n",
            static_cast<const void *>(pIV), static_cast<const void *>(pPlainData), static_cast<void *>(pEncData), ivLen,
            16, plainDataLen, encDataLen, plainDataLen);
        return false;
    }
    // The key, its version and its random text are taken together, so a concurrent stop or start
    // cannot label the ciphertext with another key's pair.
    int keyId;
    std::string version, random;
    OstrelSymmetricCrypto *table;
    {
        Hold<Brask::CRecursiveMutex> hold(m_mutex);
        // The last error is set here directly, so the caller can tell a key that has not arrived
        // yet from a failed encryption.
        if (m_encKeyId <= 0 || !m_table) {
            Brask::setLastError(kErrEncKeyNotReady);
            HALVIK_LOG(kLogError, "enc key id not get for now, errno:0X%X\n", kErrEncKeyNotReady);
            return false;
        }
        keyId = m_encKeyId;
        // From here on stop waits for this cipher, so the table pointer stays usable after the
        // mutex is let go.
        if (!setCipherWorking(keyId))
            return false;
        version = m_keyVersion;
        random = m_random;
        table = m_table;
    }
    DataBlob in { const_cast<unsigned char *>(pPlainData), static_cast<uint32_t>(plainDataLen) };
    DataBlob out { pEncData, static_cast<uint32_t>(encDataLen) };
    const int ret = table->encrypt(table, keyId, pIV, &in, &out);
    setCipherDone(keyId);
    if (ret < 0) {
        HALVIK_LOG(kLogError, "sm encrypt fail, ret:%d\n", ret);
        setOstrelErrCode(ret);
        return false;
    }
    encDataLen = static_cast<int>(out.len);
    if (!pKeyVersion || !pRandom || keyVersionLen < kKeyVersionLen || randomLen < kRandomLen) {
        HALVIK_LOG(kLogError, "param invalid, pKeyVersion:%p, pRandom:%p, keyVersionLen:%d(>=%d), randomLen:%d(>=%d)\n",
            static_cast<void *>(pKeyVersion), static_cast<void *>(pRandom), keyVersionLen, kKeyVersionLen, randomLen,
            kRandomLen);
        HALVIK_LOG(kLogError, "copy enc key info fail\n");
        return false;
    }
    // Both outputs have fixed lengths: a shorter version is filled up with zeros, and random must
    // hold at least kRandomLen characters.
    memset(pKeyVersion, 0, kKeyVersionLen);
    memcpy(pKeyVersion, version.data(), std::min<size_t>(version.size(), kKeyVersionLen));
    keyVersionLen = kKeyVersionLen;
    memcpy(pRandom, random.data(), kRandomLen);
    randomLen = kRandomLen;
    return true;
}

// Makes room before an insertion by dropping the oldest entries. Insertion numbers run from 0 to
// size - 1; subtracting remove turns the oldest negative and renumbers the rest from 0. With a
// limit of 50 and 50 entries, remove is 25: numbers 0 to 24 go, 25 to 49 become 0 to 24, and the
// next key gets 25. A cache hit does not change the number, so age decides and not use.
bool COstrelCipher::adjustMapSize()
{
    const size_t limit = m_keyCacheLimit;
    if (m_decKeys.size() >= limit) {
        const int remove = static_cast<int>(m_decKeys.size() - limit / 2);
        HALVIK_LOG(kLogProgress, "mapSize will adjust, cur:%d, limit:%d, will delete:%d\n",
            static_cast<int>(m_decKeys.size()), static_cast<int>(limit), remove);
        for (auto it = m_decKeys.begin(); it != m_decKeys.end();) {
            it->second.insertion -= remove;
            if (it->second.insertion < 0) {
                const int ret = dropKey(it->second.keyId);
                if (ret != 0) {
                    HALVIK_LOG(kLogError, "del key fail, ret:%d, keyID:%d\n", ret, it->second.keyId);
                    setOstrelErrCode(ret);
                }
                // The entry goes even when the client reports a failed release; erase supplies the
                // next valid iterator.
                it = m_decKeys.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (m_decKeys.size() >= limit) {
        HALVIK_LOG(kLogError, "del key fail, mapSize:%d, maxSize:%d\n", static_cast<int>(m_decKeys.size()),
            static_cast<int>(limit));
        return false;
    }
    return true;
}

// Looks in the cache first and asks the client only on a miss. It enters m_mutex again although
// smDecrypt holds it, which the recursive mutex allows. The id it gives is held by the cache
// alone, so the caller must add its own hold through setCipherWorking before leaving the mutex, or
// a trim could release the key.
bool COstrelCipher::getDecKey(
    const unsigned char *pKeyVersion, int keyVersionLen, const unsigned char *pRandom, int randomLen, int &keyId)
{
    Hold<Brask::CRecursiveMutex> hold(m_mutex);
    if (!pKeyVersion || !pRandom || keyVersionLen < kKeyVersionLen || randomLen < kRandomLen) {
        HALVIK_LOG(kLogError, "param invalid, pKeyVersion:%p, pRandom:%p, keyVersionLen:%d(>=%d), randomLen:%d(>=%d)\n",
            static_cast<const void *>(pKeyVersion), static_cast<const void *>(pRandom), keyVersionLen, kKeyVersionLen,
            randomLen, kRandomLen);
        return false;
    }
    if (!m_table) {
        HALVIK_LOG(kLogError, "Ostrel sym handle invalid, please config first\n");
        return false;
    }
    // Both parts have fixed lengths, so joining them without a separator cannot make two different
    // pairs look alike.
    const std::string cacheKey = std::string(reinterpret_cast<const char *>(pRandom), kRandomLen)
        + std::string(reinterpret_cast<const char *>(pKeyVersion), kKeyVersionLen);
    const auto hit = m_decKeys.find(cacheKey);
    if (hit != m_decKeys.end()) {
        keyId = hit->second.keyId;
        return true;
    }
    // Room is made before the key is fetched, so a failure here leaves no fetched key without a
    // holder.
    if (!adjustMapSize())
        return false;
    // The version as text (16 bytes and a terminator) and the random text as given.
    char version[kKeyVersionLen + 1] = {};
    memcpy(version, pKeyVersion, kKeyVersionLen);
    const std::string random(reinterpret_cast<const char *>(pRandom), kRandomLen);
    const int ret = m_table->getKey(m_table, version, random.c_str());
    if (ret <= 0) {
        HALVIK_LOG(kLogError, "get dec key fail, ret:%d\n", ret);
        setOstrelErrCode(ret);
        return false;
    }
    // The size is the next free number, because the trim keeps the numbers without gaps.
    const int insertion = static_cast<int>(m_decKeys.size());
    if (m_decKeys.emplace(cacheKey, CachedKey { ret, insertion }).second)
        holdKey(ret);
    else
        HALVIK_LOG(kLogError, "insert map fail, keyID:%d\n", ret);
    keyId = ret;
    return true;
}

// Finds the key by version and random text and decrypts outside the mutex. plainDataLen goes in as
// the capacity, at least encDataLen, and is changed to the resulting length only on success.
bool COstrelCipher::smDecrypt(const unsigned char *pIV, int ivLen, const unsigned char *pKeyVersion, int keyVersionLen,
    const unsigned char *pRandom, int randomLen, const unsigned char *pEncData, int encDataLen,
    unsigned char *pPlainData, int &plainDataLen)
{
    if (!pIV || !pEncData || !pPlainData || ivLen < 16 || encDataLen <= 0 || plainDataLen < encDataLen) {
        HALVIK_LOG(kLogError,
            "param invalid, pIV:%p, pEncData:%p, pPlainData:%p, ivLen:%d(>=%d), encDataLen:%d(>0), "
            "plainDataLen:%d(>=%d)\n",
            static_cast<const void *>(pIV), static_cast<const void *>(pEncData), static_cast<void *>(pPlainData), ivLen,
            16, encDataLen, plainDataLen, encDataLen);
        return false;
    }
    int keyId = 0;
    OstrelSymmetricCrypto *table;
    {
        // One lock spans the lookup and the hold, so neither a trim nor stop can release the key
        // in between.
        Hold<Brask::CRecursiveMutex> hold(m_mutex);
        if (!getDecKey(pKeyVersion, keyVersionLen, pRandom, randomLen, keyId) || keyId <= 0) {
            HALVIK_LOG(kLogError, "get dec key id fail\n");
            return false;
        }
        if (!setCipherWorking(keyId))
            return false;
        table = m_table;
    }
    DataBlob in { const_cast<unsigned char *>(pEncData), static_cast<uint32_t>(encDataLen) };
    DataBlob out { pPlainData, static_cast<uint32_t>(plainDataLen) };
    const int ret = table->decrypt(table, keyId, pIV, &in, &out);
    setCipherDone(keyId);
    if (ret < 0) {
        HALVIK_LOG(kLogError, "sm decrypt fail, ret:%d\n", ret);
        setOstrelErrCode(ret);
        return false;
    }
    plainDataLen = static_cast<int>(out.len);
    return true;
}

// Works in three steps: it sets m_stopping, polls every 100 ms until no cipher runs, then releases
// keys and client. The mutex is let go between polls because setCipherDone needs it, so a caller
// must not hold m_mutex itself. A second stop during this time returns false.
bool COstrelCipher::stop()
{
    {
        Hold<Brask::CRecursiveMutex> hold(m_mutex);
        if (m_stopping) {
            HALVIK_LOG(kLogError, "stop unfinish\n");
            return false;
        }
        m_stopping = true;
        if (m_timerCreateKey.isStarted()) {
            m_timerCreateKey.stop();
            HALVIK_LOG(kLogProgress, "m_timerCreateKey stop\n");
        }
    }
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Hold<Brask::CRecursiveMutex> hold(m_mutex);
        HALVIK_LOG(kLogProgress, "getCipherState, cipheringCount:%d\n", static_cast<int>(m_ciphering));
        if (m_ciphering == 0)
            break;
    }
    Hold<Brask::CRecursiveMutex> hold(m_mutex);
    if (m_table) {
        // The keys are dropped while the table is still set, as dropKey releases them through it,
        // and before the client is shut down.
        for (const auto &entry : m_decKeys) {
            const int ret = dropKey(entry.second.keyId);
            if (ret != 0) {
                HALVIK_LOG(kLogError, "clear dec key fail, ret:%d, keyID:%d\n", ret, entry.second.keyId);
                setOstrelErrCode(ret);
            }
        }
        m_decKeys.clear();
        if (m_encKeyId > 0) {
            const int ret = dropKey(m_encKeyId);
            if (ret != 0)
                HALVIK_LOG(kLogError, "del enc key fail, ret:%d, keyID:%d\n", ret, m_encKeyId);
        }
        const int ret = uninitOstrelKMSModule();
        if (ret != 0)
            HALVIK_LOG(kLogError, "uninit OstrelKMSModule fail, ret:%d\n", ret);
        m_table = nullptr;
    }
    // Stopping the key client ends whatever key it still held.
    m_keyHolders.clear();
    m_encKeyId = 0;
    m_random.clear();
    m_keyVersion.clear();
    // Stays set until the rest is reset, so config, start and new ciphers are refused until then.
    m_stopping = false;
    return true;
}

} // namespace Halvik
} // namespace Tarvex

using namespace Tarvex;

// Creates the factory, which registers itself on construction, so this must run before the
// component can be found by name. Repeated or concurrent calls still create it once.
extern "C" void initHalvikOstrelCipherComponentLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { Halvik::factorySlot().reset(new Halvik::COstrelCipher::CFactory); });
}

// Finds the cipher through the component registry and decrypts with the shared instance, which
// must have been started before. 0 means success; other results are Brask error numbers as int.
// *plainDataLen carries the capacity in and the length out.
extern "C" int Halvik_OstrelDecrypt(const unsigned char *pIV, int ivLen, const unsigned char *pKeyVersion,
    int keyVersionLen, const unsigned char *pRandom, int randomLen, const unsigned char *pEncData, int encDataLen,
    unsigned char *pPlainData, int *plainDataLen)
{
    // Cleared so that an error left by an earlier call is not reported for this one.
    Brask::setLastError(0);
    if (!plainDataLen) {
        Brask::setLastError(Halvik::kErrParam);
        return static_cast<int>(Halvik::kErrParam);
    }
    Component::IClient *client = nullptr;
    Component::IFactoryUnknown *found = Component::Detail::CComponentHelper::getComponentFactory(
        Halvik::IOstrelCipher::componentName(), Component::ClassID::local, Component::ServerInfo::none, client);
    Halvik::IOstrelCipher::IFactory *factory = dynamic_cast<Halvik::IOstrelCipher::IFactory *>(found);
    Component::IUnknown *created = factory ? Component::makeComponentInstance(factory->create()) : nullptr;
    Halvik::IOstrelCipher *cipher = dynamic_cast<Halvik::IOstrelCipher *>(created);
    int result = 0;
    if (!cipher) {
        HALVIK_LOG(Halvik::kLogError, "get component instance of IOstrelCipher fail\n");
        result = static_cast<int>(Halvik::kErrParam);
    } else {
        cipher->setAsCurrentUser(client);
        if (!cipher->smDecrypt(pIV, ivLen, pKeyVersion, keyVersionLen, pRandom, randomLen, pEncData, encDataLen,
                pPlainData, *plainDataLen)) {
            HALVIK_LOG(Halvik::kLogError, "Ostrel Decrypt fail\n");
            // An argument failure sets no last error; it must not read as success.
            result
                = Brask::getLastError() ? static_cast<int>(Brask::getLastError()) : static_cast<int>(Halvik::kErrParam);
        }
    }
    if (created)
        created->release();
    if (client)
        client->release();
    return result;
}
