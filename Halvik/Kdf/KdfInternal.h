#pragma once

#include "BaseApp/CSecretBytes.h"
#include "Kdf/Kdf.h"

namespace Tarvex {
namespace Halvik {
namespace Kdf {

// Extraction blocks E_i hold 64 bytes per factor; the compression values C_i replace E_i[0..16).
const size_t kExtractBlock = 64;
const size_t kCmacSize = 16;

// E_i = HMAC-SHA-512 with factor i as key over salt block i mod saltCount. 0 or -1.
int radomExtraction(
    const Halvik_Factor *factors, int count, const unsigned char *salt, int saltCount, CSecretBytes &blocks);

// AES-256-CMAC (RFC 4493, SP 800-38B) of data under a 32-byte key into 16 bytes. 0 or -1.
int cmacAes256(const unsigned char *key, const unsigned char *data, size_t len, unsigned char *mac);

// ECCE: mixing of the extraction blocks, then C_i = AES-256-CMAC of factor i under the next block's
// first 32 bytes (the last factor under the first block's). 0 or -1.
void keyMixing(CSecretBytes &blocks, int count);
int keyCompression(const Halvik_Factor *factors, int count, CSecretBytes &blocks);
int keyExpansionECCE(
    const CSecretBytes &blocks, int count, const unsigned char *salt, int saltCount, int keyLen, unsigned char *keyBuf);

// ECE1: one continuing SHA-256 over the blocks gives one 32-byte entry per factor.
void keyComposeECE1(const CSecretBytes &blocks, int count, CSecretBytes &entries);
int keyExpansionECE1(const CSecretBytes &entries, int count, int keyLen, unsigned char *keyBuf);

// ECE2: the blocks are re-encoded from a sorted copy and seeds taken from themselves.
int keyEncode(CSecretBytes &blocks, int count);
void sortHashSalt(CSecretBytes &blocks, int count);
int keyExpansionECE2(const CSecretBytes &blocks, int count, int keyLen, unsigned char *keyBuf);

} // namespace Kdf
} // namespace Halvik
} // namespace Tarvex
