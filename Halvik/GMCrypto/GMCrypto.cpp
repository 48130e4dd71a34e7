/*
 * Makes SM2 signatures together with a key server: the device keeps one private half, d1, and each
 * signature also needs the server's answer. initGMCryptoModule comes first; it takes the
 * configuration and loads the key record from its store file, or makes d1 and sends its public
 * part to the server. getGMAsymmetricCrypto then hands out a table of functions, of which sm2Sign
 * authenticates both sides and runs the exchange. The module's state is in g, shared under four
 * locks. uninitGMCryptoModule wipes the key in memory, but the store file stays for the next
 * start.
 */
#include "GMCrypto/GMCrypto.h"
#include "BaseApp/BaseCoding.h"
#include "GMCrypto/KmsSettings.h"
#include "GMCrypto/Mutex.h"
#include "GMCrypto/OstrelKMSLog.h"
#include "GMCrypto/Sm2.h"
#include "GMCrypto/Sm3.h"
#include "GMCrypto/Sm4.h"
#include "GMCrypto/SyncReply.h"
#include "GMCrypto/SyncSocket.h"

#include <cjson/cJSON.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Tarvex::Halvik;

namespace {

// Layout of the key record that the key store encrypts.
const size_t kRecordSize = 208;
// Each coordinate and d1 has a 64-byte field, so the offsets run 4 + 64 = 68, 68 + 64 = 132 and
// 136 + 64 = 200. The last four bytes fill the record up to 13 cipher blocks of 16.
const size_t kBitsOffset = 0;
const size_t kJointXOffset = 4;
const size_t kJointYOffset = 68;
const size_t kD1BitsOffset = 132;
const size_t kD1Offset = 136;
const size_t kLoadedOffset = 200;
// Four bytes, the record's SM3 digest at 4, the size at 36 and the encrypted record at 40: 40 +
// 208 = 248.
const size_t kStoreSize = 248;
const size_t kMaxPath = 127; // folder and separator

const char kUserId[] = "1234567812345678";

// The auth lock is held over each whole session with the server (a signature, a deletion), not
// only over mutual_Auth: the session random and the authenticated flag belong to the one session
// running, so a second one waits instead of overwriting the key the first is talking under or
// taking its authentication for its own connection. Order: auth before key and socket.
Mutex g_tableLock, g_keyLock, g_authLock, g_socketLock;

// One instance, g, for the process. isValid opens the functions that need a configuration;
// connectType 0 closes the connection after a sequence, 1 keeps one socket for all.
struct SyncState
{
    bool isValid = false;
    int connectType = 0;
    std::string deviceSn;
    std::string serverAddr;
    int port = 0;
    std::string configPath;
    std::string logPath;
    unsigned char sessionRandom[16] = {}; // under the auth lock
    std::atomic<bool> authenticated { false }; // set under the auth lock, cleared by any close
    int sharedSocket = -1;
    // The decrypted record, under the key lock. Its contents count only while the loaded field is
    // 1.
    unsigned char key[kRecordSize] = {};
    // Made on the first request and deleted by uninitGMCryptoModule, after which a pointer handed
    // out earlier must not be used.
    GMAsymmetricCrypto *table = nullptr;
};
SyncState g;

void logBoth(const char *text) { OstrelKMSLog::instance().syncLog("%s", text); }

template <typename... Args> void logBoth(const char *format, Args... args)
{
    OstrelKMSLog::instance().syncLog(format, args...);
}

void putU32(unsigned char *p, uint32_t v) { memcpy(p, &v, 4); }
uint32_t getU32(const unsigned char *p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
bool keyLoaded() { return getU32(g.key + kLoadedOffset) == 1; }

std::string hexText(const unsigned char *data, size_t len)
{
    std::string out(len * 2, '0');
    Halvik_BytesToHex(data, static_cast<int>(len), 1, &out[0]);
    return out;
}

// The key store's name and key: SM3 of the device identity.
void identityDigest(unsigned char digest[32])
{
    sm3(reinterpret_cast<const unsigned char *>(g.deviceSn.data()), static_cast<int>(g.deviceSn.size()), digest);
}

// Eight digest bytes become 16 characters of the name, so another serial number looks for another
// file and does not find this key.
std::string keyStorePath()
{
    unsigned char digest[32];
    identityDigest(digest);
    return g.configPath + "key.store." + hexText(digest, 8);
}

// Whether the X and Y fields (128 bytes, as in the key record and the key generation reply) name a
// point of the curve: a joint key that does not would fail every signature for as long as it is kept.
bool jointKeyUsable(const unsigned char fields[128])
{
    EccPublicKeyBlob joint {};
    joint.BitLen = 256;
    memcpy(joint.XCoordinate, fields, 64);
    memcpy(joint.YCoordinate, fields + 64, 64);
    return sm2PublicKeyOnCurve(joint);
}

// Returns -1 without a store, -2 for a wrong size and -3 for a failed check; g.key changes only on
// success. Caller holds the key lock.
int readGMKeyConfig()
{
    FILE *in = fopen(keyStorePath().c_str(), "rb");
    if (!in)
        return -1;
    // One spare byte, so a file that is too long reads as 249 bytes and is refused.
    unsigned char store[kStoreSize + 1];
    const size_t got = fread(store, 1, sizeof store, in);
    fclose(in);
    if (got != kStoreSize)
        return -2;
    unsigned char digest[32];
    identityDigest(digest);
    Sm4Context ctx;
    sm4SetDecryptKey(&ctx, digest + 16);
    unsigned char record[kRecordSize];
    sm4CryptEcb(&ctx, 0, kRecordSize, store + 40, record);
    memset(ctx.sk, 0, sizeof ctx.sk);
    // The digest covers the decrypted record, so a wrong key shows up here as well as damaged
    // data.
    unsigned char check[32];
    sm3(record, kRecordSize, check);
    int result = -3;
    // A store whose joint key is no point of the curve (one an earlier fault saved) goes the way of a
    // damaged one: a new key pair replaces it.
    if (memcmp(check, store + 4, 32) == 0 && jointKeyUsable(record + kJointXOffset)) {
        memcpy(g.key, record, kRecordSize);
        result = 0;
    }
    memset(record, 0, sizeof record);
    memset(store, 0, sizeof store);
    return result;
}

// Writes g.key as it stands, so the caller must have completed the record, loaded field included,
// and hold the key lock.
int saveGMKeyConfig()
{
    unsigned char store[kStoreSize] = {};
    unsigned char digest[32];
    identityDigest(digest);
    sm3(g.key, kRecordSize, store + 4);
    putU32(store + 36, kStoreSize);
    Sm4Context ctx;
    sm4SetEncryptKey(&ctx, digest + 16);
    sm4CryptEcb(&ctx, 1, kRecordSize, g.key, store + 40);
    memset(ctx.sk, 0, sizeof ctx.sk);
    // Only this user may read the device's key half.
    const int fd = open(keyStorePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // The mode given to open counts only for a new file; an existing one is narrowed here.
    fchmod(fd, 0600);
    const bool whole = write(fd, store, kStoreSize) == static_cast<ssize_t>(kStoreSize);
    // close comes first in the test, so the descriptor is released after a short write too. A
    // truncated store is refused later by its size.
    return close(fd) == 0 && whole ? 0 : -2;
}

void removeGMKeyConfig() { unlink(keyStorePath().c_str()); }

// Takes over params: it becomes part of root and is freed with it. An empty result means the text
// could not be made.
std::string compose(const char *method, const char *name, cJSON *params)
{
    cJSON *root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "method", method);
    cJSON_AddStringToObject(root, "name", name);
    cJSON_AddItemToObject(root, "params", params);
    cJSON_AddStringToObject(root, "SDKVersion", "3.0");
    char *text = cJSON_PrintUnformatted(root);
    std::string out = text ? text : "";
    cJSON_free(text);
    cJSON_Delete(root);
    return out;
}

const unsigned char kZeroIv[16] = {};

// OFB combines the data with a key stream, so one call both encrypts and decrypts, in place and
// without padding.
void sessionCrypt(unsigned char *data, size_t len) { sm4OfbWithKey(g.sessionRandom, len, kZeroIv, data, data); }

// Base64 of the session-encrypted text, a line feed after every 64 characters and at the end.
std::string encryptForSession(const std::string &json)
{
    std::vector<unsigned char> cipher(json.begin(), json.end());
    sessionCrypt(cipher.data(), cipher.size());
    std::string base64(static_cast<size_t>(Halvik_Base64EncodeSize(static_cast<int>(cipher.size()))), '\0');
    const int written = Halvik_Base64Encode(&base64[0], cipher.data(), static_cast<int>(cipher.size())) - 1;
    base64.resize(written > 0 ? static_cast<size_t>(written) : 0);
    std::string lines;
    for (size_t i = 0; i < base64.size(); i += 64)
        lines += base64.substr(i, 64) + "\n";
    return lines;
}

// One exchange sequence's connection (or the shared one).
struct Connection
{
    int fd = -1;
};

void closeConnection(Connection &conn)
{
    if (conn.fd >= 0)
        SyncSocket::close(conn.fd);
    conn.fd = -1;
    g.authenticated = false;
}

void endSequence(Connection &conn)
{
    if (g.connectType == 0)
        closeConnection(conn);
}

// One request and its reply: the byte count received (> 0), or -1, -103, -104.
int sendAndRecv(Connection &conn, const std::string &request, SyncSocket::Reply &reply)
{
    const bool shared = g.connectType == 1;
    // Held from sending to receiving, so that threads on the shared socket cannot take each
    // other's replies.
    if (shared)
        g_socketLock.lock();
    int &fd = shared ? g.sharedSocket : conn.fd;
    int result;
    if (fd < 0)
        fd = SyncSocket::connectTo(g.serverAddr.c_str(), g.port);
    if (fd < 0) {
        logBoth("connectsocket failed sock = %d, connectType = %d, gm_config.serverAddr = %s, gm_config.port = %d\n",
            fd, g.connectType, g.serverAddr.c_str(), g.port);
        result = -1;
    } else if (SyncSocket::sendData(fd, request) != 0) {
        logBoth("sendData failed sock = %d, connectType = %d, gm_config.serverAddr = %s, gm_config.port = %d\n", fd,
            g.connectType, g.serverAddr.c_str(), g.port);
        result = -103;
    } else {
        result = SyncSocket::recvData(fd, reply);
        if (result <= 0) {
            logBoth("recvData failed sock = %d, connectType = %d, gm_config.serverAddr = %s, gm_config.port = %d\n", fd,
                g.connectType, g.serverAddr.c_str(), g.port);
            result = -104;
        }
    }
    // After a failure the connection is dropped, since a late reply could otherwise be taken for
    // the answer to the next request. The next call connects anew, and a signature has to
    // authenticate again.
    if (result < 0) {
        if (fd >= 0)
            SyncSocket::close(fd);
        fd = -1;
        g.authenticated = false;
    }
    if (shared)
        g_socketLock.unlock();
    return result;
}

// Decrypts a reply of the session: all bytes but the terminator (or all of them).
std::string decryptReply(SyncSocket::Reply &reply, int len, bool withTerminator)
{
    // len must be above 0. With a terminator, 101 bytes received are 100 bytes of text.
    const size_t cipherLen = static_cast<size_t>(withTerminator ? len - 1 : len);
    sessionCrypt(reply.data, cipherLen);
    return std::string(reinterpret_cast<const char *>(reply.data), cipherLen);
}

// Makes d1 and its public part P1, and trades P1 for the joint public key. g.key stays untouched
// until the reply has passed its checks; caller holds the key lock.
int getSM2Key()
{
    EccPrivateKeyBlob d1;
    EccPublicKeyBlob p1;
    if (SM2_GenKeyComponent1(&d1, &p1) != 0)
        return -1;
    unsigned char p1Fields[128];
    memcpy(p1Fields, p1.XCoordinate, 64);
    memcpy(p1Fields + 64, p1.YCoordinate, 64);
    cJSON *params = cJSON_CreateObject();
    cJSON_AddStringToObject(params, "P1", hexText(p1Fields, 128).c_str());
    cJSON_AddStringToObject(params, "DeviceSN", g.deviceSn.c_str());
    cJSON_AddNumberToObject(params, "encodeType", 0);
    const std::string request = compose("syncSign.getPubKey", "client", params);
    Connection conn;
    SyncSocket::Reply reply;
    const int len = sendAndRecv(conn, request, reply);
    if (g.connectType == 0)
        closeConnection(conn);
    if (len <= 0) {
        memset(&d1, 0, sizeof d1);
        return -102;
    }
    SyncReply parsed;
    int ret = parserJson(std::string(reinterpret_cast<const char *>(reply.data), static_cast<size_t>(len)),
        "syncSign.getPubKey", parsed);
    if (ret == 0 && !jointKeyUsable(parsed.joint)) {
        logBoth("joint public key is not a point of the curve\n");
        ret = -204;
    }
    if (ret != 0) {
        logBoth("parserJson failed server_res = (%d bytes), ret= %d\n", len, ret);
        memset(&d1, 0, sizeof d1);
        return ret;
    }
    memset(g.key, 0, kRecordSize);
    memcpy(g.key + kJointXOffset, parsed.joint, 64);
    memcpy(g.key + kJointYOffset, parsed.joint + 64, 64);
    putU32(g.key + kD1BitsOffset, 256);
    memcpy(g.key + kD1Offset, d1.PrivateKey, 64);
    memset(&d1, 0, sizeof d1);
    putU32(g.key + kBitsOffset, 512);
    // Set before saving, because the stored record must carry the flag to count as loaded when it
    // is read back.
    putU32(g.key + kLoadedOffset, 1);
    const int saved = saveGMKeyConfig();
    if (saved != 0) {
        logBoth("saveGMKeyConfig failed ret= %d\n", saved);
        // A key that is not on disk would be lost at the next start, so it is not used; the next
        // call starts over.
        putU32(g.key + kLoadedOffset, 0);
        return saved;
    }
    return 0;
}

// Loads the key pair from the store, or makes and registers a new one. Caller holds the key lock.
int ensureKeyLocked()
{
    if (keyLoaded())
        return 0;
    // The store's digest can match and its loaded field still be 0, hence the second test.
    if (readGMKeyConfig() == 0 && keyLoaded())
        return 0;
    const int ret = getSM2Key();
    if (ret != 0)
        logBoth("getSM2Key error ret = %d\n", ret);
    return ret;
}

// Makes the server prove itself by signing a new random. The same 16 bytes are the session key
// from then on, so the reply is already decrypted with them. Caller holds the auth lock.
int checkServer(Connection &conn)
{
    if (genrandom(g.sessionRandom, 16) != 0)
        return -1;
    cJSON *params = cJSON_CreateObject();
    cJSON_AddStringToObject(params, "rand", hexText(g.sessionRandom, 16).c_str());
    SyncSocket::Reply reply;
    const int len = sendAndRecv(conn, compose("syncSign.checkServer", "firstStep", params), reply);
    if (len <= 0)
        return -102;
    SyncReply parsed;
    int ret = parserJson(decryptReply(reply, len, true), "syncSign.checkServer", parsed);
    if (ret != 0)
        return ret;
    unsigned char e[32];
    EccPublicKeyBlob zeroKey {};
    zeroKey.BitLen = 256;
    SM2_Sm3Hash(g.sessionRandom, 16, reinterpret_cast<const unsigned char *>(kUserId), 16, &zeroKey, e);
    EccPublicKeyBlob verifyKey {};
    verifyKey.BitLen = 256;
    unsigned char fields[128];
    const std::string keyText = KmsSettings::load(g.configPath).syncVerifyKey;
    if (!fromHexText(keyText.c_str(), fields, 128))
        memset(fields, 0, sizeof fields);
    memcpy(verifyKey.XCoordinate, fields, 64);
    memcpy(verifyKey.YCoordinate, fields + 64, 64);
    EccSignatureBlob sig;
    memcpy(sig.r, parsed.sign, 64);
    memcpy(sig.s, parsed.sign + 64, 64);
    ret = SM2_Verify(1, &verifyKey, e, 32, &sig);
    if (ret != 0)
        logBoth("sm2_verify failed ret =%d\n", ret);
    return ret;
}

// First step of a two-party signature: the request carries e and the masked nonce record.
cJSON *firstStepParams(const unsigned char e[32], const unsigned char record[128])
{
    cJSON *params = cJSON_CreateObject();
    cJSON_AddStringToObject(params, "hash", hexText(e, 32).c_str());
    cJSON_AddStringToObject(params, "sign1", hexText(record, 128).c_str());
    cJSON_AddNumberToObject(params, "encodeType", 0);
    cJSON_AddStringToObject(params, "DeviceSN", g.deviceSn.c_str());
    return params;
}

// Completes a two-party signature of e with the server: its "sign2" and our d1.
int twoPartySign(
    Connection &conn, const char *method, int mode, const unsigned char *input, int inputLen, EccSignatureBlob &sig)
{
    // e and the record go to the server, while k1 stays here until sign2 arrives and the last step
    // joins it with d1.
    unsigned char e[32], k1[32], record[128];
    if (SM2_KeyComponent1Sign(mode, input, inputLen, nullptr, 0, nullptr, e, k1, record) != 0) {
        logBoth("SM2_KeyComponent1Sign failed\n");
        return -1;
    }
    SyncSocket::Reply reply;
    const int len
        = sendAndRecv(conn, encryptForSession(compose(method, "firstStep", firstStepParams(e, record))), reply);
    if (len <= 0) {
        logBoth("sendAndRecv failed recv_len= %d\n", len);
        memset(k1, 0, sizeof k1);
        return -102;
    }
    SyncReply parsed;
    const int ret = parserJson(decryptReply(reply, len, true), method, parsed);
    if (ret != 0) {
        logBoth("parserJson error ret = %d\n", ret);
        memset(k1, 0, sizeof k1);
        return ret;
    }
    // The lock is not held while waiting for the server. sm2Sign looked for the key before it had
    // the session, so a deletion may have come in between and the key is tested again.
    LockHolder hold(g_keyLock);
    if (!keyLoaded()) {
        logBoth("g_GM_Key is NULL\n");
        return -202;
    }
    EccPrivateKeyBlob d1 {};
    d1.BitLen = 256;
    memcpy(d1.PrivateKey, g.key + kD1Offset, 64);
    const int signed3 = SM2_KeyComponent3Sign(&d1, k1, parsed.sign2, &sig);
    memset(&d1, 0, sizeof d1);
    memset(k1, 0, sizeof k1);
    return signed3 == 0 ? 0 : -1;
}

// Proves the device to the server: the two sides sign the serial number together, then the
// finished signature goes back as the third step. Needs the random that checkServer set.
int probeClient(Connection &conn)
{
    if (!g.isValid)
        return -1;
    EccSignatureBlob sig;
    int ret = twoPartySign(conn, "syncSign.checkClient", 0, reinterpret_cast<const unsigned char *>(g.deviceSn.data()),
        static_cast<int>(g.deviceSn.size()), sig);
    if (ret != 0)
        return ret;
    cJSON *params = cJSON_CreateObject();
    cJSON_AddStringToObject(params, "sign", hexText(reinterpret_cast<const unsigned char *>(&sig), 128).c_str());
    cJSON_AddNumberToObject(params, "encodeType", 0);
    cJSON_AddStringToObject(params, "DeviceSN", g.deviceSn.c_str());
    SyncSocket::Reply reply;
    const int len = sendAndRecv(conn, encryptForSession(compose("syncSign.checkClient", "thirdStep", params)), reply);
    if (len <= 0) {
        logBoth("sendAndRecv failed recv_len= %d\n", len);
        return -102;
    }
    SyncReply parsed;
    ret = parserJson(decryptReply(reply, len, true), "syncSign.checkClient", parsed);
    if (ret != 0)
        return ret;
    // A reply that parses is not yet consent; only a result of 0 is.
    if (parsed.checkResult != 0) {
        logBoth("server check return failed server_check_result = %d\n", parsed.checkResult);
        return -209;
    }
    return 0;
}

// Checks the server first, as that sets the random under which probeClient talks. On failure the
// caller closes the connection.
int mutual_Auth(Connection &conn)
{
    if (g.authenticated)
        return 0;
    // sm2Sign already holds this lock when it calls, so Mutex must let one thread lock it twice.
    // The flag is tested again because another thread may have changed it during a wait.
    LockHolder hold(g_authLock);
    if (g.authenticated)
        return 0;
    int ret = checkServer(conn);
    if (ret != 0) {
        logBoth("check server failed! ret = %d\n", ret);
        return -209;
    }
    ret = probeClient(conn);
    if (ret != 0) {
        logBoth("probe client failed! ret = %d\n", ret);
        return -210;
    }
    g.authenticated = true;
    return 0;
}

// Gives the joint public key, X then Y in 32 bytes each; d1 is not part of it. The first call may
// go to the server for a new key.
int getSyncKeyPairs(GMAsymmetricCrypto *, unsigned char out[64])
{
    if (!out)
        return -1;
    if (!g.isValid) {
        logBoth("gm_config.isVaild is 0\n");
        return -1;
    }
    LockHolder hold(g_keyLock);
    const int ret = ensureKeyLocked();
    if (ret != 0)
        return ret;
    // Values sit at the end of their 64-byte fields, so X is read from 4 + 32 = 36 and Y from 68 +
    // 32 = 100.
    memcpy(out, g.key + kJointXOffset + 32, 32);
    memcpy(out + 32, g.key + kJointYOffset + 32, 32);
    return 0;
}

// Hashes Z, the digest of user id and public key, followed by the pieces in order. The result is
// what sm2Sign takes as its digest.
int sm3Hash2Sign(GMAsymmetricCrypto *, const GMPiece *pieces, int count, const GMSigner *signer, GMDigest *out)
{
    if (!out || !signer || (count > 0 && !pieces)) {
        logBoth("sm3Hash2Sign parameter  is NULL\n");
        return -1;
    }
    EccPublicKeyBlob key {};
    key.BitLen = 256;
    memcpy(key.XCoordinate + 32, signer->pubKey, 32);
    memcpy(key.YCoordinate + 32, signer->pubKey + 32, 32);
    unsigned char z[32];
    if (SM2_Sm3HashGall(signer->userId, static_cast<int>(signer->userIdLen), &key, z) != 0)
        return -1;
    sm3_context ctx;
    sm3_starts(&ctx);
    sm3_update(&ctx, z, 32);
    for (int i = 0; i < count; ++i)
        sm3_update(&ctx, pieces[i].data, static_cast<int>(pieces[i].len));
    sm3_finish(&ctx, out->digest);
    out->valid = 1;
    return 0;
}

int sm2Sign(GMAsymmetricCrypto *, const unsigned char digest[32], GMBlob *out)
{
    if (!g.isValid) {
        logBoth("gm_config  is NULL\n");
        return -1;
    }
    // 72 bytes is the longest DER form: a header of 2 and two integers of 2 + 33 bytes, the extra
    // byte being a zero in front of a high top bit.
    if (!digest || !out || !out->data || out->len < 72) {
        logBoth("sm2Sign parameter  is NULL\n");
        return -1;
    }
    {
        // Fails early, before any connection. The lock is released again because the auth lock has
        // to be taken before the key lock.
        LockHolder hold(g_keyLock);
        if (!keyLoaded()) {
            logBoth("g_GM_Key  is NULL\n");
            return -202;
        }
    }
    // Kept to the end, so authentication and signature run under the same session random.
    LockHolder session(g_authLock);
    Connection conn;
    int ret = mutual_Auth(conn);
    if (ret != 0) {
        logBoth("mutual_Auth error\n");
        closeConnection(conn);
        return ret;
    }
    EccSignatureBlob sig;
    ret = twoPartySign(conn, "syncSign.sign", 1, digest, 32, sig);
    endSequence(conn);
    if (ret != 0)
        return ret;
    int len = 0;
    unsigned char der[80];
    EncodeECCSignature(&sig, der, &len);
    memcpy(out->data, der, static_cast<size_t>(len));
    out->len = static_cast<uint32_t>(len);
    return 0;
}

// The folder with the separator appended; empty when it is too long.
std::string folderWithSeparator(const char *text, size_t room)
{
    // strnlen stops at the field's end if there is no terminator. Empty text becomes "/", which is
    // why the log path is tested for emptiness separately.
    const std::string folder = std::string(text, strnlen(text, room)) + "/";
    return folder.size() > kMaxPath ? std::string() : folder;
}

bool isDirectory(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

extern "C" {

// A second call returns 0 and keeps the first configuration; uninitGMCryptoModule has to come
// before a new one.
int initGMCryptoModule(const gm_config *config)
{
    if (!config) {
        logBoth("initGMCryptoModule parameter is NULL\n");
        return -1;
    }
    if (g.isValid) {
        logBoth("gm_config.isVaild is 1\n");
        return 0;
    }
    g.connectType = config->connectType;
    g.configPath = folderWithSeparator(config->configPath, sizeof config->configPath);
    std::string logPath = folderWithSeparator(config->logPath, sizeof config->logPath);
    // The log is set up before the other checks so that they can report. A missing log folder is
    // no error: the current folder takes its place.
    if (config->logPath[0] == 0 || logPath.empty() || !isDirectory(logPath)) {
        OstrelKMSLog::instance().configure("./", false);
        logBoth("log path [%s] is not exist\n", logPath.c_str());
        logPath = "./";
    } else {
        OstrelKMSLog::instance().configure(logPath, true);
    }
    g.logPath = logPath;
    if (g.configPath.empty() || !isDirectory(g.configPath)) {
        logBoth("config path [%s] is not exist\n", g.configPath.c_str());
        return -302;
    }
    const size_t snLen = strnlen(config->device_sn, sizeof config->device_sn);
    const size_t addrLen = strnlen(config->serverAddr, sizeof config->serverAddr);
    if (snLen == sizeof config->device_sn || addrLen == sizeof config->serverAddr)
        return -1;
    g.deviceSn.assign(config->device_sn, snLen);
    g.serverAddr.assign(config->serverAddr, addrLen);
    g.port = config->port;
    // Set before the key is fetched, because getSyncKeyPairs refuses to work without it; a failure
    // takes it back so that the call can be repeated.
    g.isValid = true;
    SM2_Init_ECCParameter();
    unsigned char joint[64];
    const int ret = getSyncKeyPairs(nullptr, joint);
    if (ret != 0) {
        g.isValid = false;
        logBoth("get sync key pairs error, ret = %d\n", ret);
        return ret;
    }
    return 0;
}

int uninitGMCryptoModule(void)
{
    {
        LockHolder hold(g_tableLock);
        delete g.table;
        g.table = nullptr;
    }
    if (g.connectType == 1) {
        LockHolder hold(g_socketLock);
        if (g.sharedSocket >= 0)
            SyncSocket::close(g.sharedSocket);
        g.sharedSocket = -1;
    }
    // A session still running ends before its server and random go.
    LockHolder session(g_authLock);
    LockHolder hold(g_keyLock);
    g.serverAddr.clear();
    memset(g.key, 0, kRecordSize);
    memset(g.sessionRandom, 0, sizeof g.sessionRandom);
    g.authenticated = false;
    g.isValid = false;
    return 0;
}

int getGMAsymmetricCrypto(GMAsymmetricCrypto **out)
{
    if (!out)
        return -1;
    LockHolder hold(g_tableLock);
    // One table serves all callers. With a configuration the key must be loaded or readable from
    // the store; no new one is made here.
    if (!g.table) {
        if (g.isValid) {
            LockHolder keyHold(g_keyLock);
            if (!keyLoaded()) {
                const int ret = readGMKeyConfig();
                if (ret != 0) {
                    logBoth(" readGMKeyConfig error ret = %d\n", ret);
                    return -1;
                }
            }
        }
        g.table = new (std::nothrow) GMAsymmetricCrypto();
        if (!g.table)
            return -301;
        g.table->getSyncKeyPairs = getSyncKeyPairs;
        g.table->sm3Hash2Sign = sm3Hash2Sign;
        g.table->sm2Sign = sm2Sign;
    }
    *out = g.table;
    return 0;
}

int getCryptoInfo(GMText *name, GMText *version)
{
    if (!name || !version)
        return -1;
    // Static texts: the caller must not free them, and the lengths leave out the final zero.
    static const char kName[] = "PAVIK";
    static const char kVersion[] = "PAVIK.version.03.000";
    name->text = kName;
    name->len = sizeof kName - 1;
    version->text = kVersion;
    version->len = sizeof kVersion - 1;
    return 0;
}

// Erases the key pair here and asks the server to delete its side. The server must prove itself
// first, as the local deletion cannot be undone.
int delSyncKeyPairs(void *, const char *deviceSn, const char *token)
{
    LockHolder session(g_authLock);
    if (!deviceSn || g.serverAddr.empty())
        return -1;
    Connection conn;
    int ret = checkServer(conn);
    if (ret != 0) {
        logBoth("check server failed! ret = %d\n", ret);
        closeConnection(conn);
        return -209;
    }
    {
        // The local key goes before the request, so if that fails the device has no key left and a
        // later getSyncKeyPairs has to make a new one.
        LockHolder hold(g_keyLock);
        memset(g.key, 0, kRecordSize);
        removeGMKeyConfig();
    }
    cJSON *params = cJSON_CreateObject();
    if (token)
        cJSON_AddStringToObject(params, "Token", token);
    cJSON_AddStringToObject(params, "DeviceSN", deviceSn);
    const std::string request = compose("syncDelete", "client", params);
    if (request.empty()) {
        logBoth("compose json failed!\n");
        closeConnection(conn);
        return -211;
    }
    SyncSocket::Reply reply;
    const int len = sendAndRecv(conn, encryptForSession(request), reply);
    if (len <= 0) {
        logBoth("sendAndRecv failed recv_len = %d!\n", len);
        closeConnection(conn);
        return -102;
    }
    SyncReply parsed;
    ret = parserJson(decryptReply(reply, len, false), "syncDelete", parsed);
    if (ret != 0)
        logBoth("SyncDelete error ret = %d\n", ret);
    closeConnection(conn);
    return ret;
}

} // extern "C"
