/*
 * Offers the C entry points that turn a password or several secret factors into a key. The three
 * factor derivations share one path: the arguments are checked, each factor is extracted into a
 * 64-byte block, and the chosen variant transforms the blocks and expands them into keyBuf. The
 * block buffer is local to each call, so the derivations share no state here. Failures are logged
 * and come back as negative codes.
 */
#include "Kdf/Kdf.h"
#include "BaseApp/CSecretBytes.h"
#include "BaseApp/HalvikLog.h"
#include "Kdf/KdfInternal.h"

#include <openssl/evp.h>

using namespace Tarvex::Halvik;

namespace {

// 0, or the code of the first argument that is wrong.
int isInvalidArg(int hashVersion, const Halvik_Factor *factors, int factorCount, const unsigned char *salt,
    int saltCount, int keyLen, const unsigned char *keyBuf)
{
    // The bounds matter beyond this check: the ECCE expansion tables have five rows indexed by the
    // count minus 2, so a count of 1 or 7 would read outside them.
    if (!factors || factorCount < 2 || factorCount > 6) {
        HALVIK_LOG(kLogError, "the factor is invalid, the count:%d.\n", factorCount);
        return -1;
    }
    for (int i = 0; i < factorCount; ++i) {
        if (!factors[i].data || factors[i].len < 1) {
            HALVIK_LOG(kLogError, "the factor is null. i:%d\n", i);
            return -2;
        }
    }
    // saltCount counts 64-byte blocks and later serves as a divisor in i % saltCount, so it must
    // be positive; the caller must supply saltCount * 64 readable bytes.
    if (!salt || saltCount <= 0) {
        HALVIK_LOG(kLogError, "the salt is invalid, the count:%d.\n", saltCount);
        return -3;
    }
    if (hashVersion != 1) {
        HALVIK_LOG(kLogError, "the hash version not support. version:%d\n", hashVersion);
        return -4;
    }
    // keyLen is in bits, so keyBuf must hold keyLen / 8 bytes, for example 256 bytes for 2048.
    if (!keyBuf || (keyLen != 256 && keyLen != 512 && keyLen != 1024 && keyLen != 2048)) {
        HALVIK_LOG(kLogError, "the keyBuf or key len not support. len:%d\n", keyLen);
        return -5;
    }
    return 0;
}

// Argument check and extraction shared by the three derivations: 0, or the derivation's result.
int prepare(const char *function, int hashVersion, const Halvik_Factor *factors, int factorCount,
    const unsigned char *salt, int saltCount, int keyLen, const unsigned char *keyBuf, CSecretBytes &blocks)
{
    const int error = isInvalidArg(hashVersion, factors, factorCount, salt, saltCount, keyLen, keyBuf);
    if (error != 0) {
        HALVIK_LOG_AS(function, kLogError, "the input argument is wrong, the error:%d.\n", error);
        return error;
    }
    if (Kdf::radomExtraction(factors, factorCount, salt, saltCount, blocks) != 0) {
        HALVIK_LOG_AS(function, kLogError, "radomExtraction failed.\n");
        return -6;
    }
    return 0;
}

// The buffer is sized before the arguments are checked, so a bad count gives 0 here instead of the
// huge size a negative number would convert to; 3 factors give 192 bytes.
size_t blockBytes(int factorCount)
{
    return factorCount >= 2 && factorCount <= 6 ? static_cast<size_t>(factorCount) * Kdf::kExtractBlock : 0;
}

} // namespace

extern "C" {

// Here keyLen counts bytes, unlike in the derivations below, where it counts bits.
int Halvik_PKCS5_PBKDF2(const unsigned char *pass, int passLen, const unsigned char *salt, int saltLen, int iter,
    int digest, int keyLen, unsigned char *keyBuf)
{
    if (!pass || passLen <= 0 || !salt || saltLen <= 0 || iter <= 0 || keyLen <= 0 || !keyBuf) {
        HALVIK_LOG(kLogError,
            "param invalid. pass:%p, passlen:%d(>0), salt:%p, saltlen:%d(>0), iter:%d(>0), keylen:%d(>0), "
            "keyBuf:%p\n",
            static_cast<const void *>(pass), passLen, static_cast<const void *>(salt), saltLen, iter, keyLen,
            static_cast<void *>(keyBuf));
        return -1;
    }
    const EVP_MD *md = digest == 0 ? EVP_sha1() : digest == 1 ? EVP_sha256() : nullptr;
    if (!md) {
        HALVIK_LOG(kLogError, "the digest not support. digest:%d\n", digest);
        return -1;
    }
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char *>(pass), passLen, salt, saltLen, iter, md, keyLen, keyBuf)
        != 1) {
        HALVIK_LOG(kLogError, "PKCS5 PBKDF2 HMAC failed, errMsg:%s\n", openSslError().c_str());
        return -1;
    }
    return 0;
}

// The blocks are rewritten in place, so the order is fixed: mixing makes the 32-byte keys that
// compression uses, and compression leaves the 16-byte values that expansion combines.
int Halvik_getDerivationKeyByECCE(int hashVersion, const Halvik_Factor *factors, int factorCount,
    const unsigned char *salt, int saltCount, int keyLen, unsigned char *keyBuf)
{
    CSecretBytes blocks(blockBytes(factorCount));
    const int prepared = prepare(__func__, hashVersion, factors, factorCount, salt, saltCount, keyLen, keyBuf, blocks);
    if (prepared != 0)
        return prepared;
    Kdf::keyMixing(blocks, factorCount);
    if (Kdf::keyCompression(factors, factorCount, blocks) != 0) {
        HALVIK_LOG(kLogError, "keyCompression failed.\n");
        return -1;
    }
    if (Kdf::keyExpansionECCE(blocks, factorCount, salt, saltCount, keyLen, keyBuf) != 0) {
        HALVIK_LOG(kLogError, "keyExpansion failed.\n");
        return -1;
    }
    return 0;
}

// Lengths of 512 bits and more pass the shared argument check and fail only in the expansion, with
// -1.
int Halvik_getDerivationKeyByECE1(int hashVersion, const Halvik_Factor *factors, int factorCount,
    const unsigned char *salt, int saltCount, int keyLen, unsigned char *keyBuf)
{
    CSecretBytes blocks(blockBytes(factorCount));
    const int prepared = prepare(__func__, hashVersion, factors, factorCount, salt, saltCount, keyLen, keyBuf, blocks);
    if (prepared != 0)
        return prepared;
    CSecretBytes entries(static_cast<size_t>(factorCount) * 32);
    Kdf::keyComposeECE1(blocks, factorCount, entries);
    if (Kdf::keyExpansionECE1(entries, factorCount, keyLen, keyBuf) != 0) {
        HALVIK_LOG(kLogError, "keyExpansionECE1 failed.\n");
        return -1;
    }
    return 0;
}

// The encoding replaces the extracted blocks in place, and the expansion reads only the encoded
// form, so the two steps cannot change places.
int Halvik_getDerivationKeyByECE2(int hashVersion, const Halvik_Factor *factors, int factorCount,
    const unsigned char *salt, int saltCount, int keyLen, unsigned char *keyBuf)
{
    CSecretBytes blocks(blockBytes(factorCount));
    const int prepared = prepare(__func__, hashVersion, factors, factorCount, salt, saltCount, keyLen, keyBuf, blocks);
    if (prepared != 0)
        return prepared;
    if (Kdf::keyEncode(blocks, factorCount) != 0) {
        HALVIK_LOG(kLogError, "keyEncode failed.\n");
        return -1;
    }
    if (Kdf::keyExpansionECE2(blocks, factorCount, keyLen, keyBuf) != 0) {
        HALVIK_LOG(kLogError, "keyExpansionECE2 failed.\n");
        return -1;
    }
    return 0;
}

} // extern "C"
