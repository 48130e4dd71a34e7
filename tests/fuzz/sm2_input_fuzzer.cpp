// Arbitrary bytes through what SM2 takes from outside: the DER texts of public keys, signatures and
// ciphertexts, the joint-key check, and verification and decryption with what was decoded. Whatever
// decodes encodes and decodes again to the same value; nothing decoded from outside crashes the
// arithmetic.

#include "GMCrypto/RandomSource.h"
#include "GMCrypto/Sm2.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Tarvex::Halvik;

namespace {

// A repeatable random source: the fuzzer's runs replay.
int Counting(unsigned char *buf, int len)
{
    static std::uint32_t state = 39;
    for (int i = 0; i < len; ++i) {
        state = state * 1664525u + 1013904223u;
        buf[i] = static_cast<unsigned char>(state >> 24);
    }
    return 0;
}

EccPublicKeyBlob g_public;
EccPrivateKeyBlob g_private;
const unsigned char kDigest[32] = { 0x39, 0x12 };

void DecodedPublicKey(const std::uint8_t *data, int size)
{
    EccPublicKeyBlob key;
    if (DecodePublicKey(&key, data, size) != 0)
        return;
    unsigned char der[68];
    int len = 0;
    if (EncodePublicKey(&key, der, &len) != 0 || len != size || std::memcmp(der, data, 68) != 0)
        std::abort();
    EccSignatureBlob sig {};
    std::memcpy(sig.r + 32, data + 4, 32);
    std::memcpy(sig.s + 32, data + 36, 32);
    // Off the curve: nothing verifies under it.
    if (!sm2PublicKeyOnCurve(key) && SM2_Verify(1, &key, kDigest, 32, &sig) == 0)
        std::abort();
}

void DecodedSignature(const std::uint8_t *data, int size)
{
    EccSignatureBlob sig, again;
    if (DecodeECCSignature(&sig, data, size) != 0)
        return;
    unsigned char der[80];
    int len = 0;
    if (EncodeECCSignature(&sig, der, &len) != 0 || DecodeECCSignature(&again, der, len) != 0
        || std::memcmp(&sig, &again, sizeof sig) != 0)
        std::abort();
    SM2_Verify(1, &g_public, kDigest, 32, &sig);
    SM2_Verify(0, &g_public, data, size, &sig);
}

void DecodedCipher(const std::uint8_t *data, int size)
{
    EccCipherBlob cipher, again;
    if (DecodeECCCipher(&cipher, data, size) != 0)
        return;
    unsigned char der[512];
    int len = 0;
    if (EncodeECCCipher(&cipher, der, &len) != 0 || DecodeECCCipher(&again, der, len) != 0
        || std::memcmp(&cipher, &again, sizeof cipher) != 0)
        std::abort();
    unsigned char plain[SM2_MAX_CIPHER_LEN];
    int plainLen = -1;
    if (SM2_Decrypt(&g_private, &cipher, plain, &plainLen) == 0 && plainLen != static_cast<int>(cipher.CipherLen))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setRandomSource(Counting);
    if (SM2_Init_ECCParameter() != 0 || SM2_GenerateKeyPair(&g_public, &g_private) != 0
        || !sm2PublicKeyOnCurve(g_public))
        std::abort();
    // The fixed key signs and verifies: a failed verification below means the input, not the key.
    EccSignatureBlob sig;
    if (SM2_Sign(1, &g_private, kDigest, 32, &sig) != 0 || SM2_Verify(1, &g_public, kDigest, 32, &sig) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const int len = static_cast<int>(size);
    DecodedPublicKey(data, len);
    DecodedSignature(data, len);
    DecodedCipher(data, len);
    return 0;
}
