/*
 * Puts a plain C surface over the cipher-info layer: a call takes an opaque handle, fetches the
 * record inside it and forwards to the AES or RSA code that works on that record. AES and RSA
 * handles are built and destroyed by the same two helpers. Options, RSA padding and loaded keys
 * are stored in the record and shape the calls that follow. Output blocks reach the caller only
 * when the result is positive; on failure they are freed first.
 */
#include "Cipher/CipherExport.h"
#include "BaseApp/Crypto.h"
#include "BaseApp/HalvikLog.h"
#include "BaseApp/OutBuffer.h"
#include "Cipher/CipherImplInternal.h"

#include <cstdlib>

using namespace Tarvex::Halvik;

struct Halvik_CipherHandle
{
    Halvik_CipherInfo *info;
};

namespace {

// Indexed by the HALVIK_AES_MODE values, so the order must match them: mode 1 gives "CBC". A new
// mode also needs a wider range check in Halvik_SetAesOption and support in the layer below.
const char *const kModeNames[] = { "ECB", "CBC", "OFB" };

Halvik_CipherHandle *newHandle()
{
    Halvik_CipherHandle *handle = static_cast<Halvik_CipherHandle *>(std::calloc(1, sizeof(Halvik_CipherHandle)));
    if (!handle) {
        HALVIK_LOG(kLogSevere, "malloc failed, size:%d\n", static_cast<int>(sizeof(Halvik_CipherHandle)));
        return nullptr;
    }
    // Null paths mean that no key is read: the record starts with the AES defaults and PKCS1 as
    // RSA padding, and keys come from later calls.
    handle->info = Halvik_CreateCipherInfo(nullptr, nullptr, nullptr, 0);
    if (!handle->info) {
        HALVIK_LOG(kLogError, "create cipherInfo failed.\n");
        std::free(handle);
        return nullptr;
    }
    return handle;
}

void destroyHandle(Halvik_CipherHandle *handle)
{
    // Null is accepted, so the null that Halvik_CreateRc4Cipher returns can be passed back without
    // a check.
    if (!handle)
        return;
    Halvik_DestroyCipherInfo(handle->info);
    std::free(handle);
}

// The handle's record, or null with the log line of a missing handle.
Halvik_CipherInfo *recordOf(const char *function, Halvik_CipherHandle *handle)
{
    if (!handle || !handle->info) {
        HALVIK_LOG_AS(function, kLogError, "the handle is null.\n");
        return nullptr;
    }
    return handle->info;
}

// Keyed AES into a new block of inLen + 16 bytes.
int keyedToNewBlock(const char *function, Halvik_CipherHandle *handle, bool encrypt, const unsigned char *in,
    unsigned int inLen, const unsigned char *key, unsigned int keyLen, unsigned char **outData)
{
    Halvik_CipherInfo *info = recordOf(function, handle);
    // The limit keeps the size within a signed int: 0x7FFFFFEF + 16 is 0x7FFFFFFF, so inLen + 16
    // can't wrap and a result length fits the int return. On this path *outData is left as it was,
    // while the later failures set it to null.
    if (!info || !outData || inLen > 0x7FFFFFEFu)
        return -1;
    // The 16 spare bytes cover the largest growth from block padding: with PKCS7, 32 input bytes
    // become 48, and so do 33.
    const unsigned int size = inLen + 16;
    unsigned char *out = static_cast<unsigned char *>(std::malloc(size));
    if (!out) {
        HALVIK_LOG_AS(function, kLogSevere, "malloc failed. size:%u\n", size);
        *outData = nullptr;
        return -1;
    }
    const int result = encrypt ? Halvik_AesEncryptWithKey(info, in, inLen, key, keyLen, out, size)
                               : Halvik_AesDecryptWithKey(info, in, inLen, key, keyLen, out, size);
    // Zero counts as a failure too, so a decrypt that yields no bytes returns -1 with a null
    // block.
    if (result < 1) {
        if (encrypt)
            HALVIK_LOG_AS(function, kLogError, "aes encrypt with key failed.\n");
        else
            HALVIK_LOG_AS(function, kLogError, "aes decrypt with key failed.\n");
        // The block may already hold part of a plaintext, so it is cleared over its full size and
        // not just freed.
        wipeAndFree(out, size);
        *outData = nullptr;
        return -1;
    }
    *outData = out;
    // The caller must go by this length, as the block is usually larger than the data in it.
    return result;
}

// Hands an RSA result to the caller only on success.
int deliver(int result, unsigned char *block, unsigned char **outData)
{
    // A null block is fine here, because free ignores it. outData is touched only for a positive
    // result, so a caller with a null outData must pass a failed result, as the handle-based RSA
    // calls do.
    if (result <= 0) {
        std::free(block);
        return -1;
    }
    *outData = block;
    return result;
}

} // namespace

extern "C" {

Halvik_CipherHandle *Halvik_CreateAesCipher(void) { return newHandle(); }

void Halvik_DestroyAesCipher(Halvik_CipherHandle *handle) { destroyHandle(handle); }

Halvik_CipherHandle *Halvik_SetAesOption(
    Halvik_CipherHandle *handle, int mode, int bits, const unsigned char *iv, int ivLen, int padding)
{
    Halvik_CipherHandle *target = handle ? handle : newHandle();
    if (!target) {
        HALVIK_LOG(kLogError, "create aes cipher failed.\n");
        return nullptr;
    }
    // The range is checked before kModeNames is indexed, so a mode such as 3 or -1 can't read
    // outside the three names.
    if (mode < HALVIK_AES_MODE_ECB || mode > HALVIK_AES_MODE_OFB) {
        HALVIK_LOG(kLogError, "cipherMode is undefined. mode:%d\n", mode);
    } else if (Halvik_ResetAesOption(target->info, kModeNames[mode], bits, iv, ivLen, padding) != 0) {
        HALVIK_LOG(kLogError, "reset aes option failed.\n");
    } else {
        return target;
    }
    // Only a handle made in this call is destroyed. A caller's own handle stays valid and still
    // belongs to the caller after a null return, so its only pointer shouldn't be overwritten with
    // the result.
    if (!handle)
        destroyHandle(target);
    return nullptr;
}

int Halvik_AesEncrypt(Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned int keyLen, unsigned char **outData)
{
    return keyedToNewBlock(__func__, handle, true, in, inLen, key, keyLen, outData);
}

int Halvik_AesDecrypt(Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned int keyLen, unsigned char **outData)
{
    return keyedToNewBlock(__func__, handle, false, in, inLen, key, keyLen, outData);
}

int Halvik_AesEncrypt1(Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned int keyLen, unsigned char *out, unsigned int outLen)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    // Writes into the caller's buffer, so nothing is allocated and the layer's result is returned
    // unchanged, zero included.
    return info ? Halvik_AesEncryptWithKey(info, in, inLen, key, keyLen, out, outLen) : -1;
}

int Halvik_AesDecrypt1(Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen,
    const unsigned char *key, unsigned int keyLen, unsigned char *out, unsigned int outLen)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    return info ? Halvik_AesDecryptWithKey(info, in, inLen, key, keyLen, out, outLen) : -1;
}

// Direction and key are given here only; update and final take neither and are handed the same
// record.
int Halvik_AesCipherInit(Halvik_CipherHandle *handle, int encrypt, const unsigned char *key, int keyLen)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    return info ? Halvik_AesCipherInitImp_Inner(info, encrypt, key, keyLen) : -1;
}

int Halvik_AesCipherUpdate(
    Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen, unsigned char *out, unsigned int outLen)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    return info ? Halvik_AesCipherUpdateImp_Inner(info, in, inLen, out, outLen) : -1;
}

int Halvik_AesCipherFinal(Halvik_CipherHandle *handle, unsigned char *out, unsigned int outLen)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    return info ? Halvik_AesCipherFinalImp_Inner(info, out, outLen) : -1;
}

Halvik_CipherHandle *Halvik_CreateRsaCipher(void) { return newHandle(); }

void Halvik_DestroyRsaCipher(Halvik_CipherHandle *handle) { destroyHandle(handle); }

int Halvik_RsaSetPadding(Halvik_CipherHandle *handle, int padding)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    if (!info)
        return -1;
    // Kept as given and used by later Halvik_RsaPriDecrypt, Halvik_RsaPubEncryptEx and
    // Halvik_RsaPubDecryptEx calls. Signing and the text-key calls use PKCS1 whatever is set here.
    info->rsaPadding = padding;
    return 0;
}

int Halvik_SetCertPath(Halvik_CipherHandle *handle, const char *path)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    // The certificate's key goes into the public slot and needs no password. An earlier public key
    // is dropped even when the read fails.
    if (!info || Halvik_RsaReadFile_Inner(info, path, HALVIK_KEY_CERTIFICATE, nullptr, 0) != 0) {
        HALVIK_LOG(kLogError, "read cert file failed.\n");
        return -1;
    }
    return 0;
}

int Halvik_SetKeyPath(Halvik_CipherHandle *handle, int isPrivate, const char *path, const char *passwd, int passwdLen)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    // A nonzero isPrivate selects the private slot. The slots are separate, so one handle can hold
    // both keys.
    const int keyType = isPrivate ? HALVIK_KEY_PRIVATE : HALVIK_KEY_PUBLIC;
    if (!info || Halvik_RsaReadFile_Inner(info, path, keyType, passwd, passwdLen) != 0) {
        HALVIK_LOG(kLogError, "read key file failed.\n");
        return -1;
    }
    return 0;
}

int Halvik_SetCertData(Halvik_CipherHandle *handle, const char *buf, int bufLen)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    if (!info || Halvik_RsaReadBuf_Inner(info, buf, bufLen, HALVIK_KEY_CERTIFICATE, nullptr, 0) != 0) {
        HALVIK_LOG(kLogError, "read cert buf failed.\n");
        return -1;
    }
    return 0;
}

int Halvik_SetKeyData(
    Halvik_CipherHandle *handle, int isPrivate, const char *buf, int bufLen, const char *passwd, int passwdLen)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    const int keyType = isPrivate ? HALVIK_KEY_PRIVATE : HALVIK_KEY_PUBLIC;
    if (!info || Halvik_RsaReadBuf_Inner(info, buf, bufLen, keyType, passwd, passwdLen) != 0) {
        HALVIK_LOG(kLogError, "read key buf failed.\n");
        return -1;
    }
    return 0;
}

int Halvik_GetPublicKeyInfo(Halvik_CipherHandle *handle, int outLen, char *outData)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    // The layer insists on filling both names, which are dropped here. 16 bytes are enough, as it
    // asks for at least 4 and 9.
    char name[16];
    char list[16];
    if (!info || Halvik_GetEncryptInfo(info, name, sizeof name, outData, outLen, list, sizeof list) != 0) {
        HALVIK_LOG(kLogError, "getEncryptInfo failed.\n");
        return -1;
    }
    return 0;
}

int Halvik_RsaPriDecrypt(
    Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen, unsigned char **outData)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    unsigned char *plain = nullptr;
    // Without a record or a place for the result nothing is decrypted, and the -1 keeps deliver
    // away from outData.
    const int result = info && outData ? Halvik_RsaDecrypt(info, in, inLen, &plain) : -1;
    if (result <= 0)
        HALVIK_LOG(kLogError, "privateKey decode failed.\n");
    return deliver(result, plain, outData);
}

int Halvik_RsaPubEncrypt(const char *strPublicKey, const unsigned char *in, unsigned int inLen, unsigned char **outData)
{
    if (!outData) {
        HALVIK_LOG(kLogError, "param outData invalid\n");
        return -1;
    }
    unsigned char *cipher = nullptr;
    // No handle is involved: the key is built from strPublicKey for this call alone, and the layer
    // frees it again.
    const int result = Halvik_RsaEncrypt_Inner(strPublicKey, in, inLen, HALVIK_RSA_PADDING_PKCS1, &cipher);
    if (result <= 0)
        HALVIK_LOG(kLogError, "publicKey, encode failed.\n");
    return deliver(result, cipher, outData);
}

int Halvik_RsaPubDecrypt(const char *strPublicKey, const unsigned char *in, unsigned int inLen, unsigned char **outData)
{
    if (!outData) {
        HALVIK_LOG(kLogError, "param outData invalid\n");
        return -1;
    }
    unsigned char *plain = nullptr;
    const int result = Halvik_RsaPublicKeyDecrypt_Inner(strPublicKey, in, inLen, HALVIK_RSA_PADDING_PKCS1, &plain);
    if (result <= 0)
        HALVIK_LOG(kLogError, "publicKey, decode failed.\n");
    return deliver(result, plain, outData);
}

int Halvik_RsaPubEncryptEx(
    Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen, unsigned char **outData)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    unsigned char *cipher = nullptr;
    // Works with the public key last loaded into the record, so a certificate or public key has to
    // be set first.
    const int result = info && outData ? Halvik_RsaEncode(info->publicKey, in, inLen, info->rsaPadding, &cipher) : -1;
    if (result <= 0)
        HALVIK_LOG(kLogError, "publickey encrypt failed.\n");
    return deliver(result, cipher, outData);
}

int Halvik_RsaPubDecryptEx(
    Halvik_CipherHandle *handle, const unsigned char *in, unsigned int inLen, unsigned char **outData)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    unsigned char *plain = nullptr;
    const int result
        = info && outData ? Halvik_RsaPublicDecode(info->publicKey, in, inLen, info->rsaPadding, &plain) : -1;
    if (result <= 0)
        HALVIK_LOG(kLogError, "publickey decrypt failed.\n");
    return deliver(result, plain, outData);
}

int Halvik_RsaSignMessage(
    Halvik_CipherHandle *handle, const unsigned char *data, unsigned int len, int hash, unsigned char **outData)
{
    Halvik_CipherInfo *info = recordOf(__func__, handle);
    unsigned char *sig = nullptr;
    const int result = info && outData ? Halvik_RsaSign(info, data, len, HALVIK_RSA_PADDING_PKCS1, hash, &sig) : -1;
    if (result <= 0)
        HALVIK_LOG(kLogError, "privateKey sign failed.\n");
    return deliver(result, sig, outData);
}

int Halvik_RsaPubVerify(const char *strPublicKey, const unsigned char *data, unsigned int len, const unsigned char *sig,
    unsigned int sigLen, int hash)
{
    // The result goes back as it is, because 0 is the success value here and not a length. A key
    // text that can't be turned into a key gives -1.
    return Halvik_RsaVerify_Inner(strPublicKey, data, len, sig, sigLen, HALVIK_RSA_PADDING_PKCS1, hash);
}

int Halvik_WrapKey(int isWrap, const unsigned char *key, int keyLen, const unsigned char *inData, int inDataLen,
    unsigned char *outDataBuf, int outDataBufLen)
{
    return Halvik_WrapKeyImp_Inner(isWrap, key, keyLen, inData, inDataLen, outDataBuf, outDataBufLen);
}

Halvik_CipherHandle *Halvik_CreateRc4Cipher(void)
{
    // The inner result is dropped and null is returned in every case, so there is no RC4 handle to
    // pass on; the init and crypt calls below ignore theirs.
    Halvik_Rc4CipherInitImp_Inner();
    return nullptr;
}

void Halvik_DestroyRc4Cipher(Halvik_CipherHandle *handle) { destroyHandle(handle); }

int Halvik_Rc4CipherInit(Halvik_CipherHandle *) { return Halvik_Rc4CipherInitImp_Inner(); }

int Halvik_Rc4CipherCrypt(Halvik_CipherHandle *) { return Halvik_Rc4CipherCryptImp_Inner(); }

} // extern "C"
