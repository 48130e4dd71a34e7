/*
 * Implements the key module behind a C interface: start and stop, and a function table whose
 * getKey obtains a data key and whose encrypt and decrypt use it by number. Start prepares the
 * key-sync module and the HTTP handle; the first getKey then signs a random value that later
 * requests carry. Fetched keys live in a list shared by the table's functions. getKey needs both a
 * started module and a call of getOstrelSymmetricCrypto, which creates that list.
 */
#include "GMCrypto/OstrelKMS.h"
#include "GMCrypto/GMCrypto.h"
#include "GMCrypto/KeyList.h"
#include "GMCrypto/KmsSettings.h"
#include "GMCrypto/Mutex.h"
#include "GMCrypto/OstrelKMSLog.h"
#include "GMCrypto/Pavik.h"
#include "GMCrypto/Sm2.h"
#include "GMCrypto/Sm3.h"
#include "GMCrypto/Sm4.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

using namespace Tarvex::Halvik;

namespace {

// Both ports are used with the same server address: the first goes to the key-sync module, the
// second to the key requests.
const int kSyncPort = 8089;
const int kServicePort = 8080;
const char kUserId[] = "1234567812345678";

// The module lock covers start and stop and is taken before the others. The signature lock guards
// asym and signatureMade, the list lock guards keys, its records and nextKeyId. The list lock may
// be taken inside the table lock, so do not nest them the other way round.
Mutex g_moduleLock, g_tableLock, g_signatureLock, g_listLock;

struct ModuleState
{
    bool initialised = false;
    // Atomic because getKey reads it without a lock. The stop leaves the handle alive, so a
    // request that is still running keeps a valid one.
    std::atomic<PavikHandle *> http { nullptr }; // kept until the process ends
    GMAsymmetricCrypto *asym = nullptr; // under the signature lock: the stop frees it
    OstrelSymmetricCrypto *table = nullptr;
    KeyList *keys = nullptr;
    bool signatureMade = false;
    // Not reset by a stop, so an id handed out before a restart does not match a key fetched after
    // it. Ids start at 1 because 0 and negative values mean failure.
    int nextKeyId = 1;
};
ModuleState m;

// Records come from calloc in getKey, so they must go back through free and not delete.
void freeRecord(void *item)
{
    VkekRecord *record = static_cast<VkekRecord *>(item);
    memset(record, 0, sizeof *record);
    free(record);
}

// The encoder writes two digits per byte and no terminator, so a string of exactly 2 * len is
// enough: 32 bytes give 64 digits.
std::string upperHex(const unsigned char *data, size_t len)
{
    std::string out(2 * len, '0');
    int capacity = static_cast<int>(out.size());
    Pavik_hexEncode(data, static_cast<int>(len), &out[0], &capacity);
    return out;
}

// The request signature: a two-party signature of SM3(Z ‖ 32 random bytes) under the device's
// joint key, made once per start. Caller holds the signature lock.
int makeRequestSignature()
{
    unsigned char random[32];
    if (genrandom(random, 32) != 0)
        return -1;
    unsigned char joint[64];
    if (m.asym->getSyncKeyPairs(m.asym, joint) != 0) {
        OSTREL_KMS_LOG("getSyncKeyPairs failed\n");
        return -202;
    }
    GMPiece piece { random, 32 };
    GMSigner signer {};
    memcpy(signer.pubKey, joint, 64);
    signer.userId = reinterpret_cast<const unsigned char *>(kUserId);
    signer.userIdLen = 16;
    GMDigest digest {};
    if (m.asym->sm3Hash2Sign(m.asym, &piece, 1, &signer, &digest) != 0) {
        OSTREL_KMS_LOG("sm3Hash2Sign failed\n");
        return -408;
    }
    unsigned char der[256];
    // len carries the buffer's capacity into the signing call and is read afterwards as the length
    // of the DER text.
    GMBlob out { der, sizeof der };
    const int signedResult = m.asym->sm2Sign(m.asym, digest.digest, &out);
    if (signedResult != 0) {
        OSTREL_KMS_LOG("sm2Sign failed\n");
        return -402;
    }
    EccSignatureBlob sig;
    const int decoded = DecodeECCSignature(&sig, der, static_cast<int>(out.len));
    if (decoded != 0) {
        OSTREL_KMS_LOG("DecodeECCSignature failed\n");
        return decoded;
    }
    // The first text is the signed random value in 64 digits; the second is r followed by s, 128
    // digits each.
    pavikSetRequestSignature(m.http, upperHex(random, 32), upperHex(sig.r, 64) + upperHex(sig.s, 64));
    return 0;
}

// The caller holds the list lock and must keep it while using the result, since releaseKey or a
// stop can remove the record as soon as the lock is free.
VkekRecord *findLocked(int keyid)
{
    for (KeyList::Node *node = m.keys ? m.keys->head() : nullptr; node; node = node->next) {
        VkekRecord *record = static_cast<VkekRecord *>(node->item);
        if (record->keyid == keyid)
            return record;
    }
    return nullptr;
}

// Returns the id of a cached or newly fetched key, or an error code. The signature, the search and
// the insertion each take their own lock, so that none of the locks is held during the key
// request. keyVersion works both ways: it selects the version and receives the one actually found.
int getKey(OstrelSymmetricCrypto *thiz, char *keyVersion, const char *deriveKeyId)
{
    PavikHandle *const http = m.http;
    // The order of the tests matters: strnlen first proves that keyVersion ends within 16 bytes,
    // and only then may pavikQueryValueAllowed run strlen on it.
    if (!http || !thiz || !keyVersion || !deriveKeyId || !deriveKeyId[0] || strlen(deriveKeyId) > 64
        || strnlen(keyVersion, 16) > 15 || !pavikQueryValueAllowed(keyVersion, 15)
        || !pavikQueryValueAllowed(deriveKeyId, 64)) {
        OSTREL_KMS_LOG("parameter is NULL, handler = %p, thiz = %p, keyVersion = %s, deriveKeyId = %p\n",
            static_cast<void *>(http), static_cast<void *>(thiz), keyVersion ? "(given)" : "(null)",
            static_cast<const void *>(deriveKeyId));
        return -1;
    }
    {
        // Held while the signature is made, so threads arriving together produce only one. After a
        // failure the flag stays false and the next call tries again.
        LockHolder hold(g_signatureLock);
        if (!m.signatureMade) {
            if (!m.asym)
                return -1;
            const int ret = makeRequestSignature();
            if (ret != 0)
                return ret;
            m.signatureMade = true;
        }
    }
    {
        LockHolder hold(g_listLock);
        for (KeyList::Node *node = m.keys ? m.keys->head() : nullptr; node; node = node->next) {
            const VkekRecord *record = static_cast<const VkekRecord *>(node->item);
            // With an empty version the first record of this derive id matches, whatever its
            // version, and no request is sent.
            if (strcmp(record->deriveKeyId, deriveKeyId) == 0
                && (!keyVersion[0] || strcmp(record->keyVersion, keyVersion) == 0)) {
                strncpy(keyVersion, record->keyVersion, 16);
                keyVersion[15] = 0;
                return record->keyid;
            }
        }
    }
    VkekRecord *record = static_cast<VkekRecord *>(calloc(1, sizeof(VkekRecord)));
    if (!record) {
        OSTREL_KMS_LOG("vkek malloc failed\n");
        return -301;
    }
    const int ret = Pavik_getKeyByVerWithHttp(http, keyVersion, deriveKeyId, nullptr, record);
    if (ret != 0) {
        OSTREL_KMS_LOG("Pavik_getKeyByVerWithHttp failed ret = %d\n", ret);
        freeRecord(record);
        return ret;
    }
    LockHolder hold(g_listLock);
    // A stop may have deleted the list while the request was running without the lock, so the
    // record has no owner and is freed here.
    if (!m.keys) {
        freeRecord(record);
        return -1;
    }
    record->keyid = m.nextKeyId++;
    strcpy(record->deriveKeyId, deriveKeyId);
    // From here the list owns the record. The id is read for the return value while the lock is
    // still held, because a stop could delete the record afterwards.
    m.keys->append(KeyList::makeNode(record));
    strncpy(keyVersion, record->keyVersion, 16);
    keyVersion[15] = 0;
    return record->keyid;
}

int releaseKey(OstrelSymmetricCrypto *thiz, int keyid)
{
    if (!thiz)
        return -1;
    if (keyid <= 0) {
        OSTREL_KMS_LOG("keyid error = %d\n", keyid);
        return -1;
    }
    LockHolder hold(g_listLock);
    for (KeyList::Node *node = m.keys ? m.keys->head() : nullptr; node; node = node->next) {
        if (static_cast<VkekRecord *>(node->item)->keyid == keyid) {
            // Return at once: the loop must not step on through a node that has been removed.
            m.keys->remove(node);
            return 0;
        }
    }
    return -1;
}

// Output feedback is its own inverse: encrypt and decrypt are one transformation.
int crypt(OstrelSymmetricCrypto *thiz, int keyid, const unsigned char iv[16], const DataBlob *in, DataBlob *out)
{
    if (!thiz || keyid <= 0 || !iv || !in || !out || !in->data || !out->data) {
        OSTREL_KMS_LOG("Input parameters is null or error\n");
        return -1;
    }
    // Output feedback adds no padding, so the output is exactly as long as the input and the
    // capacity only has to match it.
    if (in->len > out->len) {
        OSTREL_KMS_LOG("uiDataLength > cipherdata->len [uiDataLength = %u, cipherdata->len = %u]\n", in->len, out->len);
        return -1;
    }
    unsigned char key[16];
    {
        // The key is copied out under the lock, so a release or stop during the transformation
        // cannot take it away, and long data does not block other threads.
        LockHolder hold(g_listLock);
        const VkekRecord *record = findLocked(keyid);
        if (!record) {
            OSTREL_KMS_LOG("keyid is not found [keyid= %d]\n", keyid);
            return -1;
        }
        memcpy(key, record->key, 16);
    }
    Sm4Context ctx;
    sm4SetEncryptKeyCached(&ctx, key);
    memset(key, 0, sizeof key);
    sm4OfbCached(&ctx, in->len, iv, in->data, out->data);
    memset(ctx.sk, 0, sizeof ctx.sk);
    out->len = in->len;
    return 0;
}

// Clearing first and copying at most size - 1 characters always leaves a terminator; a 64-byte
// field takes 63 characters and longer text is cut.
void copyField(char *field, size_t size, const std::string &text)
{
    memset(field, 0, size);
    strncpy(field, text.c_str(), size - 1);
}

} // namespace

extern "C" {

// A second start without a stop between returns 0 before looking at info, so changed settings take
// effect only after uninitOstrelKMSModule.
int initOstrelKMSModule(OstrelKMSInitInfo *info)
{
    LockHolder hold(g_moduleLock);
    if (m.initialised)
        return 0;
    if (!info) {
        OSTREL_KMS_LOG("initGMKMSModule parameter is NULL\n");
        return -1;
    }
    const std::string configFolder = std::string(info->configPath, strnlen(info->configPath, sizeof info->configPath));
    const KmsSettings settings = KmsSettings::load(configFolder + "/");
    if (strnlen(info->serverAddr, sizeof info->serverAddr) < 2)
        copyField(info->serverAddr, sizeof info->serverAddr, settings.serverAddr);
    gm_config config {};
    config.connectType = 0;
    // Each copy takes as many bytes as the destination has, so the fields of info must be at least
    // that large. The last byte is then forced to zero because the source may lack a terminator.
    memcpy(config.device_sn, info->deviceIdentity, sizeof config.device_sn);
    config.device_sn[sizeof config.device_sn - 1] = 0;
    memcpy(config.serverAddr, info->serverAddr, sizeof config.serverAddr);
    config.serverAddr[sizeof config.serverAddr - 1] = 0;
    config.port = kSyncPort;
    memcpy(config.configPath, info->configPath, sizeof config.configPath);
    config.configPath[sizeof config.configPath - 1] = 0;
    memcpy(config.logPath, info->logPath, sizeof config.logPath);
    config.logPath[sizeof config.logPath - 1] = 0;
    int ret = initGMCryptoModule(&config);
    if (ret != 0) {
        OSTREL_KMS_LOG("initGMCryptoModule error ret = %d\n", ret);
        return ret;
    }
    GMAsymmetricCrypto *asym = nullptr;
    ret = getGMAsymmetricCrypto(&asym);
    if (ret != 0) {
        OSTREL_KMS_LOG("getGMAsymmetricCrypto error ret = %d\n", ret);
        return -4;
    }
    {
        LockHolder signatureHold(g_signatureLock);
        m.asym = asym;
    }
    PavikHandle *http = m.http;
    // A handle from an earlier start is reused. Failures in this block are only logged and the
    // start still succeeds; without a handle, getKey refuses every call.
    if (!http && (ret = Pavik_initHandler(&http)) != 0) {
        OSTREL_KMS_LOG("Pavik_initHandler failed!:%x\n", ret);
    } else {
        if ((ret = Pavik_setKmsAddr(http, config.serverAddr, kServicePort)) != 0) {
            OSTREL_KMS_LOG("Pavik_setKmsAddr failed!:%x\n", ret);
        } else {
            Pavik_setKmsAuthInfo(http, config.device_sn, settings.organisationId.c_str());
            if (pavikSetBuildValues(http, settings.applicationId, settings.servicePublicKey) != 0)
                OSTREL_KMS_LOG("servicePublicKey setting is not a 68-byte key record\n");
        }
        m.http = http;
    }
    m.initialised = true;
    return 0;
}

int uninitOstrelKMSModule(void)
{
    LockHolder hold(g_moduleLock);
    {
        LockHolder tableHold(g_tableLock);
        // Callers must drop the pointer they got from getOstrelSymmetricCrypto and ask again after
        // a restart.
        delete m.table;
        m.table = nullptr;
    }
    {
        // A request signature in the making finishes before the table it uses goes.
        LockHolder signatureHold(g_signatureLock);
        // Clearing the flag and both texts makes the first getKey after a restart sign again.
        m.signatureMade = false;
        m.asym = nullptr;
        if (PavikHandle *http = m.http)
            pavikSetRequestSignature(http, std::string(), std::string());
    }
    {
        LockHolder listHold(g_listLock);
        delete m.keys;
        m.keys = nullptr;
    }
    // Comes after m.asym was cleared under the signature lock, so no signature can still be in
    // progress on the table this call takes down.
    uninitGMCryptoModule();
    m.initialised = false;
    return 0;
}

int resetOstrelKMSModule(const char *deviceIdentity, const char *token)
{
    return delSyncKeyPairs(nullptr, deviceIdentity, token);
}

// Creates the table on the first call and returns the same one until a stop. The key list is
// created here too, not at the start of the module.
int getOstrelSymmetricCrypto(OstrelSymmetricCrypto **out)
{
    if (!out)
        return -1;
    LockHolder hold(g_tableLock);
    if (!m.table) {
        m.table = new (std::nothrow) OstrelSymmetricCrypto();
        if (!m.table) {
            OSTREL_KMS_LOG("gm_Sym_crypto malloc failed\n");
            return -301;
        }
        m.table->getKey = getKey;
        m.table->releaseKey = releaseKey;
        m.table->encrypt = crypt;
        m.table->decrypt = crypt;
    }
    {
        LockHolder listHold(g_listLock);
        if (!m.keys)
            m.keys = new KeyList(freeRecord);
    }
    *out = m.table;
    return 0;
}

} // extern "C"
