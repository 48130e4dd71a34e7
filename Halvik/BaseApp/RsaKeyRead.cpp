/*
 * Loads RSA keys into OpenSSL's EVP_PKEY from PEM text or from an "N:...,E:..." string. A path
 * goes through Halvik_RsaKeyRead, which reads the whole file into memory and passes it to
 * Halvik_RsaKeyReadBuf; that one wraps the bytes in a BIO and picks a reader by key type.
 * Passwords reach OpenSSL through a record on the reader's stack and Halvik_CipherPasswdCallBack.
 * The loading functions return 0 or -1 and write the output pointer on success only.
 */
#include "BaseApp/BaseCoding.h"
#include "BaseApp/Crypto.h"
#include "BaseApp/HalvikLog.h"
#include "BaseApp/OutBuffer.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/decoder.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

using namespace Tarvex::Halvik;

namespace {

// A PEM block marked as encrypted asks for a password: an empty record answers with none
// instead of OpenSSL's prompt on the terminal.
Halvik_PasswdRecord noPassword()
{
    Halvik_PasswdRecord record;
    std::memset(&record, 0, sizeof record);
    return record;
}

// Public key of a PKCS#1 "RSA PUBLIC KEY" block.
EVP_PKEY *readPkcs1PublicKey(BIO *bio)
{
    EVP_PKEY *key = nullptr;
    // "type-specific" asks for the bare PKCS#1 structure. The decoder stores the finished key
    // through &key, so key has to outlive the decoding call.
    OSSL_DECODER_CTX *decoder
        = OSSL_DECODER_CTX_new_for_pkey(&key, "PEM", "type-specific", "RSA", EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
    Halvik_PasswdRecord record = noPassword();
    // OpenSSL returns a context even when no decoder matches the request, so the count is checked
    // as well as the pointer.
    if (decoder && OSSL_DECODER_CTX_get_num_decoders(decoder) > 0
        && OSSL_DECODER_CTX_set_pem_password_cb(decoder, Halvik_CipherPasswdCallBack, &record) == 1
        && OSSL_DECODER_from_bio(decoder, bio) == 1) {
        OSSL_DECODER_CTX_free(decoder);
        return key;
    }
    // Both frees accept null, which covers a context that was not created and a key that was not
    // decoded.
    OSSL_DECODER_CTX_free(decoder);
    EVP_PKEY_free(key);
    return nullptr;
}

// RSA-PSS keys have a type name of their own in OpenSSL and give false here, as null does.
bool isRsa(EVP_PKEY *key) { return key && EVP_PKEY_is_a(key, "RSA"); }

int readPrivateKey(BIO *bio, EVP_PKEY **rsa, const char *passwd, int passwdLen)
{
    Halvik_PasswdRecord record = noPassword();
    // The password comes with its length and needs no terminating zero. One that is absent or
    // longer than record.passwd is left out, and the key is then read as if none had been given.
    if (passwd && passwdLen > 0 && passwdLen <= static_cast<int>(sizeof record.passwd)) {
        std::memcpy(record.passwd, passwd, static_cast<size_t>(passwdLen));
        record.len = passwdLen;
    }
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, Halvik_CipherPasswdCallBack, &record);
    // The record holds a copy of the password, so it is wiped right after its last use, ahead of
    // every return below.
    OPENSSL_cleanse(&record, sizeof record);
    if (!key) {
        HALVIK_LOG(kLogError, "read pri evp key failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    // The PEM reader accepts other key types too: an EC key, for instance, loads above and is
    // freed and refused here.
    if (!isRsa(key)) {
        EVP_PKEY_free(key);
        HALVIK_LOG(kLogError, "read pri rsa key failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    *rsa = key;
    HALVIK_LOG(kLogProgress, "get pri rsa key success\n");
    return 0;
}

int readCertificateKey(BIO *bio, EVP_PKEY **rsa)
{
    Halvik_PasswdRecord record = noPassword();
    X509 *certificate = PEM_read_bio_X509_AUX(bio, nullptr, Halvik_CipherPasswdCallBack, &record);
    if (!certificate) {
        HALVIK_LOG(kLogError, "read x509 key failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    // X509_get_pubkey hands out a reference of its own, so the key stays valid after the
    // certificate is freed.
    EVP_PKEY *key = X509_get_pubkey(certificate);
    X509_free(certificate);
    if (!key) {
        HALVIK_LOG(kLogError, "read pub evp key from x509 failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    if (!isRsa(key)) {
        EVP_PKEY_free(key);
        HALVIK_LOG(kLogError, "read pub rsa key from evp key failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    *rsa = key;
    HALVIK_LOG(kLogProgress, "get pub key success\n");
    return 0;
}

int readPublicKey(BIO *bio, const char *buf, int bufLen, EVP_PKEY **rsa)
{
    // The length is tested first so that a one-byte buffer is not read past its end.
    if (bufLen >= 2 && buf[0] == 'N' && buf[1] == ':') {
        // The text ends at its first zero byte or at the end of the buffer.
        const std::string text(buf, strnlen(buf, static_cast<size_t>(bufLen)));
        // Halvik_GetPublicKeyByNE frees the key its output already holds, so it gets a local that
        // starts as null instead of the caller's pointer.
        EVP_PKEY *key = nullptr;
        if (Halvik_GetPublicKeyByNE(text.c_str(), &key) != 0) {
            HALVIK_LOG(kLogError, "get PublicKey By NE fail\n");
            return -1;
        }
        *rsa = key;
        HALVIK_LOG(kLogProgress, "get pub key success\n");
        return 0;
    }
    EVP_PKEY *key = readPkcs1PublicKey(bio);
    if (!key) {
        HALVIK_LOG(kLogError, "get rsa pub key by pkcs1 failed, errMsg:%s\n", openSslError().c_str());
        Halvik_PasswdRecord record = noPassword();
        if (BIO_reset(bio) == 0)
            key = PEM_read_bio_PUBKEY(bio, nullptr, Halvik_CipherPasswdCallBack, &record);
        if (key && !isRsa(key)) {
            EVP_PKEY_free(key);
            key = nullptr;
        }
        if (!key) {
            HALVIK_LOG(kLogError, "get rsa pub key by pkcs8 failed, errMsg:%s\n", openSslError().c_str());
            return -1;
        }
    }
    *rsa = key;
    HALVIK_LOG(kLogProgress, "get pub key success\n");
    return 0;
}

// BN_bin2bn takes the decoded bytes as big-endian, so 01 00 01 becomes 65537. It copies them,
// which lets the bytes go at once; the caller frees the number.
BIGNUM *decodeNumber(const char *text)
{
    unsigned char *bytes = nullptr;
    const int length = Halvik_BaseStringDecode(text, &bytes);
    if (length <= 0)
        return nullptr;
    BIGNUM *number = BN_bin2bn(bytes, length, nullptr);
    std::free(bytes);
    return number;
}

} // namespace

extern "C" {

// OpenSSL calls this when a PEM block is encrypted; u is the Halvik_PasswdRecord given along with
// the callback. The result is the number of bytes copied, without a terminating zero, and 0 stands
// for no password.
int Halvik_CipherPasswdCallBack(char *buf, int size, int, void *u)
{
    const Halvik_PasswdRecord *record = static_cast<const Halvik_PasswdRecord *>(u);
    if (!record || record->len <= 0) {
        HALVIK_LOG(kLogError, "the argument is invailed, pirvkey:%p, len:%d\n", u, record ? record->len : 0);
        return 0;
    }
    // A password that does not fit is refused whole, because a shortened one would only derive a
    // wrong key.
    if (!buf || record->len > size) {
        HALVIK_LOG(kLogError, "the size too long, inlen:%d, maxlen:%d\n", record->len, size);
        return 0;
    }
    std::memcpy(buf, record->passwd, static_cast<size_t>(record->len));
    return record->len;
}

int Halvik_RsaKeyReadBuf(const char *buf, int bufLen, EVP_PKEY **rsa, int keyType, const char *passwd, int passwdLen)
{
    if (!buf || bufLen <= 0 || !rsa) {
        HALVIK_LOG(kLogError, "the argument invalid, buf:%p, bufLen:%d, rsa:%p\n", static_cast<const void *>(buf),
            bufLen, static_cast<void *>(rsa));
        return -1;
    }
    // The BIO reads straight from buf without copying it, so buf must stay unchanged until
    // BIO_free.
    BIO *bio = BIO_new_mem_buf(buf, bufLen);
    if (!bio) {
        HALVIK_LOG(kLogError, "bio read memory failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    int result;
    if (keyType == HALVIK_KEY_PRIVATE)
        result = readPrivateKey(bio, rsa, passwd, passwdLen);
    else if (keyType == HALVIK_KEY_CERTIFICATE)
        result = readCertificateKey(bio, rsa);
    else
        result = readPublicKey(bio, buf, bufLen, rsa);
    BIO_free(bio);
    return result;
}

int Halvik_RsaKeyRead(const char *path, EVP_PKEY **rsa, int keyType, const char *passwd, int passwdLen)
{
    if (!path || !rsa) {
        HALVIK_LOG(kLogError, "the argument invalid, path:%p, rsa:%p\n", static_cast<const void *>(path),
            static_cast<void *>(rsa));
        return -1;
    }
    struct stat info;
    const int statResult = stat(path, &info);
    const long long fileSize = statResult == 0 ? static_cast<long long>(info.st_size) : -1;
    // Key files are a few kilobytes; anything near the int range is not one.
    if (statResult != 0 || fileSize <= 0 || fileSize > 0x7FFFFFF) {
        // errno means something only after stat has failed; for a file of unusable size it could
        // be left over from an earlier call.
        const int error = statResult != 0 ? errno : 0;
        HALVIK_LOG(kLogError, "stat fail, file size:%d, errno:%d, errmsg:%s\n", static_cast<int>(fileSize), error,
            std::strerror(error));
        return -1;
    }
    const size_t size = static_cast<size_t>(fileSize);
    char *buffer = static_cast<char *>(std::malloc(size));
    if (!buffer) {
        HALVIK_LOG(kLogSevere, "malloc fail, size:%d\n", static_cast<int>(size));
        return -1;
    }
    FILE *file = std::fopen(path, "rb");
    if (!file) {
        HALVIK_LOG(kLogError, "open file fail, errno:%d, errmsg:%s\n", errno, std::strerror(errno));
        std::free(buffer);
        return -1;
    }
    const size_t read = std::fread(buffer, 1, size, file);
    // fclose may change errno, so the value left by the read is saved first.
    const int readError = errno;
    std::fclose(file);
    // A file that shrank after stat ends up here. The part already read may contain key material,
    // hence the wipe.
    if (read != size) {
        HALVIK_LOG(kLogError, "read file fail, errno:%d, errmsg:%s\n", readError, std::strerror(readError));
        wipeAndFree(buffer, size);
        return -1;
    }
    // The size limit above keeps this cast to int lossless. No zero byte follows the data, so the
    // length has to travel with it.
    const int result = Halvik_RsaKeyReadBuf(buffer, static_cast<int>(size), rsa, keyType, passwd, passwdLen);
    if (result != 0)
        HALVIK_LOG(kLogError, "get rsa key from buf fail\n");
    // The buffer may hold an unencrypted private key.
    wipeAndFree(buffer, size);
    return result;
}

int Halvik_GetPublicKeyByNE(const char *strPublicKey, EVP_PKEY **rsa)
{
    if (!strPublicKey || !strPublicKey[0] || !rsa) {
        HALVIK_LOG(kLogError, "param invalid, strPublicKey:%p, %02X, pRsa:%p\n",
            static_cast<const void *>(strPublicKey), strPublicKey ? static_cast<unsigned char>(strPublicKey[0]) : 0u,
            static_cast<void *>(rsa));
        return -1;
    }
    const std::string text(strPublicKey);
    const size_t comma = text.find(',');
    // With the comma at index 2 or later, comma - 2 cannot wrap around. In "N:AB,E:CD" the comma
    // is at 4, so N is the two characters from index 2 and E starts at index 7.
    if (comma == std::string::npos || comma < 2 || text.size() <= 4 || text.compare(0, 2, "N:") != 0
        || text.compare(comma + 1, 2, "E:") != 0) {
        HALVIK_LOG(kLogError, "The public key is invalid, the strPublic key:%s.\n", strPublicKey);
        return -1;
    }
    BIGNUM *n = decodeNumber(text.substr(2, comma - 2).c_str());
    if (!n) {
        HALVIK_LOG(kLogError, "baseString decode N failed.\n");
        return -1;
    }
    BIGNUM *e = decodeNumber(text.substr(comma + 3).c_str());
    if (!e) {
        BN_free(n);
        HALVIK_LOG(kLogError, "baseString decode E failed.\n");
        return -1;
    }
    // The builder keeps only pointers to n and e until OSSL_PARAM_BLD_to_param copies them, so
    // neither may be freed before that.
    OSSL_PARAM_BLD *builder = OSSL_PARAM_BLD_new();
    OSSL_PARAM *params = nullptr;
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY *key = nullptr;
    // The chain stops at the first failure, so params and key stay null unless their own step was
    // reached.
    const bool ok = builder && ctx && OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_N, n) == 1
        && OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_E, e) == 1
        && (params = OSSL_PARAM_BLD_to_param(builder)) != nullptr && EVP_PKEY_fromdata_init(ctx) == 1
        && EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params) == 1;
    // Success and failure share this cleanup, since these frees accept null.
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(builder);
    EVP_PKEY_CTX_free(ctx);
    BN_free(n);
    BN_free(e);
    if (!ok) {
        EVP_PKEY_free(key);
        HALVIK_LOG(kLogError, "new rsa failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    // The previous key is released only once the new one exists. The caller must therefore pass a
    // pointer that is null or owns a key, not an uninitialised one.
    EVP_PKEY_free(*rsa);
    *rsa = key;
    return 0;
}

} // extern "C"
