/*
 * Holds the AES settings and RSA keys of a cipher record and runs the operations that use them.
 * Creation fills in defaults; option and key-loading calls then change the record, and later
 * operations read it. AES takes its key either straight from the caller or from a salt text that
 * the record's private key unwraps, and both ways end in one routine that picks the mode. RSA uses
 * the record's keys, or a key built from N/E text for a single call. The record owns its keys and
 * stream context until it is destroyed.
 */
#include "Cipher/CipherImpl.h"
#include "BaseApp/BaseCoding.h"
#include "BaseApp/CSecretBytes.h"
#include "BaseApp/Crypto.h"
#include "BaseApp/HalvikLog.h"
#include "BaseApp/OutBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Tarvex::Halvik;

namespace {

const char kAsymmetricName[] = "RSA";
// A tab separates the entries, so an entry can't contain one.
const char kCipherList[] = "AES\tRPAC";

// The IV every record starts with. Hosts and stored data rely on it, so it never changes; the
// library itself always works with caller IVs or keys of its own.
void defaultIv(unsigned char iv[16])
{
    const uint64_t high = 0x3A71C4E25B9F0D86ULL;
    const uint64_t low = 0x5E2B8F14C7A3D960ULL;
    // Writes both halves highest byte first, whatever the byte order of the machine: i = 0 shifts
    // by 56 and puts 0x3A in iv[0] and 0x5E in iv[8], while i = 7 shifts by 0 and gives the lowest
    // bytes.
    for (int i = 0; i < 8; ++i) {
        iv[i] = static_cast<unsigned char>(high >> (56 - 8 * i));
        iv[8 + i] = static_cast<unsigned char>(low >> (56 - 8 * i));
    }
}

// The match is case-sensitive, and mode must not be null; Halvik_ResetAesOption tests for that
// first. runKeyed treats a name other than CBC or OFB as ECB, so this check keeps an unknown name
// from running as ECB.
bool validMode(const char *mode)
{
    return std::strcmp(mode, "ECB") == 0 || std::strcmp(mode, "CBC") == 0 || std::strcmp(mode, "OFB") == 0;
}

// AES with the record's mode, IV (a copy) and padding under a key of bits/8 bytes.
int runKeyed(const Halvik_CipherInfo *info, bool encrypt, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned char *out, unsigned int outLen)
{
    unsigned char iv[16] = { 0 };
    // Working on a copy keeps the record's IV unchanged, so each call starts from the same one
    // whatever the cipher routine does with its buffer. The length test keeps the copy within 16
    // bytes.
    std::memcpy(iv, info->iv, info->ivLen > 0 && info->ivLen <= 16 ? static_cast<size_t>(info->ivLen) : 16u);
    int result;
    // Within a mode, encode and decode share one signature, so the direction only picks the
    // function. ECB, the last branch, takes no IV.
    if (std::strcmp(info->mode, "CBC") == 0)
        result = (encrypt ? Halvik_AesCBCEncode : Halvik_AesCBCDecode)(
            key, info->bits, in, inLen, iv, info->ivLen, info->padding, out, outLen);
    else if (std::strcmp(info->mode, "OFB") == 0)
        result = (encrypt ? Halvik_AesOFBEncode : Halvik_AesOFBDecode)(
            key, info->bits, in, inLen, iv, info->ivLen, info->padding, out, outLen);
    else
        result = (encrypt ? Halvik_AesECBEncode : Halvik_AesECBDecode)(
            key, info->bits, in, inLen, info->padding, out, outLen);
    return result;
}

int keyed(const char *function, Halvik_CipherInfo *info, bool encrypt, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned int keyLen, unsigned char *out, unsigned int outLen)
{
    // The key length has to match bits exactly, as 32 * 8 = 256 does. The product is made in 64
    // bits because in 32 bits a keyLen of 536870944 would wrap to 256 and pass.
    if (!info || !in || inLen == 0 || !key || static_cast<long long>(keyLen) * 8 != info->bits || !out) {
        HALVIK_LOG_AS(function, kLogError,
            "param invalid. cipherInfo:%p, in:%p, inLen:%u, key:%p, keyLen:%u, bits:%d, out:%p, outLen:%u\n",
            static_cast<void *>(info), static_cast<const void *>(in), inLen, static_cast<const void *>(key), keyLen,
            info ? info->bits : 0, static_cast<void *>(out), outLen);
        return -1;
    }
    const int result = runKeyed(info, encrypt, in, inLen, key, out, outLen);
    // Only a failed encrypt is logged here; a decrypt result goes back without a log line, so the
    // caller has to check it.
    if (encrypt && result <= 0)
        HALVIK_LOG_AS(function, kLogError, "encode failed.\n");
    return result;
}

// Gets the AES key from salt in two steps: the text is decoded to bytes, and the private key then
// unwraps those. The unwrap uses the rsaPadding argument, not the record's own rsaPadding.
int salted(const char *function, Halvik_CipherInfo *info, bool encrypt, const unsigned char *in, unsigned int inLen,
    const char *salt, int rsaPadding, unsigned char *out, unsigned int outLen)
{
    if (!info || !info->privateKey || !in || inLen == 0 || !salt || !salt[0] || !out) {
        HALVIK_LOG_AS(function, kLogError,
            "param invalid. cipherInfo:%p, privateKey:%p, in:%p, inLen:%u, salt:%p, out:%p, outLen:%u\n",
            static_cast<void *>(info), info ? static_cast<void *>(info->privateKey) : nullptr,
            static_cast<const void *>(in), inLen, static_cast<const void *>(salt), static_cast<void *>(out), outLen);
        return -1;
    }
    unsigned char *wrapped = nullptr;
    const int wrappedLen = Halvik_BaseStringDecode(salt, &wrapped);
    if (wrappedLen <= 0) {
        // The salt is the wrapped session key: only its length goes to the log.
        HALVIK_LOG_AS(function, kLogError, "decode failed. salt length:%zu\n", std::strlen(salt));
        return -1;
    }
    unsigned char *unwrapped = nullptr;
    const int keyLen = Halvik_RsaPrivateDecode(
        info->privateKey, wrapped, static_cast<unsigned int>(wrappedLen), rsaPadding, &unwrapped);
    // The wrapped bytes are done with once the unwrap returns, so they are freed before its result
    // is tested and no exit below has to do it.
    std::free(wrapped);
    if (keyLen <= 0) {
        HALVIK_LOG_AS(function, kLogError, "decode salt failed.\n");
        return -1;
    }
    // With bits at 256 this is 32: a 16-byte key is followed by 16 zero bytes, and a 48-byte key
    // is refused, not cut.
    const int needed = info->bits / 8;
    if (keyLen > needed) {
        if (encrypt)
            HALVIK_LOG_AS(function, kLogError, "decode salt key length is invalid, the len:%d.\n", keyLen);
        else
            HALVIK_LOG_AS(function, kLogError, "decode salt key length is invaild, the len:%d\n", keyLen);
        wipeAndFree(unwrapped, static_cast<size_t>(keyLen));
        return -1;
    }
    // A shorter key is extended with zero bytes.
    CSecretBytes key(static_cast<size_t>(needed));
    std::memcpy(key.data(), unwrapped, static_cast<size_t>(keyLen));
    // The unwrapped key is cleared as soon as it has been copied, so this second copy doesn't stay
    // in memory during the AES run.
    wipeAndFree(unwrapped, static_cast<size_t>(keyLen));
    const int result = runKeyed(info, encrypt, in, inLen, key.data(), out, outLen);
    if (encrypt && result <= 0)
        HALVIK_LOG_AS(function, kLogError, "encode failed.\n");
    return result;
}

// Runs op with a key made from the N/E text; the key is freed in every case.
template <typename Op> int withNeKey(const char *function, const char *strPublicKey, Op op)
{
    EVP_PKEY *key = nullptr;
    if (Halvik_GetPublicKeyByNE(strPublicKey, &key) != 0) {
        HALVIK_LOG_AS(function, kLogError, "get public rsa key fail\n");
        return -1;
    }
    // op must not keep the key, since it is freed as soon as op returns.
    const int result = op(key);
    EVP_PKEY_free(key);
    return result;
}

int replaceKey(const char *function, Halvik_CipherInfo *info, int keyType, bool fromFile, const char *source,
    int sourceLen, const char *passwd, int passwdLen)
{
    if (!info) {
        HALVIK_LOG_AS(function, kLogError, "param invalid, cipherInfo:%p\n", static_cast<void *>(info));
        return -1;
    }
    // Certificates and public keys share the public slot, so loading one replaces the other.
    EVP_PKEY **slot = keyType == HALVIK_KEY_PRIVATE ? &info->privateKey : &info->publicKey;
    // The old key is given up before the new one is read, so after a failed read it is gone. The
    // slot is nulled at once; a stale pointer left there could be freed again by
    // Halvik_DestroyCipherInfo.
    EVP_PKEY_free(*slot);
    *slot = nullptr;
    const int result = fromFile ? Halvik_RsaKeyRead(source, slot, keyType, passwd, passwdLen)
                                : Halvik_RsaKeyReadBuf(source, sourceLen, slot, keyType, passwd, passwdLen);
    if (result != 0) {
        HALVIK_LOG_AS(function, kLogError, "read file failed.\n");
        return -1;
    }
    return 0;
}

} // namespace

extern "C" {

Halvik_CipherInfo *Halvik_CreateCipherInfoInner(void)
{
    // The zeroed memory matters: key and context pointers start as null, which their free
    // functions accept. rsaPadding stays 0 here and is set by Halvik_CreateCipherInfo.
    Halvik_CipherInfo *info = static_cast<Halvik_CipherInfo *>(std::calloc(1, sizeof(Halvik_CipherInfo)));
    if (!info) {
        HALVIK_LOG(kLogSevere, "malloc failed. size:%d\n", static_cast<int>(sizeof(Halvik_CipherInfo)));
        return nullptr;
    }
    info->bits = 256;
    std::strcpy(info->mode, "CBC");
    defaultIv(info->iv);
    info->ivLen = 16;
    info->padding = HALVIK_AES_PADDING_PKCS7;
    return info;
}

Halvik_CipherInfo *Halvik_CreateCipherInfo(
    const char *certPath, const char *privKeyPath, const char *passwd, int passwdLen)
{
    Halvik_CipherInfo *info = Halvik_CreateCipherInfoInner();
    if (!info) {
        HALVIK_LOG(kLogError, "create cipher info failed.\n");
        return nullptr;
    }
    info->rsaPadding = HALVIK_RSA_PADDING_PKCS1;
    // Either path may be null, which leaves that key unset without an error. If a read fails the
    // whole record is destroyed, including a certificate key read before it.
    if (certPath && Halvik_RsaKeyRead(certPath, &info->publicKey, HALVIK_KEY_CERTIFICATE, nullptr, 0) != 0) {
        HALVIK_LOG(kLogError, "read publicKey failed.\n");
        Halvik_DestroyCipherInfo(info);
        return nullptr;
    }
    if (privKeyPath && Halvik_RsaKeyRead(privKeyPath, &info->privateKey, HALVIK_KEY_PRIVATE, passwd, passwdLen) != 0) {
        HALVIK_LOG(kLogError, "read privkey failed.\n");
        Halvik_DestroyCipherInfo(info);
        return nullptr;
    }
    return info;
}

void Halvik_DestroyCipherInfo(Halvik_CipherInfo *info)
{
    if (!info)
        return;
    // Keys and context are released first, as their pointers live in the record that is cleared
    // and freed last.
    EVP_PKEY_free(info->publicKey);
    EVP_PKEY_free(info->privateKey);
    EVP_CIPHER_CTX_free(info->streamCtx);
    wipeAndFree(info, sizeof *info);
}

int Halvik_ResetAesOption(
    Halvik_CipherInfo *info, const char *mode, int bits, const unsigned char *iv, int ivLen, int padding)
{
    // Everything is checked before a field is written, so a refused call leaves the record as it
    // was. A null mode or iv keeps the present one, and ivLen is not looked at when iv is null.
    const bool ok = info && (!mode || validMode(mode)) && (bits == 128 || bits == 192 || bits == 256)
        && (!iv || ivLen == 16) && padding >= HALVIK_AES_PADDING_ZERO && padding <= HALVIK_AES_PADDING_NONE;
    if (!ok) {
        HALVIK_LOG(kLogError, "param invalid. cipherInfo:%p, mode:%s, bits:%d, iv:%p, ivLen:%d, padding:%d\n",
            static_cast<void *>(info), mode ? mode : "(null)", bits, static_cast<const void *>(iv), ivLen, padding);
        return -1;
    }
    if (mode)
        std::snprintf(info->mode, sizeof info->mode, "%s", mode);
    if (iv) {
        std::memcpy(info->iv, iv, 16);
        info->ivLen = 16;
    }
    // padding and bits have no "keep" value and are replaced on each successful call. A new bits
    // value changes the key length that keyed asks for, for instance to 16 bytes at 128.
    info->padding = padding;
    info->bits = bits;
    return 0;
}

int Halvik_GetCipherBits(const Halvik_CipherInfo *info)
{
    if (!info) {
        HALVIK_LOG(kLogError, "the handle is null.\n");
        return -1;
    }
    return info->bits;
}

int Halvik_AesEncryptWithKey(Halvik_CipherInfo *info, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned int keyLen, unsigned char *out, unsigned int outLen)
{
    return keyed(__func__, info, true, in, inLen, key, keyLen, out, outLen);
}

int Halvik_AesDecryptWithKey(Halvik_CipherInfo *info, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned int keyLen, unsigned char *out, unsigned int outLen)
{
    return keyed(__func__, info, false, in, inLen, key, keyLen, out, outLen);
}

int Halvik_AesEncryptWithSalt(Halvik_CipherInfo *info, const unsigned char *in, unsigned int inLen, const char *salt,
    int rsaPadding, unsigned char *out, unsigned int outLen)
{
    return salted(__func__, info, true, in, inLen, salt, rsaPadding, out, outLen);
}

int Halvik_AesDecryptWithSalt(Halvik_CipherInfo *info, const unsigned char *in, unsigned int inLen, const char *salt,
    int rsaPadding, unsigned char *out, unsigned int outLen)
{
    return salted(__func__, info, false, in, inLen, salt, rsaPadding, out, outLen);
}

int Halvik_RsaDecrypt(Halvik_CipherInfo *info, const unsigned char *in, unsigned int inLen, unsigned char **outData)
{
    if (!info || !info->privateKey || !in || inLen == 0 || !outData) {
        HALVIK_LOG(kLogError, "param invalid. cipherInfo:%p, privateKey:%p, in:%p, inLen:%u, outData:%p\n",
            static_cast<void *>(info), info ? static_cast<void *>(info->privateKey) : nullptr,
            static_cast<const void *>(in), inLen, static_cast<void *>(outData));
        return -1;
    }
    const int result = Halvik_RsaPrivateDecode(info->privateKey, in, inLen, info->rsaPadding, outData);
    if (result <= 0) {
        HALVIK_LOG(kLogError, "privateKey decode fail\n");
        return -1;
    }
    return result;
}

int Halvik_RsaSign(Halvik_CipherInfo *info, const unsigned char *data, unsigned int len, int padding, int hash,
    unsigned char **outData)
{
    if (!info || !info->privateKey) {
        HALVIK_LOG(kLogError, "param invalid. cipherInfo:%p, privateKey:%p\n", static_cast<void *>(info),
            info ? static_cast<void *>(info->privateKey) : nullptr);
        return -1;
    }
    // Padding comes from the argument; the record's rsaPadding plays no part in signing.
    const int result = Halvik_Rsa_Sign(info->privateKey, data, len, padding, hash, outData);
    if (result <= 0) {
        HALVIK_LOG(kLogError, "Private key Rsa Sign fail\n");
        return -1;
    }
    return result;
}

int Halvik_RsaEncrypt_Inner(
    const char *strPublicKey, const unsigned char *in, unsigned int inLen, int padding, unsigned char **outData)
{
    return withNeKey(__func__, strPublicKey, [&](EVP_PKEY *key) {
        const int result = Halvik_RsaEncode(key, in, inLen, padding, outData);
        if (result <= 0)
            HALVIK_LOG(kLogError, "public encrypt fail\n");
        return result <= 0 ? -1 : result;
    });
}

int Halvik_RsaPublicKeyDecrypt_Inner(
    const char *strPublicKey, const unsigned char *in, unsigned int inLen, int padding, unsigned char **outData)
{
    return withNeKey(__func__, strPublicKey, [&](EVP_PKEY *key) {
        const int result = Halvik_RsaPublicDecode(key, in, inLen, padding, outData);
        if (result <= 0)
            HALVIK_LOG(kLogError, "publicKey decode fail\n");
        return result <= 0 ? -1 : result;
    });
}

int Halvik_RsaVerify_Inner(const char *strPublicKey, const unsigned char *data, unsigned int len,
    const unsigned char *sig, unsigned int sigLen, int padding, int hash)
{
    return withNeKey(__func__, strPublicKey, [&](EVP_PKEY *key) {
        const int result = Halvik_Rsa_Verify(key, data, len, sig, sigLen, padding, hash);
        // Here 0 is success, so the raw result is returned and not folded into -1 as in the two
        // functions above.
        if (result != 0)
            HALVIK_LOG(kLogError, "public key verify fail\n");
        return result;
    });
}

int Halvik_RsaReadFile_Inner(Halvik_CipherInfo *info, const char *path, int keyType, const char *passwd, int passwdLen)
{
    return replaceKey(__func__, info, keyType, true, path, 0, passwd, passwdLen);
}

int Halvik_RsaReadBuf_Inner(
    Halvik_CipherInfo *info, const char *buf, int bufLen, int keyType, const char *passwd, int passwdLen)
{
    return replaceKey(__func__, info, keyType, false, buf, bufLen, passwd, passwdLen);
}

int Halvik_GetEncryptInfo(Halvik_CipherInfo *info, char *asymName, int asymNameLen, char *publicKey, int publicKeyLen,
    char *cipherList, int cipherListLen)
{
    // sizeof counts the closing zero, so the name needs 4 bytes and the list 9.
    const int minName = static_cast<int>(sizeof kAsymmetricName);
    const int minList = static_cast<int>(sizeof kCipherList);
    if (!info || !info->publicKey || !asymName || !publicKey || !cipherList || asymNameLen < minName
        || cipherListLen < minList) {
        HALVIK_LOG(kLogError,
            "the param invalid, cipherInfo:%p, publicKey:%p, asymName:%p, asymNameLen:%d(>=%d), pubKey:%p, "
            "pubKeyLen:%d, cipherList:%p, cipherListLen:%d(>=%d)\n",
            static_cast<void *>(info), info ? static_cast<void *>(info->publicKey) : nullptr,
            static_cast<void *>(asymName), asymNameLen, minName, static_cast<void *>(publicKey), publicKeyLen,
            static_cast<void *>(cipherList), cipherListLen, minList);
        return -1;
    }
    // Both names are written before the key is read, so they may be filled in although the call
    // then fails; publicKey is written only on success.
    std::snprintf(asymName, static_cast<size_t>(asymNameLen), "%s", kAsymmetricName);
    std::snprintf(cipherList, static_cast<size_t>(cipherListLen), "%s", kCipherList);

    unsigned char *n = nullptr;
    unsigned char *e = nullptr;
    char *nText = nullptr;
    char *eText = nullptr;
    int result = -1;
    const int nLen = Halvik_RsaGetN(info->publicKey, &n);
    // E is asked for only once N has been read. The -1 keeps eLen defined, and the first branch
    // below then reports the N failure.
    const int eLen = nLen > 0 ? Halvik_RsaGetE(info->publicKey, &e) : -1;
    if (nLen <= 0) {
        HALVIK_LOG(kLogError, "get n failed.\n");
    } else if (eLen <= 0) {
        HALVIK_LOG(kLogError, "get e failed.\n");
    } else if (Halvik_BaseStringEncode(n, static_cast<unsigned int>(nLen), &nText) <= 0
        || Halvik_BaseStringEncode(e, static_cast<unsigned int>(eLen), &eText) <= 0) {
        HALVIK_LOG(kLogError, "encode failed.\n");
    } else {
        const std::string text = std::string("N:") + nText + ",E:" + eText;
        const unsigned int needLen = static_cast<unsigned int>(text.size());
        // The closing zero needs one byte more than the text. With 4 characters each for N and E,
        // the text has 2 + 4 + 3 + 4 = 13 characters, so publicKeyLen must be at least 14.
        if (static_cast<long long>(publicKeyLen) < static_cast<long long>(needLen) + 1) {
            HALVIK_LOG(kLogError, "buf is too small, the need Len:%u.\n", needLen);
        } else {
            std::memcpy(publicKey, text.c_str(), text.size() + 1);
            result = 0;
        }
    }
    // Success and failure meet here after the argument check. Pointers that were not filled are
    // still null, which free ignores.
    std::free(n);
    std::free(e);
    std::free(nText);
    std::free(eText);
    return result;
}

} // extern "C"
