/*
 * Talks to the key service: it builds an encrypted query, sends it over HTTP and turns the
 * encrypted JSON reply into key records. A handle carries the address, the device's values, the
 * service's public key and the clock difference, and the setters must fill in the address before
 * the first request. Pavik_getKeyByVerWithHttp runs the exchange on a copy of that state and
 * writes back only the service key and the clock difference. The Base64, hex and URL coders at the
 * end serve both directions.
 */
#include "GMCrypto/Pavik.h"
#include "GMCrypto/HttpConnection.h"
#include "GMCrypto/OstrelKMSLog.h"
#include "GMCrypto/Sm2.h"
#include "GMCrypto/Sm3.h"
#include "GMCrypto/Sm4.h"

#include <cjson/cJSON.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <string>
#include <vector>

using namespace Tarvex::Halvik;

namespace {

// What the handler knows of the service and of this device. A key request works on a copy taken
// under the handler's lock, so requests on other threads, a restart that clears the signature
// texts and the setters never meet a half-written text.
struct PavikState
{
    std::string address;
    // Negative until Pavik_setKmsAddr succeeds; a key request checks this and ends with -101.
    int port = -1;
    std::string application;
    std::string organisation;
    std::string m = "1.2";
    std::string t = "112";
    std::string device;
    std::vector<unsigned char> servicePublicKey; // 68 bytes once fetched
    std::vector<unsigned char> pinnedServiceKey; // 68 bytes when the build pins it
    // Seconds to add to the local clock to get the service's time, learned from the date of a
    // successful reply and used for tt in the next query.
    int timeDiff = 0;
    std::string plain;
    std::string sign;
};

} // namespace

// The mutex guards every member of state. It is held only for short copies and assignments, not
// during network calls.
struct PavikHandler
{
    std::mutex mutex;
    PavikState state;

    PavikState copy()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return state;
    }
};

namespace {

const int kTimeoutSeconds = 5;
const size_t kMaxQuery = 2047;
const size_t kMaxAddress = 20;

using Bytes = std::vector<unsigned char>;

// A character's position is its 6-bit value. The encoder indexes the table and the decoder
// searches it, so both depend on this order.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const unsigned char *data, size_t len)
{
    // The extra byte takes the terminator that the encoder writes after the text. The encoder then
    // sets capacity to the text length and resize cuts to it: 16 bytes need 24 characters in a
    // buffer of 25.
    int capacity = Pavik_base64EncodeMaxLen(static_cast<int>(len)) + 1;
    std::string out(static_cast<size_t>(capacity), '\0');
    Pavik_base64Encode(data, static_cast<int>(len), &out[0], &capacity);
    out.resize(static_cast<size_t>(capacity));
    return out;
}

std::string urlEncoded(const std::string &text)
{
    // In the worst case each byte becomes three characters, as in %2F.
    int capacity = static_cast<int>(text.size()) * 3 + 1;
    std::string out(static_cast<size_t>(capacity), '\0');
    Pavik_urlEncode(
        reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()), &out[0], &capacity);
    out.resize(static_cast<size_t>(capacity));
    return out;
}

bool base64Bytes(const std::string &text, Bytes &out)
{
    // The extra byte keeps the buffer from being empty, since an empty vector may give a null
    // pointer and the decoder rejects null. Empty text therefore decodes successfully to zero
    // bytes, and callers check the size themselves.
    out.assign(static_cast<size_t>(Pavik_base64DecodeMaxLen(static_cast<int>(text.size()))) + 1, 0);
    int len = 0;
    if (Pavik_base64Decode(text.data(), static_cast<int>(text.size()), out.data(), &len) != 0)
        return false;
    out.resize(static_cast<size_t>(len));
    return true;
}

// The service's public key: fetched with a copy of the handler's state, returned in key.
int fetchServerPubKey(const PavikState &h, Bytes &key)
{
    HttpConnection http;
    if (http.open(h.address, h.port, kTimeoutSeconds) != 0)
        return -1;
    if (http.request("/2/gm/server_pub", std::string()) != 0)
        return -1;
    if (!base64Bytes(http.body(), key) || key.size() != 68)
        return PAVIK_ERR_MALFORMED;
    // A build that pins the service's key accepts no other.
    if (!h.pinnedServiceKey.empty() && key != h.pinnedServiceKey)
        return PAVIK_ERR_MALFORMED;
    return 0;
}

// The request key SM2-encrypted to the service's key, DER, Base64.
int encryptRequestKey(const PavikState &h, const unsigned char key[16], std::string &out)
{
    EccPublicKeyBlob pub;
    int ret = DecodePublicKey(&pub, h.servicePublicKey.data(), static_cast<int>(h.servicePublicKey.size()));
    if (ret != 0)
        return ret;
    EccCipherBlob cipher;
    ret = SM2_Encrypt(&pub, key, 16, &cipher);
    if (ret != 0) {
        OSTREL_KMS_LOG("SM2_Encrytp Error\n");
        return ret;
    }
    unsigned char der[256];
    int derLen = 0;
    ret = EncodeECCCipher(&cipher, der, &derLen);
    if (ret != 0)
        return ret;
    out = base64(der, static_cast<size_t>(derLen));
    return 0;
}

// Produces the three fields of the request body. The plain query, encrypted block by block,
// becomes s; the last block of a CBC pass over the same text, which depends on all the blocks
// before it, becomes m; and the request key, encrypted to the service's public key, becomes k. h
// must already hold the fetched service key.
int buildSecretsQuery(const PavikState &h, const unsigned char key[16], const char *keyVersion, const char *deriveKeyId,
    const char *groupId, int count, std::string &query)
{
    // The sum is formed in signed arithmetic because the difference is negative when the local
    // clock runs ahead.
    const unsigned long long tt = static_cast<unsigned long long>(static_cast<long long>(time(nullptr)) + h.timeDiff);
    // A null or empty version goes out as -1.
    const char *v = keyVersion && keyVersion[0] ? keyVersion : "-1";
    std::vector<char> plainQuery(kMaxQuery + 2);
    int len;
    if (deriveKeyId && deriveKeyId[0]) {
        len = snprintf(plainQuery.data(), plainQuery.size(),
            "getKeyType=0&a=%s&o=%s&m=%s&t=%s&v=%s&deriveKeyId=%s&tt=%llu&r=1&of=0&l=%d&d=%s&authType=2&plain=%s&sign=%"
            "s",
            h.application.c_str(), h.organisation.c_str(), h.m.c_str(), h.t.c_str(), v, deriveKeyId, tt, count,
            h.device.c_str(), h.plain.c_str(), h.sign.c_str());
    } else {
        len = snprintf(plainQuery.data(), plainQuery.size(),
            "getKeyType=0&a=%s&o=%s&m=%s&t=%s&v=%s&tt=%llu&r=1&of=0&l=%d&d=%s&authType=2&plain=%s&sign=%s",
            h.application.c_str(), h.organisation.c_str(), h.m.c_str(), h.t.c_str(), v, tt, count, h.device.c_str(),
            h.plain.c_str(), h.sign.c_str());
    }
    // snprintf returns the full length even when it had to cut the text, so this also catches
    // truncation. The buffer has room for kMaxQuery characters and the terminator.
    if (len < 0 || static_cast<size_t>(len) > kMaxQuery)
        return -103;
    std::string text(plainQuery.data(), static_cast<size_t>(len));
    if (groupId)
        text += std::string("&groupid=") + groupId;
    // Checked again because the group was appended after the first check.
    if (text.size() > kMaxQuery)
        return -103;
    // Padding is one 0x80 byte and then zeros up to a multiple of 16. A text of 20 bytes grows to
    // 21 and then 32; one of 16 also ends at 32, because the marker is always added. parserKey
    // removes the same padding.
    Bytes padded(text.begin(), text.end());
    padded.push_back(0x80);
    padded.resize((padded.size() + 15) / 16 * 16, 0);

    const unsigned char zeroIv[16] = {};
    Bytes cbc(padded.size()), ecb(padded.size());
    sm4CbcWithKey(1, padded.size(), key, zeroIv, padded.data(), cbc.data());
    Sm4Context ctx;
    sm4SetEncryptKey(&ctx, key);
    sm4CryptEcb(&ctx, 1, padded.size(), padded.data(), ecb.data());
    memset(ctx.sk, 0, sizeof ctx.sk);
    std::string k;
    const int ret = encryptRequestKey(h, key, k);
    if (ret != 0)
        return ret;
    // Base64 text can contain +, / and =, which have a meaning of their own in a form body, so
    // each value is URL-encoded after the Base64 step.
    query = "s=" + urlEncoded(base64(ecb.data(), ecb.size()))
        + "&m=" + urlEncoded(base64(cbc.data() + cbc.size() - 16, 16)) + "&k=" + urlEncoded(k);
    return 0;
}

} // namespace

namespace Tarvex {
namespace Halvik {

// Decodes a reply: Base64, then SM4 under the request's own key, then JSON. out must have room for
// requested records, or for as many as keyCount names when requested is not positive. The result
// is 0, a negative local code or the service's own errorCode, which may be positive.
int parserKey(const std::string &body, const unsigned char key[16], int requested, VkekRecord *out)
{
    if (body.empty()) {
        OSTREL_KMS_LOG("parserKey body is null \n");
        return PAVIK_ERR_MALFORMED;
    }
    Bytes data;
    if (!base64Bytes(body, data))
        return PAVIK_ERR_MALFORMED;
    // The cipher works on whole blocks. The empty case needs its own test because 0 is also a
    // multiple of 16.
    if (data.size() % 16 != 0 || data.empty())
        return PAVIK_ERR_BLOCKS;
    Sm4Context ctx;
    sm4SetDecryptKey(&ctx, key);
    sm4CryptEcb(&ctx, 0, data.size(), data.data(), data.data());
    memset(ctx.sk, 0, sizeof ctx.sk);
    size_t len = data.size();
    // Removes the padding from the end: first the zeros, then one 0x80 marker. Text without the
    // marker is accepted as it stands.
    while (len > 0 && data[len - 1] == 0)
        --len;
    if (len > 0 && data[len - 1] == 0x80)
        --len;
    const std::string text(data.begin(), data.begin() + static_cast<long>(len));
    std::fill(data.begin(), data.end(), 0);
    // Text that does not parse gives a null root. The lookups then return null, the type tests
    // below fail, and the result stays PAVIK_ERR_MALFORMED.
    cJSON *root = cJSON_Parse(text.c_str());
    const cJSON *list = cJSON_GetObjectItemCaseSensitive(root, "kmsKeyList");
    const cJSON *keyCount = cJSON_GetObjectItemCaseSensitive(root, "keyCount");
    const cJSON *errorCode = cJSON_GetObjectItemCaseSensitive(root, "errorCode");
    int result = PAVIK_ERR_MALFORMED;
    if (cJSON_IsArray(list) && cJSON_IsNumber(keyCount) && cJSON_IsNumber(errorCode)) {
        if (errorCode->valueint != 0) {
            result = errorCode->valueint;
        } else if (!out) {
            result = -2;
        } else {
            // The count becomes the smallest of what was asked for, what keyCount claims and what
            // the array really holds. With 1 requested, a keyCount of 3 and three entries, one
            // record is written.
            int count = requested > 0 ? requested : keyCount->valueint;
            if (count > keyCount->valueint)
                count = keyCount->valueint;
            if (count > cJSON_GetArraySize(list))
                count = cJSON_GetArraySize(list);
            // A success without a key leaves nothing to encrypt with: malformed.
            result = count > 0 ? 0 : PAVIK_ERR_MALFORMED;
            // Stops at the first bad entry. Records before it have already been written to out, so
            // a caller must not use them when the result is not 0.
            for (int i = 0; i < count && result == 0; ++i) {
                const cJSON *entry = cJSON_GetArrayItem(list, i);
                const cJSON *version = cJSON_GetObjectItemCaseSensitive(entry, "KeyVersion");
                const cJSON *value = cJSON_GetObjectItemCaseSensitive(entry, "key");
                Bytes keyBytes;
                if (!cJSON_IsString(version) || !cJSON_IsString(value)) {
                    result = PAVIK_ERR_MALFORMED;
                } else if (strlen(version->valuestring) > 15) {
                    OSTREL_KMS_LOG("keyversion is too long\n");
                    result = PAVIK_ERR_MALFORMED;
                } else if (!base64Bytes(value->valuestring, keyBytes) || keyBytes.size() != 16) {
                    result = PAVIK_ERR_MALFORMED;
                } else {
                    VkekRecord &record = out[i];
                    memset(record.keyVersion, 0, sizeof record.keyVersion);
                    strcpy(record.keyVersion, version->valuestring);
                    memcpy(record.key, keyBytes.data(), 16);
                    record.valid = 1;
                    // The version names a key: the log keeps only its length.
                    OSTREL_KMS_LOG("****************KeyVersion len:%d, key len:%d, keycount:%d *************\n",
                        static_cast<int>(strlen(record.keyVersion)), static_cast<int>(keyBytes.size()),
                        keyCount->valueint);
                }
                std::fill(keyBytes.begin(), keyBytes.end(), 0);
            }
        }
    }
    cJSON_Delete(root);
    return result;
}

// Sets the application id and the optional pinned key. The pinned key does not replace the fetch:
// it is the value that fetchServerPubKey compares the served key with.
int pavikSetBuildValues(PavikHandle *handle, const std::string &applicationId, const std::string &pinnedServiceKey)
{
    if (!handle || !handle->handler)
        return PAVIK_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(handle->handler->mutex);
    PavikState &h = handle->handler->state;
    h.application = applicationId;
    h.pinnedServiceKey.clear();
    if (!pinnedServiceKey.empty()) {
        Bytes key;
        if (!base64Bytes(pinnedServiceKey, key) || key.size() != 68)
            return PAVIK_ERR_ARGUMENT;
        h.pinnedServiceKey = key;
        // A key fetched before the pin was set and different from it is dropped, so the next
        // request fetches again and compares.
        if (h.servicePublicKey != key)
            h.servicePublicKey.clear();
    }
    return 0;
}

// Both texts change under one lock, so a request's copy holds a matching pair. The module's stop
// passes two empty texts to clear them.
int pavikSetRequestSignature(PavikHandle *handle, const std::string &plain, const std::string &sign)
{
    if (!handle || !handle->handler)
        return PAVIK_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(handle->handler->mutex);
    handle->handler->state.plain = plain;
    handle->handler->state.sign = sign;
    return 0;
}

// Tells whether a value can stand in the query without encoding. Null passes because the values
// are optional. Control characters, spaces and the characters that separate or escape fields are
// refused, so "a&b" fails while "a-b" passes; bytes from 0x80 up are accepted.
bool pavikQueryValueAllowed(const char *value, size_t maxLength)
{
    if (!value)
        return true;
    const size_t len = strlen(value);
    if (len > maxLength)
        return false;
    for (size_t i = 0; i < len; ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c < 0x20 || c == 0x7f || strchr("&=#%+ ", c))
            return false;
    }
    return true;
}

} // namespace Halvik
} // namespace Tarvex

extern "C" {

int Pavik_initHandler(PavikHandle **out)
{
    if (!out)
        return PAVIK_ERR_ARGUMENT;
    PavikHandle *handle = new (std::nothrow) PavikHandle;
    // The handler is tried only if the handle was allocated, so the single test below covers both
    // failures, and deleting a null handle does nothing. *out is left untouched on failure.
    PavikHandler *handler = handle ? new (std::nothrow) PavikHandler : nullptr;
    if (!handler) {
        delete handle;
        return PAVIK_ERR_MEMORY;
    }
    handle->handler = handler;
    *out = handle;
    return 0;
}

int Pavik_setKmsAddr(PavikHandle *handle, const char *address, int port)
{
    // The null test on address must come before strlen. Twenty characters are enough for a dotted
    // IPv4 address, which has at most 15.
    if (!handle || !handle->handler || !address || port < 1024 || port > 65535 || strlen(address) > kMaxAddress)
        return PAVIK_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(handle->handler->mutex);
    PavikState &h = handle->handler->state;
    // The fetched key belongs to the service at the old address.
    if (h.address != address || h.port != port)
        h.servicePublicKey.clear();
    h.address = address;
    h.port = port;
    return 0;
}

// Null texts are stored as empty ones, since a std::string cannot be assigned from null.
int Pavik_setKmsAuthInfo(PavikHandle *handle, const char *deviceIdentity, const char *organisationId)
{
    if (!handle || !handle->handler)
        return PAVIK_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(handle->handler->mutex);
    PavikState &h = handle->handler->state;
    h.device = deviceIdentity ? deviceIdentity : "";
    h.organisation = organisationId ? organisationId : "";
    h.m = "1.2";
    h.t = "112";
    return 0;
}

// Takes no lock, so the caller must make sure that no other thread is still using the handle; a
// running request returns to the handler after its network calls.
int Pavik_destroyHandler(PavikHandle *handle)
{
    if (!handle)
        return PAVIK_ERR_ARGUMENT;
    delete handle->handler;
    delete handle;
    return 0;
}

// Fetches one key into out. A fresh random key encrypts the query and also opens the reply. The
// stages have their own codes: -101 for no address, -105 for the service key, -102 for the
// connection, -103 for the query and -104 for the exchange.
int Pavik_getKeyByVerWithHttp(
    PavikHandle *handle, const char *keyVersion, const char *deriveKeyId, const char *groupId, VkekRecord *out)
{
    unsigned char requestKey[16];
    if (genrandom(requestKey, 16) != 0)
        return -1;
    if (!handle || !handle->handler)
        return -1;
    PavikHandler &handler = *handle->handler;
    // Network calls can last for seconds, so they use this copy and leave the mutex free for the
    // setters and other requests.
    PavikState h = handler.copy();
    if (h.address.empty() || h.port < 0)
        return -101;
    // Values go into the query as they stand: nothing may change its structure.
    if (!pavikQueryValueAllowed(keyVersion, 15) || !pavikQueryValueAllowed(deriveKeyId, 64)
        || !pavikQueryValueAllowed(groupId, 64))
        return -1;
    if (h.servicePublicKey.size() != 68) {
        Bytes key;
        if (fetchServerPubKey(h, key) != 0)
            return -105;
        // Put into the copy as well, because buildSecretsQuery below reads the key from h and not
        // from the handler.
        h.servicePublicKey = key;
        std::lock_guard<std::mutex> lock(handler.mutex);
        // Kept only while the handler still names the service that served it.
        if (handler.state.address == h.address && handler.state.port == h.port
            && handler.state.pinnedServiceKey == h.pinnedServiceKey)
            handler.state.servicePublicKey = key;
    }
    HttpConnection http;
    if (http.open(h.address, h.port, kTimeoutSeconds) != 0)
        return -102;
    std::string query;
    int ret = buildSecretsQuery(h, requestKey, keyVersion, deriveKeyId, groupId, 1, query);
    if (ret != 0) {
        memset(requestKey, 0, sizeof requestKey);
        return -103;
    }
    ret = http.request("/2/gm/secrets", query);
    if (ret != 0 || http.body().empty()) {
        if (ret == 0)
            OSTREL_KMS_LOG("res body is null\n");
        memset(requestKey, 0, sizeof requestKey);
        return -104;
    }
    ret = parserKey(http.body(), requestKey, 1, out);
    memset(requestKey, 0, sizeof requestKey);
    if (ret != 0) {
        OSTREL_KMS_LOG("parserKey failed, ret = %d\n", ret);
        // getKey passes this result on, and there a positive number means a key id. A positive
        // error code from the service must therefore become negative here.
        return ret < 0 ? ret : -104;
    }
    const std::string &date = http.dateLine();
    // Only the first colon ends the header's name; the later ones belong to the time of day.
    // Without a usable date the previous difference stays in force.
    const size_t colon = date.find(':');
    if (colon != std::string::npos) {
        const int diff = Pavik_getTimeDiffForLocal(date.c_str() + colon + 1);
        if (diff != -1) {
            std::lock_guard<std::mutex> lock(handler.mutex);
            handler.state.timeDiff = diff;
        }
    }
    return 0;
}

// Returns how many seconds the service is ahead of the local clock, or -1 when the text cannot be
// read. It expects the usual HTTP order of eight fields: weekday, day, month name, year, hour,
// minute, second and zone.
int Pavik_getTimeDiffForLocal(const char *dateValue)
{
    static const char *const kMonths[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    if (!dateValue)
        return -1;
    std::vector<std::string> fields;
    std::string current;
    for (const char *p = dateValue;; ++p) {
        if (*p == 0 || *p == ',' || *p == ' ' || *p == ':') {
            // Neighbouring separators produce no empty field, so the comma and space after the
            // weekday count as one break and the field numbers below stay fixed.
            if (!current.empty())
                fields.push_back(current);
            current.clear();
            if (*p == 0)
                break;
        } else {
            current += *p;
        }
    }
    if (fields.size() < 8)
        return -1;
    std::tm t {};
    t.tm_mday = atoi(fields[1].c_str());
    t.tm_mon = -1;
    for (int i = 0; i < 12; ++i) {
        if (fields[2] == kMonths[i])
            t.tm_mon = i;
    }
    if (t.tm_mon < 0)
        return -1;
    // std::tm counts years from 1900 and months from 0.
    t.tm_year = atoi(fields[3].c_str()) - 1900;
    t.tm_hour = atoi(fields[4].c_str());
    t.tm_min = atoi(fields[5].c_str());
    t.tm_sec = atoi(fields[6].c_str());
    // The header is in GMT whatever the local zone is.
    const time_t service = timegm(&t);
    // One second is added to the difference: a service at 1000 and a local clock at 990 give 11.
    return static_cast<int>(service - time(nullptr) + 1);
}

// Every started group of three bytes takes four characters, so 4 bytes need 8. The terminator is
// not included.
int Pavik_base64EncodeMaxLen(int n) { return (n + 2) / 3 * 4; }

int Pavik_base64Encode(const unsigned char *in, int n, char *out, int *capacity)
{
    if ((!in && n > 0) || !out || !capacity || n < 0)
        return PAVIK_ERR_ARGUMENT;
    const int needed = Pavik_base64EncodeMaxLen(n);
    if (*capacity < needed)
        return PAVIK_ERR_BUFFER;
    int pos = 0;
    for (int i = 0; i < n; i += 3) {
        // Packs up to three bytes into 24 bits and reads them as four 6-bit values, with = in
        // place of those that have no input byte. The single byte 0x4D gives 0x4D0000, whose first
        // two values are 19 and 16, so the result is TQ==.
        const unsigned v
            = unsigned(in[i]) << 16 | (i + 1 < n ? unsigned(in[i + 1]) << 8 : 0) | (i + 2 < n ? in[i + 2] : 0);
        out[pos++] = kAlphabet[v >> 18];
        out[pos++] = kAlphabet[(v >> 12) & 63];
        out[pos++] = i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
        out[pos++] = i + 2 < n ? kAlphabet[v & 63] : '=';
    }
    out[pos] = 0;
    *capacity = pos;
    return 0;
}

// An upper bound for the output buffer: 6 characters may need 6 bytes by this rule, although they
// decode to 4.
int Pavik_base64DecodeMaxLen(int n) { return n / 4 * 3 + (n % 4 ? 3 : 0); }

// Collects 6 bits per character and writes a byte whenever 8 are ready. For TQ== the values 19 and
// 16 make 1232 in 12 bits; shifting by the 4 left over gives 0x4D. Line breaks and spaces are
// skipped, any other character outside the alphabet fails, and outLen is set only on success.
int Pavik_base64Decode(const char *in, int n, unsigned char *out, int *outLen)
{
    if ((!in && n > 0) || !out || !outLen || n < 0)
        return PAVIK_ERR_ARGUMENT;
    unsigned value = 0;
    int bits = 0, len = 0;
    for (int i = 0; i < n; ++i) {
        const char c = in[i];
        if (c == '\r' || c == '\n' || c == ' ')
            continue;
        if (c == '=') {
            // Drops the leftover bits, so another padded group may follow in the same text.
            bits = 0; // the group ends
            continue;
        }
        // strchr would find the string's terminator for a zero character and return position 64,
        // so zero is turned away first.
        const char *found = c ? strchr(kAlphabet, c) : nullptr;
        if (!found)
            return -1;
        value = value << 6 | static_cast<unsigned>(found - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out[len++] = static_cast<unsigned char>(value >> bits);
        }
    }
    *outLen = len;
    return 0;
}

// Writes two capital digits per byte and no terminator; the caller takes the length from capacity.
// The byte 0x4D becomes 4D.
int Pavik_hexEncode(const unsigned char *in, int n, char *out, int *capacity)
{
    if (!in || !out || !capacity || n < 0)
        return PAVIK_ERR_ARGUMENT;
    if (*capacity < 2 * n)
        return PAVIK_ERR_BUFFER;
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < n; ++i) {
        out[2 * i] = digits[in[i] >> 4];
        out[2 * i + 1] = digits[in[i] & 15];
    }
    *capacity = 2 * n;
    return 0;
}

// Accepts digits in either case and produces n / 2 bytes. On a bad digit the bytes before it have
// already been written, but capacity keeps its old value.
int Pavik_hexDecode(const char *in, int n, unsigned char *out, int *capacity)
{
    if (!in || !out || !capacity || n < 0)
        return PAVIK_ERR_ARGUMENT;
    if (*capacity < n / 2)
        return PAVIK_ERR_BUFFER;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (int i = 0; i < n / 2; ++i) {
        const int hi = digit(in[2 * i]), lo = digit(in[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return PAVIK_ERR_ARGUMENT;
        out[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    *capacity = n / 2;
    return 0;
}

// Encodes as HTML forms do: a space becomes + and a real + becomes %2B, so the two stay distinct.
// There is no terminator; capacity receives the length.
int Pavik_urlEncode(const unsigned char *in, int n, char *out, int *capacity)
{
    if ((!in && n > 0) || !out || !capacity || n < 0)
        return PAVIK_ERR_ARGUMENT;
    static const char digits[] = "0123456789ABCDEF";
    int pos = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = in[i];
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.' || c == '*';
        if (keep || c == ' ') {
            // Room is checked before each write, so the output never passes the buffer's end.
            // Running out leaves a partial text and an unchanged capacity.
            if (pos + 1 > *capacity)
                return PAVIK_ERR_BUFFER;
            out[pos++] = keep ? static_cast<char>(c) : '+';
        } else {
            if (pos + 3 > *capacity)
                return PAVIK_ERR_BUFFER;
            out[pos++] = '%';
            out[pos++] = digits[c >> 4];
            out[pos++] = digits[c & 15];
        }
    }
    *capacity = pos;
    return 0;
}

} // extern "C"
