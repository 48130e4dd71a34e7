/*
 * Implements SM2 key generation, signing, encryption and their DER forms over a replaceable shared
 * curve, plus a variant in which two parties each hold a component of the private key. Operations
 * take a snapshot of the curve through curve(), read 32-byte values out of 64-byte record fields,
 * compute modulo the curve order and write records back. In the two-party variant the steps run in
 * numbered order, each consuming the record of the one before, and the joint private key is the
 * inverse of d1·d2, minus 1. Exported calls return 0 on success.
 */
#include "GMCrypto/Sm2.h"
#include "GMCrypto/EcCurve.h"
#include "GMCrypto/OstrelKMSLog.h"
#include "GMCrypto/Sm3.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

using namespace Tarvex::Halvik;

namespace {

// The recommended 256-bit curve.
const unsigned char kP[32] = { 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
// Equal to p - 3: it differs from kP just in the last byte, 0xFC against 0xFF.
const unsigned char kA[32] = { 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC };
const unsigned char kB[32] = { 0x28, 0xE9, 0xFA, 0x9E, 0x9D, 0x9F, 0x5E, 0x34, 0x4D, 0x5A, 0x9E, 0x4B, 0xCF, 0x65, 0x09,
    0xA7, 0xF3, 0x97, 0x89, 0xF5, 0x15, 0xAB, 0x8F, 0x92, 0xDD, 0xBC, 0xBD, 0x41, 0x4D, 0x94, 0x0E, 0x93 };
const unsigned char kGx[32] = { 0x32, 0xC4, 0xAE, 0x2C, 0x1F, 0x19, 0x81, 0x19, 0x5F, 0x99, 0x04, 0x46, 0x6A, 0x39,
    0xC9, 0x94, 0x8F, 0xE3, 0x0B, 0xBF, 0xF2, 0x66, 0x0B, 0xE1, 0x71, 0x5A, 0x45, 0x89, 0x33, 0x4C, 0x74, 0xC7 };
const unsigned char kGy[32] = { 0xBC, 0x37, 0x36, 0xA2, 0xF4, 0xF6, 0x77, 0x9C, 0x59, 0xBD, 0xCE, 0xE3, 0x6B, 0x69,
    0x21, 0x53, 0xD0, 0xA9, 0x87, 0x7C, 0xC6, 0x2A, 0x47, 0x40, 0x02, 0xDF, 0x32, 0xE5, 0x21, 0x39, 0xF0, 0xA0 };
// Order of the base point G. Scalars, r and s are taken modulo this value while coordinates live
// modulo kP; p is the larger of the two, so a coordinate needs reducing before it enters scalar
// arithmetic.
const unsigned char kN[32] = { 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0x72, 0x03, 0xDF, 0x6B, 0x21, 0xC6, 0x05, 0x2B, 0x53, 0xBB, 0xF4, 0x09, 0x39, 0xD5, 0x41, 0x23 };

std::mutex g_curveMutex;
// Shared and const: a running operation keeps its own reference, so installing another curve
// cannot free or change the one it uses.
std::shared_ptr<const EcCurve> g_curve;
// Tells that g_curve was built from the constants above. It has a meaning just while g_curve is
// set, which is why SM2_Init_ECCParameter tests both.
bool g_recommended = false;

// Builds the recommended curve on first use, so callers need no earlier SM2_Init_ECCParameter.
// Fetch it once per operation: two fetches could return different curves.
std::shared_ptr<const EcCurve> curve()
{
    std::lock_guard<std::mutex> lock(g_curveMutex);
    if (!g_curve) {
        g_curve = EcCurve::create(kP, kA, kB, kGx, kGy, kN);
        g_recommended = true;
    }
    return g_curve;
}

// Record fields are 64 bytes wide with a big-endian value in bytes 32 to 63. The upper half is not
// looked at here, which is why sm2PublicKeyOnCurve checks it separately.
BigNum fieldValue(const unsigned char field[64]) { return BigNum::fromBytes(field + 32); }

void setField(unsigned char field[64], const BigNum &v)
{
    // The unused half is zeroed so that two records of the same value compare equal with memcmp,
    // as SM2_Test expects.
    memset(field, 0, 32);
    v.toBytes(field + 32);
}

// A scalar in [1, n-1] by rejection sampling over 32 random bytes.
bool randomScalar(const EcCurve &c, BigNum &k)
{
    unsigned char bytes[32];
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (genrandom(bytes, 32) != 0)
            break;
        k = BigNum::fromBytes(bytes);
        // Out-of-range draws are thrown away, not reduced, since reduction would favour small
        // values: with n = 13 and draws of 0 to 15, the values 0, 1 and 2 would come up twice as
        // often as the others.
        if (!k.isZero() && BigNum::compare(k, c.order().modulus()) < 0) {
            memset(bytes, 0, sizeof bytes);
            return true;
        }
    }
    memset(bytes, 0, sizeof bytes);
    return false;
}

// Standard signature of the digest e with the private key d (plain values).
int signDigest(const EcCurve &c, const BigNum &d, const unsigned char e32[32], EccSignatureBlob *sig)
{
    const MontField &fn = c.order();
    const BigNum e = fn.reduce(BigNum::fromBytes(e32));
    BigNum onePlusD;
    const BigNum dReduced = fn.reduce(d);
    onePlusD = fn.fromMont(fn.add(fn.toMont(dReduced), fn.one()));
    // A key of n - 1 makes 1 + d zero, which has no inverse, so it cannot sign.
    if (onePlusD.isZero())
        return -1;
    // Does not depend on the nonce, so one inversion serves all attempts.
    const BigNum invOnePlusD = fn.invPlain(onePlusD);
    for (int attempt = 0; attempt < 100; ++attempt) {
        BigNum k;
        if (!randomScalar(c, k))
            return -1;
        BigNum x1, y1;
        if (!c.toAffine(c.mulG(k), x1, y1))
            continue;
        const BigNum r = fn.fromMont(fn.add(fn.toMont(e), fn.toMont(fn.reduce(x1))));
        const BigNum rPlusK = fn.fromMont(fn.add(fn.toMont(r), fn.toMont(k)));
        // If r + k is 0 mod n, then k - r·d equals k·(1 + d) and s would come out as the nonce k
        // itself. SM2_Verify would also refuse such a pair, as r + s is then 0.
        if (r.isZero() || rPlusK.isZero())
            continue;
        // s = (1 + d)^-1 · (k - r·d) mod n. With n = 13, d = 4, k = 7 and r = 3, the inverse of 5
        // is 8, k - r·d is -5, that is 8, and s = 64 mod 13 = 12.
        const BigNum t = fn.sub(fn.toMont(k), fn.mul(fn.toMont(r), fn.toMont(dReduced)));
        const BigNum s = fn.fromMont(fn.mul(fn.toMont(invOnePlusD), t));
        k.clear();
        if (s.isZero())
            continue;
        // Reached just on success; a failed call leaves the caller's record as it was.
        memset(sig, 0, sizeof *sig);
        setField(sig->r, r);
        setField(sig->s, s);
        return 0;
    }
    return -1;
}

// The digest a mode asks for: the 32-byte input itself (mode 1) or SM3 of the input (mode 0).
int digestForMode(int mode, const unsigned char *in, int inLen, unsigned char e[32])
{
    if (mode == 1) {
        if (inLen != 32 || !in)
            return SM2_ERR_DIGEST_LEN;
        memcpy(e, in, 32);
        return 0;
    }
    // The identity hash Z is not mixed in here. To bind a signature to an id, compute the digest
    // with SM2_Sm3Hash and pass it in mode 1.
    if (mode == 0) {
        sm3(in, inLen, e);
        return 0;
    }
    return SM2_ERR_MODE;
}

// Turns a key record into a point and refuses coordinates that do not satisfy the curve equation,
// leaving p alone. SM2_Verify and SM2_Encrypt rely on this, as DecodePublicKey checks the layout
// but not the point.
bool publicPoint(const EcCurve &c, const EccPublicKeyBlob *pub, EcPoint &p)
{
    const BigNum x = fieldValue(pub->XCoordinate);
    const BigNum y = fieldValue(pub->YCoordinate);
    if (!c.onCurve(x, y))
        return false;
    p = c.fromAffine(x, y);
    return true;
}

void setPublic(EccPublicKeyBlob *pub, const BigNum &x, const BigNum &y)
{
    memset(pub, 0, sizeof *pub);
    pub->BitLen = 256;
    setField(pub->XCoordinate, x);
    setField(pub->YCoordinate, y);
}

void setPrivate(EccPrivateKeyBlob *priv, const BigNum &d)
{
    memset(priv, 0, sizeof *priv);
    priv->BitLen = 256;
    setField(priv->PrivateKey, d);
}

// t = KDF(x2 ‖ y2, len); false when t is all zeros (the nonce must be replaced).
bool kdfMask(const BigNum &x2, const BigNum &y2, unsigned char *t, int len)
{
    unsigned char z[64];
    x2.toBytes(z);
    y2.toBytes(z + 32);
    sm3kdf(t, len, z, 64);
    memset(z, 0, sizeof z);
    // ORs the mask bytes together: the result stays 0 just when the whole mask is zero, and a zero
    // mask would leave the message readable in C2. An empty message has no mask and passes.
    unsigned char any = 0;
    for (int i = 0; i < len; ++i)
        any |= t[i];
    return len == 0 || any != 0;
}

// C3 = SM3(x2 ‖ M ‖ y2). It covers the plaintext, so decryption has to recover M before it can
// check it. The order of the three parts is fixed by the standard; both directions share this
// function and so agree on it.
void c3Digest(const BigNum &x2, const unsigned char *msg, int len, const BigNum &y2, unsigned char out[32])
{
    unsigned char coordinate[32];
    sm3_context ctx;
    sm3_starts(&ctx);
    x2.toBytes(coordinate);
    sm3_update(&ctx, coordinate, 32);
    sm3_update(&ctx, msg, len);
    y2.toBytes(coordinate);
    sm3_update(&ctx, coordinate, 32);
    sm3_finish(&ctx, out);
    memset(coordinate, 0, sizeof coordinate);
}

// M = C2 XOR KDF(x2 ‖ y2) when SM3(x2 ‖ M ‖ y2) equals C3.
int openWithPoint(const EcCurve &c, const EcPoint &shared, const EccCipherBlob *in, unsigned char *msg, int *msgLen)
{
    BigNum x2, y2;
    if (!c.toAffine(shared, x2, y2))
        return SM2_ERR_DECRYPT;
    const int len = static_cast<int>(in->CipherLen);
    // Fixed buffers: callers must have checked CipherLen against SM2_MAX_CIPHER_LEN, as
    // SM2_Decrypt and SM2_KeyComponent3Dec do.
    unsigned char plain[SM2_MAX_CIPHER_LEN];
    unsigned char mask[SM2_MAX_CIPHER_LEN];
    kdfMask(x2, y2, mask, len);
    for (int i = 0; i < len; ++i)
        plain[i] = in->Cipher[i] ^ mask[i];
    unsigned char check[32];
    c3Digest(x2, plain, len, y2, check);
    int result = SM2_ERR_DECRYPT;
    // The plaintext reaches msg only once the hash matches; a wrong key or an altered cipher
    // leaves msg and msgLen untouched. msg needs room for CipherLen bytes.
    if (memcmp(check, in->HASH, 32) == 0) {
        memcpy(msg, plain, static_cast<size_t>(len));
        *msgLen = len;
        result = 0;
    }
    memset(plain, 0, sizeof plain);
    memset(mask, 0, sizeof mask);
    return result;
}

// (X - Y) mod n of a record's two fields.
BigNum recordDifference(const EcCurve &c, const unsigned char x[64], const unsigned char y[64])
{
    // Undoes the masking of the two-party records, where X = Y + v mod n. With n = 13, v = 5 and Y
    // = 9, X is 1, and 1 - 9 = -8 gives 5 again.
    const MontField &fn = c.order();
    return fn.fromMont(fn.sub(fn.toMont(fieldValue(x)), fn.toMont(fieldValue(y))));
}

// DER length field; returns the bytes written.
int putLength(unsigned char *out, int len)
{
    // Short form below 128, then 0x81 with one byte, then 0x82 with two: 100 gives 64, 200 gives
    // 81 C8 and 300 gives 82 01 2C. Lengths above 65535 do not fit.
    if (len < 128) {
        out[0] = static_cast<unsigned char>(len);
        return 1;
    }
    if (len < 256) {
        out[0] = 0x81;
        out[1] = static_cast<unsigned char>(len);
        return 2;
    }
    out[0] = 0x82;
    out[1] = static_cast<unsigned char>(len >> 8);
    out[2] = static_cast<unsigned char>(len);
    return 3;
}

// Reads a DER length at in[pos]; -1 when it runs past end or uses more than two bytes.
int getLength(const unsigned char *in, int end, int &pos)
{
    if (pos >= end)
        return -1;
    const int first = in[pos++];
    if (first < 0x80)
        return first;
    // The low seven bits count the length bytes that follow. 0x80, the indefinite form, has a
    // count of 0 and is refused, as DER does not allow it.
    const int count = first & 0x7f;
    if (count < 1 || count > 2 || pos + count > end)
        return -1;
    int len = 0;
    for (int i = 0; i < count; ++i)
        len = len << 8 | in[pos++];
    return len;
}

// INTEGER of a 32-byte value without leading zero bytes, 0x00 in front when the top bit is set.
int putMinimalInteger(unsigned char *out, const unsigned char value[32])
{
    int skip = 0;
    // Stops at the last byte so that zero still encodes as one byte, 02 01 00.
    while (skip < 31 && value[skip] == 0)
        ++skip;
    // DER integers are signed, so a leading 1 bit would read as negative. A 31-byte value starting
    // with 0x8F gets len 32 - 1 + 1 = 32; a full 32-byte one starting so gets 33.
    const bool pad = value[skip] & 0x80;
    const int len = 32 - skip + (pad ? 1 : 0);
    int pos = 0;
    out[pos++] = 0x02;
    out[pos++] = static_cast<unsigned char>(len);
    if (pad)
        out[pos++] = 0;
    memcpy(out + pos, value + skip, static_cast<size_t>(32 - skip));
    return pos + 32 - skip;
}

} // namespace

extern "C" {

int SM2_Init_ECCParameter(void)
{
    std::lock_guard<std::mutex> lock(g_curveMutex);
    // Brings the recommended curve back if SM2_Init_ECCParameter_ex has put another in place;
    // otherwise a repeated call changes nothing.
    if (g_curve && g_recommended)
        return 0;
    g_curve = EcCurve::create(kP, kA, kB, kGx, kGy, kN);
    g_recommended = true;
    return g_curve ? 0 : -1;
}

int SM2_Init_ECCParameter_ex(const unsigned char *p, const unsigned char *a, const unsigned char *b,
    const unsigned char *gx, const unsigned char *gy, const unsigned char *n)
{
    if (!p || !a || !b || !gx || !gy || !n)
        return -1;
    // Built before the lock is taken, so a refused parameter set leaves the current curve in force
    // and other threads do not wait for the construction.
    std::shared_ptr<const EcCurve> installed = EcCurve::create(p, a, b, gx, gy, n);
    if (!installed)
        return -1;
    std::lock_guard<std::mutex> lock(g_curveMutex);
    g_curve = installed;
    // Passing the recommended values by hand counts as recommended, so a later
    // SM2_Init_ECCParameter need not rebuild the curve.
    g_recommended = memcmp(p, kP, 32) == 0 && memcmp(a, kA, 32) == 0 && memcmp(b, kB, 32) == 0
        && memcmp(gx, kGx, 32) == 0 && memcmp(gy, kGy, 32) == 0 && memcmp(n, kN, 32) == 0;
    return 0;
}

int EncodePublicKey(const EccPublicKeyBlob *key, unsigned char *out, int *outLen)
{
    if (!key || !out || !outLen)
        return -1;
    // A DER BIT STRING of 0x42 = 66 content bytes: a zero count of unused bits, the 0x04 mark of
    // an uncompressed point and two 32-byte coordinates. out needs 68 bytes.
    out[0] = 0x03;
    out[1] = 0x42;
    out[2] = 0x00;
    out[3] = 0x04;
    memcpy(out + 4, key->XCoordinate + 32, 32);
    memcpy(out + 36, key->YCoordinate + 32, 32);
    *outLen = 68;
    return 0;
}

int DecodePublicKey(EccPublicKeyBlob *key, const unsigned char *in, int inLen)
{
    if (!key || !in)
        return -1;
    // inLen is tested before in[1] is read, so a short input is not overrun. A wrong inner length
    // counts as a length error, the other header bytes as encoding errors.
    if (inLen != 68 || in[1] != 0x42)
        return SM2_ERR_LENGTH;
    if (in[0] != 0x03 || in[2] != 0x00 || in[3] != 0x04)
        return SM2_ERR_ENCODING;
    memset(key, 0, sizeof *key);
    key->BitLen = 256;
    memcpy(key->XCoordinate + 32, in + 4, 32);
    memcpy(key->YCoordinate + 32, in + 36, 32);
    return 0;
}

int EncodeECCSignature(const EccSignatureBlob *sig, unsigned char *out, int *outLen)
{
    if (!sig || !out || !outLen)
        return -1;
    int pos = 2;
    // Unlike putMinimalInteger this keeps leading zero bytes, so each integer is 32 bytes, or 33
    // with the sign pad, and the whole runs from 70 to 72 bytes. DecodeECCSignature accepts just
    // these widths.
    for (const unsigned char *value : { sig->r + 32, sig->s + 32 }) {
        const bool pad = value[0] & 0x80;
        out[pos++] = 0x02;
        out[pos++] = pad ? 0x21 : 0x20;
        if (pad)
            out[pos++] = 0;
        memcpy(out + pos, value, 32);
        pos += 32;
    }
    out[0] = 0x30;
    out[1] = static_cast<unsigned char>(pos - 2);
    *outLen = pos;
    return 0;
}

int DecodeECCSignature(EccSignatureBlob *sig, const unsigned char *in, int inLen)
{
    if (!sig || !in)
        return -1;
    // With at least 70 bytes present and rLen at most 33, sPos is at most 37, so reading the
    // second tag and length stays within the input.
    if (inLen < 2 + 2 * 34 || inLen > 2 + 2 * 35)
        return SM2_ERR_LENGTH;
    if (in[0] != 0x30 || in[2] != 0x02)
        return SM2_ERR_ENCODING;
    const int rLen = in[3];
    if (rLen != 0x20 && rLen != 0x21)
        return SM2_ERR_LENGTH;
    const int sPos = 4 + rLen;
    if (in[sPos] != 0x02)
        return SM2_ERR_ENCODING;
    const int sLen = in[sPos + 1];
    if (sLen != 0x20 && sLen != 0x21)
        return SM2_ERR_LENGTH;
    const int total = sPos + 2 + sLen;
    // Both the SEQUENCE length and inLen have to match the end of s, so trailing bytes are
    // refused.
    if (total != in[1] + 2 || total != inLen)
        return SM2_ERR_LENGTH;
    memset(sig, 0, sizeof *sig);
    // Takes the last 32 bytes of the integer: with rLen 33 the copy starts at in + 5, past the pad
    // byte.
    memcpy(sig->r + 32, in + 4 + rLen - 32, 32);
    memcpy(sig->s + 32, in + sPos + 2 + sLen - 32, 32);
    return 0;
}

int EncodeECCCipher(const EccCipherBlob *cipher, unsigned char *out, int *outLen)
{
    if (!cipher || !out || !outLen)
        return -1;
    if (cipher->CipherLen > SM2_MAX_CIPHER_LEN)
        return SM2_ERR_LENGTH;
    // Built apart from the header, since the SEQUENCE length is known only after the integers,
    // whose size varies with their leading zeros.
    unsigned char body[2 * 35 + 34 + 3 + SM2_MAX_CIPHER_LEN];
    int pos = putMinimalInteger(body, cipher->XCoordinate + 32);
    pos += putMinimalInteger(body + pos, cipher->YCoordinate + 32);
    body[pos++] = 0x04;
    body[pos++] = 0x20;
    memcpy(body + pos, cipher->HASH, 32);
    pos += 32;
    body[pos++] = 0x04;
    pos += putLength(body + pos, static_cast<int>(cipher->CipherLen));
    memcpy(body + pos, cipher->Cipher, cipher->CipherLen);
    pos += static_cast<int>(cipher->CipherLen);
    out[0] = 0x30;
    const int head = 1 + putLength(out + 1, pos);
    memcpy(out + head, body, static_cast<size_t>(pos));
    *outLen = head + pos;
    return 0;
}

int DecodeECCCipher(EccCipherBlob *cipher, const unsigned char *in, int inLen)
{
    if (!cipher || !in || inLen < 2)
        return cipher && in ? SM2_ERR_LENGTH : -1;
    if (in[0] != 0x30)
        return SM2_ERR_ENCODING;
    int pos = 1;
    const int outer = getLength(in, inLen, pos);
    if (outer < 0 || pos + outer != inLen)
        return SM2_ERR_LENGTH;
    // Decoded into a local record and copied at the end, so an error halfway leaves *cipher
    // unchanged.
    EccCipherBlob blob;
    memset(&blob, 0, sizeof blob);
    unsigned char *coordinates[2] = { blob.XCoordinate + 32, blob.YCoordinate + 32 };
    for (int which = 0; which < 2; ++which) {
        if (pos >= inLen || in[pos++] != 0x02)
            return SM2_ERR_ENCODING;
        const int len = getLength(in, inLen, pos);
        if (len < 1 || len > 0x21 || pos + len > inLen)
            return SM2_ERR_LENGTH;
        // Thirty-two bytes with the top bit set would be a negative INTEGER; such a coordinate
        // needs the 0x00 pad and length 0x21. The error code depends on whether x or y is at
        // fault.
        if (len == 0x20 && (in[pos] & 0x80))
            return which == 0 ? SM2_ERR_LENGTH : SM2_ERR_ENCODING;
        if (len == 0x21) {
            if (in[pos] != 0 || !(in[pos + 1] & 0x80))
                return SM2_ERR_ENCODING;
            memcpy(coordinates[which], in + pos + 1, 32);
        } else {
            // Right-aligns a shortened value: 30 bytes go to offset 2, behind two zero bytes left
            // by the memset.
            memcpy(coordinates[which] + 32 - len, in + pos, static_cast<size_t>(len));
        }
        pos += len;
    }
    if (pos >= inLen || in[pos++] != 0x04)
        return SM2_ERR_ENCODING;
    if (getLength(in, inLen, pos) != 0x20 || pos + 32 > inLen)
        return SM2_ERR_LENGTH;
    memcpy(blob.HASH, in + pos, 32);
    pos += 32;
    if (pos >= inLen || in[pos++] != 0x04)
        return SM2_ERR_ENCODING;
    const int c2 = getLength(in, inLen, pos);
    if (c2 < 0 || c2 > SM2_MAX_CIPHER_LEN || pos + c2 != inLen)
        return SM2_ERR_LENGTH;
    memcpy(blob.Cipher, in + pos, static_cast<size_t>(c2));
    blob.CipherLen = static_cast<unsigned int>(c2);
    *cipher = blob;
    return 0;
}

int SM2_Sm3HashGall(const unsigned char *id, int idLen, const EccPublicKeyBlob *key, unsigned char out[32])
{
    // 194 is the rest of the hashed input: 2 length bytes and six 32-byte values. An id may thus
    // have at most 3902 bytes, whose 31216 bits fit the two bytes of entl.
    if (!id || !key || !out || idLen < 0 || idLen + 194 > 4096)
        return -1;
    std::shared_ptr<const EcCurve> c = curve();
    // The id length in bits, big-endian: 16 bytes give 128, or 00 80.
    unsigned char entl[2] = { static_cast<unsigned char>((idLen * 8) >> 8), static_cast<unsigned char>(idLen * 8) };
    unsigned char value[32];
    sm3_context ctx;
    sm3_starts(&ctx);
    sm3_update(&ctx, entl, 2);
    sm3_update(&ctx, id, idLen);
    // The curve parameters are part of the hash, so signer and verifier get the same value just
    // when both have the same curve installed.
    for (const BigNum *v : { &c->aPlain(), &c->bPlain(), &c->gxPlain(), &c->gyPlain() }) {
        v->toBytes(value);
        sm3_update(&ctx, value, 32);
    }
    sm3_update(&ctx, key->XCoordinate + 32, 32);
    sm3_update(&ctx, key->YCoordinate + 32, 32);
    sm3_finish(&ctx, out);
    return 0;
}

int SM2_Sm3Hash(const unsigned char *msg, int msgLen, const unsigned char *id, int idLen, const EccPublicKeyBlob *key,
    unsigned char out[32])
{
    if (!out || msgLen < 0 || (!msg && msgLen > 0) || msgLen + 32 > 8192)
        return -1;
    // With an id and a key the digest is SM3(Z ‖ M), which binds it to both; with neither it is
    // the plain hash. Giving one without the other is refused rather than hashed without Z.
    if (id && key) {
        if (idLen < 0 || idLen + 194 > 8192)
            return -1;
        unsigned char z[32];
        if (SM2_Sm3HashGall(id, idLen, key, z) != 0)
            return -1;
        sm3_context ctx;
        sm3_starts(&ctx);
        sm3_update(&ctx, z, 32);
        sm3_update(&ctx, msg, msgLen);
        sm3_finish(&ctx, out);
        return 0;
    }
    if (!id && !key && idLen == 0) {
        sm3(msg, msgLen, out);
        return 0;
    }
    return -1;
}

// The private key d is a random scalar and the public key is the point d·G on the installed curve,
// so the pair fits operations made while that same curve is in place.
int SM2_GenerateKeyPair(EccPublicKeyBlob *pub, EccPrivateKeyBlob *priv)
{
    if (!pub || !priv)
        return -1;
    std::shared_ptr<const EcCurve> c = curve();
    BigNum d, x, y;
    if (!randomScalar(*c, d) || !c->toAffine(c->mulG(d), x, y))
        return -1;
    setPublic(pub, x, y);
    setPrivate(priv, d);
    d.clear();
    return 0;
}

int SM2_Sign(int mode, const EccPrivateKeyBlob *priv, const unsigned char *in, int inLen, EccSignatureBlob *sig)
{
    if (!priv || !sig)
        return -1;
    unsigned char e[32];
    const int digest = digestForMode(mode, in, inLen, e);
    if (digest != 0)
        return digest;
    std::shared_ptr<const EcCurve> c = curve();
    BigNum d = fieldValue(priv->PrivateKey);
    const int result = signDigest(*c, d, e, sig);
    d.clear();
    return result;
}

int SM2_Verify(int mode, const EccPublicKeyBlob *pub, const unsigned char *in, int inLen, const EccSignatureBlob *sig)
{
    if (!pub || !sig)
        return -1;
    unsigned char e32[32];
    const int digest = digestForMode(mode, in, inLen, e32);
    if (digest != 0)
        return digest;
    std::shared_ptr<const EcCurve> c = curve();
    const MontField &fn = c->order();
    const BigNum r = fieldValue(sig->r);
    const BigNum s = fieldValue(sig->s);
    // Both values must lie in 1 to n - 1. Without the upper bound, r + n could pass as a second
    // form of the same r.
    if (r.isZero() || s.isZero() || BigNum::compare(r, fn.modulus()) >= 0 || BigNum::compare(s, fn.modulus()) >= 0)
        return SM2_ERR_VERIFY;
    EcPoint p;
    if (!publicPoint(*c, pub, p))
        return SM2_ERR_VERIFY;
    const BigNum t = fn.fromMont(fn.add(fn.toMont(r), fn.toMont(s)));
    if (t.isZero())
        return SM2_ERR_VERIFY;
    BigNum x1, y1;
    // Since s·(1 + d) = k - r·d, the nonce is k = s + t·d, so s·G + t·P is the signer's point k·G.
    // With the numbers in signDigest, t = 3 + 12 = 2 mod 13 and 12 + 2·4 = 20, which is 7 again.
    if (!c->toAffine(c->mulAdd(s, t, p), x1, y1))
        return SM2_ERR_VERIFY;
    const BigNum e = fn.reduce(BigNum::fromBytes(e32));
    const BigNum check = fn.fromMont(fn.add(fn.toMont(e), fn.toMont(fn.reduce(x1))));
    return check == r ? 0 : SM2_ERR_VERIFY;
}

int SM2_Encrypt(const EccPublicKeyBlob *pub, const unsigned char *msg, int msgLen, EccCipherBlob *out)
{
    if (!pub || !out || msgLen < 0 || (!msg && msgLen > 0))
        return -1;
    if (msgLen > SM2_MAX_CIPHER_LEN)
        return SM2_ERR_LENGTH;
    std::shared_ptr<const EcCurve> c = curve();
    EcPoint p;
    if (!publicPoint(*c, pub, p))
        return SM2_ERR_NOT_ON_CURVE;
    for (int attempt = 0; attempt < 100; ++attempt) {
        BigNum k, x1, y1, x2, y2;
        if (!randomScalar(*c, k))
            return -1;
        // k·G travels with the message; k·P equals d·(k·G), which the holder of d computes from
        // it, so both sides derive the same mask.
        const bool ok = c->toAffine(c->mulG(k), x1, y1) && c->toAffine(c->mul(k, p), x2, y2);
        k.clear();
        unsigned char mask[SM2_MAX_CIPHER_LEN];
        // A nonce whose points or mask cannot be used is dropped and a new one drawn.
        if (!ok || x2.isZero() || !kdfMask(x2, y2, mask, msgLen))
            continue;
        // msg is still read after this wipe, so it must not point into out.
        memset(out, 0, sizeof *out);
        setField(out->XCoordinate, x1);
        setField(out->YCoordinate, y1);
        for (int i = 0; i < msgLen; ++i)
            out->Cipher[i] = msg[i] ^ mask[i];
        out->CipherLen = static_cast<unsigned int>(msgLen);
        c3Digest(x2, msg, msgLen, y2, out->HASH);
        memset(mask, 0, sizeof mask);
        x2.clear();
        y2.clear();
        return 0;
    }
    return -1;
}

int SM2_Decrypt(const EccPrivateKeyBlob *priv, const EccCipherBlob *in, unsigned char *msg, int *msgLen)
{
    if (!priv || !in || !msg || !msgLen)
        return -1;
    if (in->CipherLen > SM2_MAX_CIPHER_LEN)
        return SM2_ERR_LENGTH;
    std::shared_ptr<const EcCurve> c = curve();
    const BigNum x1 = fieldValue(in->XCoordinate);
    const BigNum y1 = fieldValue(in->YCoordinate);
    // The point comes from the message, so it is checked before the private key is applied: the
    // group law holds just for points on the curve.
    if (!c->onCurve(x1, y1))
        return SM2_ERR_NOT_ON_CURVE;
    BigNum d = fieldValue(priv->PrivateKey);
    const int result = openWithPoint(*c, c->mul(d, c->fromAffine(x1, y1)), in, msg, msgLen);
    d.clear();
    return result;
}

int SM2_GenKeyComponent1(EccPrivateKeyBlob *d1, EccPublicKeyBlob *p1)
{
    if (!d1 || !p1)
        return -1;
    std::shared_ptr<const EcCurve> c = curve();
    const MontField &fn = c->order();
    BigNum d, x, y;
    if (!randomScalar(*c, d) || !c->toAffine(c->mulG(fn.invPlain(d)), x, y))
        return -1;
    // X = y + d1 and Y = y, so SM2_GenKeyComponent2 gets d1 back through recordDifference. p1 has
    // the type of a public key but is a masked pair for that call, not a key for SM2_Verify or
    // SM2_Encrypt.
    const BigNum masked = fn.fromMont(fn.add(fn.toMont(fn.reduce(y)), fn.toMont(d)));
    setPrivate(d1, d);
    memset(p1, 0, sizeof *p1);
    p1->BitLen = 256;
    setField(p1->XCoordinate, masked);
    setField(p1->YCoordinate, y);
    d.clear();
    return 0;
}

int SM2_GenKeyComponent2(const EccPublicKeyBlob *p1, EccPrivateKeyBlob *d2, EccPublicKeyBlob *p)
{
    if (!p1 || !d2 || !p)
        return -1;
    std::shared_ptr<const EcCurve> c = curve();
    const MontField &fn = c->order();
    const BigNum d1 = recordDifference(*c, p1->XCoordinate, p1->YCoordinate);
    BigNum d2v, x, y;
    if (d1.isZero() || !randomScalar(*c, d2v))
        return -1;
    // joint = (d1·d2)^-1 - 1 mod n, so (1 + joint)^-1, the factor signing needs, is d1·d2. With n
    // = 13, d1 = 2 and d2 = 3, the inverse of 6 is 11 and joint is 10. A product of 1 would give a
    // zero key and is refused.
    const BigNum joint = fn.fromMont(fn.sub(fn.mul(fn.inv(fn.toMont(d1)), fn.inv(fn.toMont(d2v))), fn.one()));
    if (joint.isZero() || !c->toAffine(c->mulG(joint), x, y))
        return -1;
    setPrivate(d2, d2v);
    setPublic(p, x, y);
    d2v.clear();
    return 0;
}

int SM2_KeyComponent1Sign(int mode, const unsigned char *msg, int msgLen, const unsigned char *id, int idLen,
    const EccPublicKeyBlob *key, unsigned char e[32], unsigned char k1[32], unsigned char record[128])
{
    if (!e || !k1 || !record)
        return -1;
    if (mode == 1) {
        if (msgLen != 32 || !msg)
            return SM2_ERR_DIGEST_LEN;
        memcpy(e, msg, 32);
    } else if (mode == 0) {
        // Goes through SM2_Sm3Hash and so can take in the id and key, unlike mode 0 of SM2_Sign.
        // In mode 1 both are ignored.
        if (SM2_Sm3Hash(msg, msgLen, id, idLen, key, e) != 0)
            return -1;
    } else {
        return SM2_ERR_MODE;
    }
    std::shared_ptr<const EcCurve> c = curve();
    const MontField &fn = c->order();
    BigNum k;
    if (!randomScalar(*c, k))
        return -1;
    const BigNum em = fn.toMont(fn.reduce(BigNum::fromBytes(e)));
    // The record holds x = k + e and y = k + 2e mod n, right-aligned in two 64-byte fields, so the
    // values start at offsets 32 and 96.
    const BigNum x = fn.add(fn.toMont(k), em);
    const BigNum y = fn.add(x, em);
    k.toBytes(k1);
    memset(record, 0, 128);
    fn.fromMont(x).toBytes(record + 32);
    fn.fromMont(y).toBytes(record + 96);
    k.clear();
    return 0;
}

int SM2_KeyComponent2Sign(
    const EccPrivateKeyBlob *d2, const unsigned char e[32], const unsigned char record[128], unsigned char out[96])
{
    if (!d2 || !e || !record || !out)
        return -1;
    std::shared_ptr<const EcCurve> c = curve();
    const MontField &fn = c->order();
    const BigNum x = fn.toMont(fieldValue(record));
    const BigNum y = fn.toMont(fieldValue(record + 64));
    const BigNum em = fn.toMont(fn.reduce(BigNum::fromBytes(e)));
    // Since y - x must be e, a mismatch means that the record and e do not belong to the same call
    // of SM2_KeyComponent1Sign.
    if (fn.add(x, em) != y)
        return -1;
    const BigNum d2v = fieldValue(d2->PrivateKey);
    if (fn.reduce(d2v).isZero())
        return -1;
    const BigNum d2inv = fn.inv(fn.toMont(d2v));
    // out holds x + d2^-1, then e, then d2^-1, 32 bytes each. SM2_KeyComponent3Sign reads the last
    // two, so the offsets must stay in step.
    fn.fromMont(fn.add(x, d2inv)).toBytes(out);
    memcpy(out + 32, e, 32);
    fn.fromMont(d2inv).toBytes(out + 64);
    return 0;
}

int SM2_KeyComponent3Sign(
    const EccPrivateKeyBlob *d1, const unsigned char k1[32], const unsigned char server[96], EccSignatureBlob *sig)
{
    (void)k1;
    if (!d1 || !server || !sig)
        return -1;
    std::shared_ptr<const EcCurve> c = curve();
    const MontField &fn = c->order();
    const BigNum d1v = fn.reduce(fieldValue(d1->PrivateKey));
    if (d1v.isZero())
        return -1;
    const BigNum m3 = fn.toMont(fn.reduce(BigNum::fromBytes(server + 64)));
    // d2^-1 · d1^-1 - 1 is the joint key whose public point SM2_GenKeyComponent2 put in p, so the
    // result is an ordinary signature that SM2_Verify checks against p.
    BigNum joint = fn.fromMont(fn.sub(fn.mul(m3, fn.inv(fn.toMont(d1v))), fn.one()));
    if (joint.isZero())
        return -1;
    const int result = signDigest(*c, joint, server + 32, sig);
    joint.clear();
    return result;
}

int SM2_KeyComponent1Dec(const EccPrivateKeyBlob *d1, const EccCipherBlob *cipher, EccPublicKeyBlob *t1)
{
    if (!d1 || !cipher || !t1)
        return -1;
    std::shared_ptr<const EcCurve> c = curve();
    const MontField &fn = c->order();
    const BigNum x1 = fieldValue(cipher->XCoordinate);
    const BigNum y1 = fieldValue(cipher->YCoordinate);
    if (!c->onCurve(x1, y1))
        return SM2_ERR_NOT_ON_CURVE;
    const BigNum d1v = fn.reduce(fieldValue(d1->PrivateKey));
    if (d1v.isZero())
        return -1;
    const BigNum d1inv = fn.invPlain(d1v);
    BigNum tx, ty;
    if (!c->toAffine(c->mul(d1inv, c->fromAffine(x1, y1)), tx, ty))
        return -1;
    // Same masking as in SM2_GenKeyComponent1, now carrying d1^-1: X - Y mod n gives it back to
    // SM2_KeyComponent2Dec.
    setPublic(t1, fn.fromMont(fn.add(fn.toMont(fn.reduce(ty)), fn.toMont(d1inv))), ty);
    return 0;
}

int SM2_KeyComponent2Dec(const EccPrivateKeyBlob *d2, const EccPublicKeyBlob *t1, EccPublicKeyBlob *t2)
{
    if (!d2 || !t1 || !t2)
        return -1;
    std::shared_ptr<const EcCurve> c = curve();
    const MontField &fn = c->order();
    const BigNum u = recordDifference(*c, t1->XCoordinate, t1->YCoordinate);
    const BigNum d2v = fn.reduce(fieldValue(d2->PrivateKey));
    if (u.isZero() || d2v.isZero())
        return -1;
    const BigNum d2inv = fn.invPlain(d2v);
    // The record's pair taken as a point: X is a masked value, so this is no curve point and
    // the arithmetic is the plain group law formulas the peer uses.
    BigNum wx, wy;
    if (!c->toAffine(c->mul(d2inv, c->fromAffine(fieldValue(t1->XCoordinate), fieldValue(t1->YCoordinate))), wx, wy))
        return -1;
    // Carries u·d2^-1 = (d1·d2)^-1 on to SM2_KeyComponent3Dec. wy is added to X and also sent as
    // Y, so it cancels in the subtraction and its value does not affect the result.
    const BigNum masked = fn.fromMont(fn.add(fn.mul(fn.toMont(u), fn.toMont(d2inv)), fn.toMont(fn.reduce(wy))));
    setPublic(t2, masked, wy);
    return 0;
}

int SM2_KeyComponent3Dec(const EccCipherBlob *cipher, const EccPublicKeyBlob *t2, unsigned char *msg, int *msgLen)
{
    if (!cipher || !t2 || !msg || !msgLen)
        return -1;
    if (cipher->CipherLen > SM2_MAX_CIPHER_LEN)
        return SM2_ERR_LENGTH;
    std::shared_ptr<const EcCurve> c = curve();
    const MontField &fn = c->order();
    const BigNum v = recordDifference(*c, t2->XCoordinate, t2->YCoordinate);
    if (v.isZero())
        return SM2_ERR_DECRYPT;
    // v is (d1·d2)^-1, so v - 1 is the joint key. With n = 13, d1 = 2 and d2 = 3, the inverses are
    // 7 and 9, 63 is 11 mod 13, and 11 - 1 = 10, as in SM2_GenKeyComponent2.
    BigNum d = fn.fromMont(fn.sub(fn.toMont(v), fn.one()));
    if (d.isZero())
        return SM2_ERR_DECRYPT;
    const BigNum x1 = fieldValue(cipher->XCoordinate);
    const BigNum y1 = fieldValue(cipher->YCoordinate);
    if (!c->onCurve(x1, y1))
        return SM2_ERR_NOT_ON_CURVE;
    // From here on this is SM2_Decrypt with the joint key; the hash check also catches a t2 made
    // with components that do not fit the cipher's public key.
    const int result = openWithPoint(*c, c->mul(d, c->fromAffine(x1, y1)), cipher, msg, msgLen);
    d.clear();
    return result;
}

} // extern "C"

bool Tarvex::Halvik::sm2PublicKeyOnCurve(const EccPublicKeyBlob &key)
{
    static const unsigned char zeros[32] = {};
    // publicPoint looks at the low halves alone, so a record with data in the upper halves would
    // otherwise pass as the key in its low halves.
    if (memcmp(key.XCoordinate, zeros, 32) != 0 || memcmp(key.YCoordinate, zeros, 32) != 0)
        return false;
    EcPoint point;
    return publicPoint(*curve(), &key, point);
}

extern "C" {

// Runs one fresh key pair through signing, encryption and the three encodings, stopping at the
// first failure. It installs the recommended curve for the whole process, so a curve set by
// SM2_Init_ECCParameter_ex has to be set again afterwards.
int SM2_Test(void)
{
    if (SM2_Init_ECCParameter() != 0) {
        OSTREL_KMS_LOG("SM2_Init_ECCParameter Error\n");
        return -1;
    }
    EccPublicKeyBlob pub, pub2;
    EccPrivateKeyBlob priv;
    int ret = SM2_GenerateKeyPair(&pub, &priv);
    if (ret != 0) {
        OSTREL_KMS_LOG("SM2_GenerateKeyPair Error\n");
        return ret;
    }
    // The longest encoding here is the cipher: two integers of 35 bytes, 34 for the hash, 3 + 136
    // for the data and a 3-byte header make at most 246.
    unsigned char der[256];
    int derLen = 0;
    EncodePublicKey(&pub, der, &derLen);
    // Whole records can be compared because setPublic and DecodePublicKey both zero the record
    // before filling it.
    if (DecodePublicKey(&pub2, der, derLen) != 0 || memcmp(&pub, &pub2, sizeof pub) != 0) {
        OSTREL_KMS_LOG("encode decode public error\n");
        return SM2_ERR_ENCODING;
    }
    unsigned char plain[136] = {};
    EccSignatureBlob sig, sig2;
    if ((ret = SM2_Sign(0, &priv, plain, sizeof plain, &sig)) != 0) {
        OSTREL_KMS_LOG("SM2_Sign Error\n");
        return ret;
    }
    EncodeECCSignature(&sig, der, &derLen);
    if (DecodeECCSignature(&sig2, der, derLen) != 0 || memcmp(&sig, &sig2, sizeof sig) != 0) {
        OSTREL_KMS_LOG("encode decode signature error\n");
        return SM2_ERR_ENCODING;
    }
    if ((ret = SM2_Verify(0, &pub, plain, sizeof plain, &sig)) != 0) {
        OSTREL_KMS_LOG("SM2_Verify Error\n");
        return ret;
    }
    EccCipherBlob cipher, cipher2;
    if ((ret = SM2_Encrypt(&pub, plain, sizeof plain, &cipher)) != 0) {
        OSTREL_KMS_LOG("SM2_Encrytp Error\n");
        return ret;
    }
    EncodeECCCipher(&cipher, der, &derLen);
    if (DecodeECCCipher(&cipher2, der, derLen) != 0 || memcmp(&cipher, &cipher2, sizeof cipher) != 0) {
        OSTREL_KMS_LOG("encode decode cipher error\n");
        return SM2_ERR_ENCODING;
    }
    unsigned char back[136];
    int backLen = 0;
    if ((ret = SM2_Decrypt(&priv, &cipher, back, &backLen)) != 0) {
        OSTREL_KMS_LOG("SM2_Decrypt Error\n");
        return ret;
    }
    memset(&priv, 0, sizeof priv);
    if (backLen != 136 || memcmp(back, plain, 136) != 0) {
        OSTREL_KMS_LOG("SM2_Decrypt Data Error\n");
        return 1;
    }
    OSTREL_KMS_LOG("test sm2 loop = %d\n", 1);
    return 0;
}

} // extern "C"
