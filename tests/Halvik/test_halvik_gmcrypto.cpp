// SM3, SM4 and SM2 of the key-management client against published vectors and OpenSSL 3.

#include "HalvikTestKeys.h"
#include "OpenSslSm2.h"
#include "OpenSslSm4.h"

#include "GMCrypto/RandomSource.h"
#include "GMCrypto/Sm2.h"
#include "GMCrypto/Sm3.h"
#include "GMCrypto/Sm4.h"
#include "GMCrypto/Sm4ScheduleCache.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>

using namespace Tarvex::Halvik;

namespace {

// Enters the signed digest on both sides. The library and OpenSSL must be given the same id, or
// they compute different values of e and reject each other's signatures.
const std::string kUserId = "1234567812345678";

// Draws from OpenSSL and not from the library under test, so replacing the library's random source
// does not affect the test data. The call is skipped for 0 bytes, where the vector may have no
// storage to point to.
Bytes randomBytes(size_t n)
{
    Bytes out(n);
    if (n)
        RAND_bytes(out.data(), static_cast<int>(n));
    return out;
}

// The published SM2 sample values are written in upper case, while toHex gives lower case.
std::string upperHex(const Bytes &b)
{
    std::string hex = toHex(b);
    for (char &c : hex)
        c = static_cast<char>(toupper(c));
    return hex;
}

// The buffer is fixed at 32 bytes, so the name passed in must be that of a digest no longer than
// that, such as SM3. A fetched digest belongs to the caller and is freed after use.
Bytes evpDigest(const char *name, const Bytes &data)
{
    EVP_MD *md = EVP_MD_fetch(nullptr, name, nullptr);
    Bytes out(32);
    EVP_Digest(data.data(), data.size(), out.data(), nullptr, md, nullptr);
    EVP_MD_free(md);
    return out;
}

Bytes evpHmacSm3(const Bytes &key, const Bytes &data)
{
    EVP_MAC *mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX *ctx = EVP_MAC_CTX_new(mac);
    OSSL_PARAM params[]
        = { OSSL_PARAM_construct_utf8_string("digest", const_cast<char *>("SM3"), 0), OSSL_PARAM_construct_end() };
    Bytes out(32);
    size_t len = 0;
    EVP_MAC_init(ctx, key.data(), key.size(), params);
    EVP_MAC_update(ctx, data.data(), data.size());
    EVP_MAC_final(ctx, out.data(), &len, out.size());
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    return out;
}

Bytes ownSm3(const Bytes &data)
{
    Bytes out(32);
    sm3(data.data(), static_cast<int>(data.size()), out.data());
    return out;
}

// The key, coordinate and signature fields are 64 bytes wide and hold a 256-bit number
// right-aligned in big-endian order. f[32] is therefore its top byte and f[63] its lowest, which
// the tests below use when they alter a value.
Bytes field(const unsigned char f[64]) { return Bytes(f + 32, f + 64); }

// The front half has to be zeroed, since later tests compare whole records with memcmp. The copy
// reads 32 bytes whatever the size of v, so v must have at least that many.
void setField(unsigned char f[64], const Bytes &v)
{
    memset(f, 0, 64);
    memcpy(f + 32, v.data(), 32);
}

EccPublicKeyBlob publicBlob(const Bytes &x, const Bytes &y)
{
    EccPublicKeyBlob pub {};
    pub.BitLen = 256;
    setField(pub.XCoordinate, x);
    setField(pub.YCoordinate, y);
    return pub;
}

// e = SM3(Z(user id, key) ‖ message), as OpenSSL signs it.
Bytes identityDigest(const EccPublicKeyBlob &pub, const Bytes &message)
{
    Bytes e(32);
    // This function returns a value, so it cannot use the ASSERT macros, which need a void
    // function. A failure is recorded and the calling test goes on.
    EXPECT_EQ(0,
        SM2_Sm3Hash(message.data(), static_cast<int>(message.size()),
            reinterpret_cast<const unsigned char *>(kUserId.data()), static_cast<int>(kUserId.size()), &pub, e.data()));
    return e;
}

// Replays fixed bytes as the random source.
Bytes g_replay;
// Keeps no position: each call starts again at the first stored byte, so repeated requests receive
// the same bytes. A request for more than is stored fails with -1 and leaves the buffer alone.
int replaySource(unsigned char *buf, int len)
{
    if (static_cast<size_t>(len) > g_replay.size())
        return -1;
    memcpy(buf, g_replay.data(), static_cast<size_t>(len));
    return 0;
}

class Sm2Test : public ::testing::Test
{
protected:
    // The curve parameters are state shared by the SM2 functions, and one test below replaces
    // them. Loading them before each test keeps the tests independent of the order they run in.
    void SetUp() override { ASSERT_EQ(0, SM2_Init_ECCParameter()); }
};

} // namespace

TEST(Sm3Test, PublishedVectors)
{
    EXPECT_EQ(toHex(ownSm3(toBytes("abc"))), "66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0");
    // 16 times four characters make 64 bytes, exactly one block, so the padding has to go into a
    // block of its own.
    std::string sixtyFour;
    for (int i = 0; i < 16; ++i)
        sixtyFour += "abcd";
    EXPECT_EQ(toHex(ownSm3(toBytes(sixtyFour))), "debe9ff92275b8a138604889c18e5a4d6fdb70e5387e5765293dcba39c0c5732");
}

TEST(Sm3Test, DigestAndHmacMatchOpenSslAroundBlockEdges)
{
    // 55 bytes are the most that fit into one block along with the marker byte and the 8-byte
    // length; 56 need a second block. 119 and 120 are the same edge one block later, and 63 to 65
    // and 127 to 129 surround the full blocks.
    for (size_t len : { 0, 1, 54, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000 }) {
        const Bytes data = randomBytes(len);
        EXPECT_EQ(ownSm3(data), evpDigest("SM3", data)) << len;
        // Fed in uneven pieces.
        sm3_context ctx;
        sm3_starts(&ctx);
        for (size_t done = 0; done < len;) {
            // The piece size depends on the position: 1, 2, 4, 8, 16, then 9 bytes from position
            // 31, since 31 % 23 is 8. Pieces thus start at varying places within a block, and the
            // minimum stops the last one at the end of the data.
            const size_t piece = std::min<size_t>(len - done, 1 + done % 23);
            sm3_update(&ctx, data.data() + done, static_cast<int>(piece));
            done += piece;
        }
        Bytes pieces(32);
        sm3_finish(&ctx, pieces.data());
        EXPECT_EQ(pieces, ownSm3(data)) << len;
        // 64 bytes is the longest key used as it is and 65 the shortest that is hashed first.
        for (size_t keyLen : { 1, 16, 64, 65, 100 }) {
            const Bytes key = randomBytes(keyLen);
            Bytes mac(32);
            sm3_hmac(key.data(), static_cast<int>(key.size()), data.data(), static_cast<int>(len), mac.data());
            EXPECT_EQ(mac, evpHmacSm3(key, data)) << len << " key " << keyLen;
        }
    }
    // A key over 64 bytes counts as its digest.
    const Bytes longKey = randomBytes(65);
    const Bytes hashedKey = ownSm3(longKey);
    Bytes a(32), b(32);
    sm3_hmac(longKey.data(), 65, longKey.data(), 10, a.data());
    sm3_hmac(hashedKey.data(), 32, longKey.data(), 10, b.data());
    EXPECT_EQ(a, b);
}

TEST(Sm3Test, KdfJoinsCounterDigests)
{
    const Bytes z = toBytes("shared secret z");
    // One byte more than an SM3 digest, so a second counter round is needed and is cut to a single
    // byte.
    Bytes out(33);
    ASSERT_EQ(0, sm3kdf(out.data(), 33, z.data(), static_cast<int>(z.size())));
    Bytes first = z, second = z;
    // The counter follows the secret as four bytes, highest first, and starts at 1, not 0.
    first.insert(first.end(), { 0, 0, 0, 1 });
    second.insert(second.end(), { 0, 0, 0, 2 });
    Bytes expected = evpDigest("SM3", first);
    expected.push_back(evpDigest("SM3", second)[0]);
    EXPECT_EQ(out, expected);
}

TEST(Sm4Test, PublishedVectorOnceAndAMillionTimes)
{
    const Bytes key = fromHex("0123456789abcdeffedcba9876543210");
    Sm4Context ctx;
    sm4SetEncryptKey(&ctx, key.data());
    // The published example encrypts the key bytes under themselves, so one constant serves as
    // both inputs. The block is then encrypted and decrypted in place.
    Bytes block = key;
    sm4EncryptBlock(&ctx, block.data(), block.data());
    EXPECT_EQ(toHex(block), "681edf34d206965e86b3e94f536e4246");
    Sm4Context dec;
    // Decryption runs the same block function and differs in the key schedule alone, since SM4
    // decrypts by applying its round keys in reverse order.
    sm4SetDecryptKey(&dec, key.data());
    sm4EncryptBlock(&dec, block.data(), block.data());
    EXPECT_EQ(block, key);
    // The decryption above has put the block back to the plain text, so this loop makes exactly a
    // million encryptions of it. Without that step the count would be one too high and the
    // published value would not match.
    for (int i = 0; i < 1000000; ++i)
        sm4EncryptBlock(&ctx, block.data(), block.data());
    EXPECT_EQ(toHex(block), "595298c7c6fd271f0402f804c33d3f66");
}

TEST(Sm4Test, ModesMatchOpenSsl)
{
    // ECB and CBC add no padding here, so the lengths are whole multiples of 16 bytes. OFB in the
    // second loop works as a stream and also takes lengths such as 1 and 17.
    for (size_t len : { 16, 32, 208, 1024 }) {
        const Bytes key = randomBytes(16), iv = randomBytes(16), plain = randomBytes(len);
        Sm4Context enc, dec;
        sm4SetEncryptKey(&enc, key.data());
        sm4SetDecryptKey(&dec, key.data());
        Bytes out(len), back(len);
        // The second argument is 1 to encrypt and 0 to decrypt, and the context has to be prepared
        // for the same direction.
        sm4CryptEcb(&enc, 1, len, plain.data(), out.data());
        EXPECT_EQ(out, openSslSm4("SM4-ECB", true, key, {}, plain));
        sm4CryptEcb(&dec, 0, len, out.data(), back.data());
        EXPECT_EQ(back, plain);
        sm4CryptCbc(&enc, 1, len, iv.data(), plain.data(), out.data());
        EXPECT_EQ(out, openSslSm4("SM4-CBC", true, key, iv, plain));
        // Goes back through the variant that builds its key schedule from the raw key, so both CBC
        // entry points are covered by one round trip.
        sm4CbcWithKey(0, len, key.data(), iv.data(), out.data(), back.data());
        EXPECT_EQ(back, plain);
    }
    for (size_t len : { 1, 15, 17, 100, 1024 }) {
        const Bytes key = randomBytes(16), iv = randomBytes(16), plain = randomBytes(len);
        Bytes out = plain;
        sm4OfbWithKey(key.data(), len, iv.data(), out.data(), out.data()); // in place
        EXPECT_EQ(out, openSslSm4("SM4-OFB", true, key, iv, plain)) << len;
    }
}

TEST(Sm4Test, KeystreamCacheServesRepeatsAndKeepsIvsApart)
{
    Sm4ScheduleCache &cache = Sm4ScheduleCache::instance();
    // The block counts expected below hold only if the cache has not met this key before. The
    // cache is a shared instance, and a random key makes an earlier entry for it practically
    // impossible.
    const Bytes key = randomBytes(16), iv1 = randomBytes(16), iv2 = randomBytes(16);
    const Bytes plain = randomBytes(1025 * 16); // one block more than a slot keeps
    Sm4Context ctx;
    sm4SetEncryptKeyCached(&ctx, key.data());
    Bytes first(plain.size()), second(plain.size());
    sm4OfbCached(&ctx, plain.size(), iv1.data(), plain.data(), first.data());
    EXPECT_EQ(first, openSslSm4("SM4-OFB", true, key, iv1, plain));
    EXPECT_EQ(cache.lastComputedBlocks(), 1025u);
    // Same key, IV and length as before: the first 1024 blocks come from the slot and the last one
    // is computed again, hence the count of 1.
    sm4OfbCached(&ctx, plain.size(), iv1.data(), plain.data(), second.data());
    EXPECT_EQ(second, first);
    EXPECT_EQ(cache.lastComputedBlocks(), 1u) << "all but the block past the slot come from the cache";
    // Another IV under the same key is computed, not taken from the first IV's blocks.
    Bytes other(64), back(64);
    // 64 bytes are four blocks. A count of 4 shows that the keystream kept for iv1 was not used
    // for iv2, which would have given wrong output.
    sm4OfbCached(&ctx, 64, iv2.data(), plain.data(), other.data());
    EXPECT_EQ(cache.lastComputedBlocks(), 4u);
    EXPECT_EQ(other, openSslSm4("SM4-OFB", true, key, iv2, Bytes(plain.begin(), plain.begin() + 64)));
    sm4OfbCached(&ctx, 64, iv2.data(), other.data(), back.data());
    EXPECT_EQ(back, Bytes(plain.begin(), plain.begin() + 64));

    // Keys beyond the 16 slots still work, they are only not cached.
    for (int i = 0; i < 18; ++i) {
        const Bytes k = randomBytes(16);
        Sm4Context c;
        sm4SetEncryptKeyCached(&c, k.data());
        Bytes out(32);
        sm4OfbCached(&c, 32, iv1.data(), plain.data(), out.data());
        EXPECT_EQ(out, openSslSm4("SM4-OFB", true, k, iv1, Bytes(plain.begin(), plain.begin() + 32)));
    }
}

TEST_F(Sm2Test, SignaturesCrossCheckWithOpenSsl)
{
    for (int round = 0; round < 8; ++round) {
        EccPublicKeyBlob pub;
        EccPrivateKeyBlob priv;
        ASSERT_EQ(0, SM2_GenerateKeyPair(&pub, &priv));
        OpenSslSm2 theirs(field(priv.PrivateKey), field(pub.XCoordinate), field(pub.YCoordinate));
        ASSERT_TRUE(theirs.valid()) << "OpenSSL accepts the key pair: the public point is d*G";
        // The lengths run from 1 byte in the first round to 260 in the last, in steps of 37.
        const Bytes message = randomBytes(1 + static_cast<size_t>(round) * 37);
        const Bytes e = identityDigest(pub, message);
        // Ours, checked by OpenSSL.
        EccSignatureBlob sig;
        // In mode 1 the input is the finished digest e, already bound to the user id and public
        // key. OpenSSL takes the message and the id and forms the same digest itself, so the two
        // can check each other.
        ASSERT_EQ(0, SM2_Sign(1, &priv, e.data(), 32, &sig));
        EXPECT_TRUE(theirs.verify(message, kUserId, field(sig.r), field(sig.s)));
        EXPECT_EQ(0, SM2_Verify(1, &pub, e.data(), 32, &sig));
        // Theirs, checked by ours.
        Bytes r, s;
        ASSERT_TRUE(theirs.sign(message, kUserId, r, s));
        EccSignatureBlob their {};
        setField(their.r, r);
        setField(their.s, s);
        EXPECT_EQ(0, SM2_Verify(1, &pub, e.data(), 32, &their));
        // Flips the lowest bit of s. The record stays well formed, so the result must be the
        // verification error and not one about the encoding.
        their.s[63] ^= 1;
        EXPECT_EQ(SM2_ERR_VERIFY, SM2_Verify(1, &pub, e.data(), 32, &their));
    }
}

TEST_F(Sm2Test, CiphertextsCrossCheckWithOpenSsl)
{
    // Here OpenSSL makes the key pair and the library imports it, the reverse of the signature
    // test.
    OpenSslSm2 theirs;
    ASSERT_TRUE(theirs.valid());
    const EccPublicKeyBlob pub = publicBlob(theirs.publicX(), theirs.publicY());
    EccPrivateKeyBlob priv {};
    priv.BitLen = 256;
    setField(priv.PrivateKey, theirs.privateKey());
    // 136 bytes is the longest plain text a cipher record takes; 137 is refused in the test of the
    // encodings.
    for (size_t len : { 1, 16, 67, 136 }) {
        const Bytes plain = randomBytes(len);
        EccCipherBlob cipher;
        ASSERT_EQ(0, SM2_Encrypt(&pub, plain.data(), static_cast<int>(len), &cipher));
        // The encoder is given no buffer size, so the caller must leave enough room. The longest
        // case needs 246 bytes: 3 for the outer header, up to 35 for each coordinate, 34 for the
        // hash and 139 for 136 bytes of cipher text.
        Bytes der(300);
        int derLen = 0;
        ASSERT_EQ(0, EncodeECCCipher(&cipher, der.data(), &derLen));
        der.resize(static_cast<size_t>(derLen));
        EXPECT_EQ(theirs.decrypt(der), plain) << len;

        const Bytes theirDer = theirs.encrypt(plain);
        ASSERT_FALSE(theirDer.empty());
        EccCipherBlob decoded;
        ASSERT_EQ(0, DecodeECCCipher(&decoded, theirDer.data(), static_cast<int>(theirDer.size())));
        Bytes back(136);
        int backLen = 0;
        ASSERT_EQ(0, SM2_Decrypt(&priv, &decoded, back.data(), &backLen));
        back.resize(static_cast<size_t>(backLen));
        EXPECT_EQ(back, plain);
        // One changed bit in the hash makes decryption fail with its own error code, although the
        // point and the cipher text are intact.
        decoded.HASH[0] ^= 1;
        EXPECT_EQ(SM2_ERR_DECRYPT, SM2_Decrypt(&priv, &decoded, back.data(), &backLen));
    }
    EXPECT_EQ(0, SM2_Test());
}

TEST_F(Sm2Test, PublishedSampleSignatureOnTheTestCurve)
{
    const Bytes p = fromHex("8542D69E4C044F18E8B92435BF6FF7DE457283915C45517D722EDB8B08F1DFC3");
    const Bytes a = fromHex("787968B4FA32C3FD2417842E73BBFEFF2F3C848B6831D7E0EC65228B3937E498");
    const Bytes b = fromHex("63E4C6D3B23B0C849CF84241484BFE48F61D59A5B16BA06E6E12D1DA27C5249A");
    const Bytes gx = fromHex("421DEBD61B62EAB6746434EBC3CC315E32220B3BADD50BDC4C4E6C147FEDD43D");
    const Bytes gy = fromHex("0680512BCBB42C07D47349D2153B70C4E5D7FDFCBFA36EA1A85841B9E46E09A2");
    const Bytes n = fromHex("8542D69E4C044F18E8B92435BF6FF7DD297720630485628D5AE74EE7C32E79B7");
    // Replaces the curve for the SM2 functions as a whole, not just for this test, so the
    // recommended one has to be loaded again before the end.
    ASSERT_EQ(0, SM2_Init_ECCParameter_ex(p.data(), a.data(), b.data(), gx.data(), gy.data(), n.data()));
    EccPrivateKeyBlob priv {};
    priv.BitLen = 256;
    setField(priv.PrivateKey, fromHex("12845FCA465881A97C882BD70E1E7BB2D75452F038EDD436D82559D3F48F3F84"));
    const EccPublicKeyBlob pub = publicBlob(fromHex("0AE4C7798AA0F119471BEE11825BE46202BB79E2A5844495E97C04FF4DF2548A"),
        fromHex("7C0240F88F1CD4E16352A73C17B7F16F07353E53A176D684A9FE0C6BB798E857"));
    const std::string id = "ALICE123@YAHOO.COM";
    const Bytes message = toBytes("message digest");
    Bytes e(32);
    ASSERT_EQ(0,
        SM2_Sm3Hash(message.data(), static_cast<int>(message.size()),
            reinterpret_cast<const unsigned char *>(id.data()), static_cast<int>(id.size()), &pub, e.data()));
    // Checking the digest first separates a mistake in the identity hash from one in the signature
    // arithmetic that follows.
    EXPECT_EQ(upperHex(e), "B524F552CD82B8B028476E005C377FB19A87E6FC682D48BB5D42E3D9B9EFFE76");
    // An SM2 signature depends on a random number drawn for it. Replaying the published one makes
    // r and s come out as the published values.
    g_replay = fromHex("6CB28D99385C175C94F94E934817663FC176D925DD72B727260DBAAE1FB2F96F");
    setRandomSource(replaySource);
    EccSignatureBlob sig;
    // The result is kept and checked only after the random source is reset. An ASSERT at this
    // point would leave the test at once on failure, and later tests would go on drawing the
    // replayed bytes.
    const int signResult = SM2_Sign(1, &priv, e.data(), 32, &sig);
    setRandomSource(nullptr);
    ASSERT_EQ(0, signResult);
    EXPECT_EQ(upperHex(field(sig.r)), "40F1EC59F793D9F49E09DCEF49130D4194F79FB1EED2CAA55BACDB49C4E755D1");
    EXPECT_EQ(upperHex(field(sig.s)), "6FC6DAC32C5D5CF10C77DFB20F7C2EB667A457872FB09EC56327A67EC7DEEBE7");
    EXPECT_EQ(0, SM2_Verify(1, &pub, e.data(), 32, &sig));
    // Back to the recommended curve for the other tests.
    ASSERT_EQ(0, SM2_Init_ECCParameter());
    // A new pair that OpenSSL accepts on its own SM2 curve shows that the sample curve is no
    // longer in use.
    EccPublicKeyBlob fresh;
    EccPrivateKeyBlob freshPriv;
    ASSERT_EQ(0, SM2_GenerateKeyPair(&fresh, &freshPriv));
    EXPECT_TRUE(OpenSslSm2(field(freshPriv.PrivateKey), field(fresh.XCoordinate), field(fresh.YCoordinate)).valid());
}

TEST_F(Sm2Test, EncodingsAndTheirErrors)
{
    EccPublicKeyBlob pub, decodedPub;
    EccPrivateKeyBlob priv;
    ASSERT_EQ(0, SM2_GenerateKeyPair(&pub, &priv));
    Bytes der(256);
    int len = 0;
    ASSERT_EQ(0, EncodePublicKey(&pub, der.data(), &len));
    // The two coordinates take 64 of the 68 bytes; the other four frame them. The length is fixed,
    // so 67 is refused below as a wrong length.
    ASSERT_EQ(len, 68);
    EXPECT_EQ(0, DecodePublicKey(&decodedPub, der.data(), 68));
    // The comparison covers the whole record, so the decoder has to restore the bit length and the
    // zero front halves too.
    EXPECT_EQ(0, memcmp(&pub, &decodedPub, sizeof pub));
    EXPECT_EQ(SM2_ERR_LENGTH, DecodePublicKey(&decodedPub, der.data(), 67));
    der[0] = 0x04;
    EXPECT_EQ(SM2_ERR_ENCODING, DecodePublicKey(&decodedPub, der.data(), 68));

    // A top bit set in r or s gains a zero byte in front, and both forms decode back.
    for (unsigned char top : { 0x80, 0x01 }) {
        EccSignatureBlob sig {}, back;
        setField(sig.r, randomBytes(32));
        setField(sig.s, randomBytes(32));
        // The top bytes are fixed and not left random: a leading zero byte would shorten the DER
        // integer and change the lengths expected below. With 0x7f, s takes 32 bytes in both
        // rounds.
        sig.r[32] = top;
        sig.s[32] = 0x7f;
        ASSERT_EQ(0, EncodeECCSignature(&sig, der.data(), &len));
        // der[3] is the length of r, after the sequence tag, the sequence length and the integer
        // tag. With the extra zero byte the total is 2 + (2 + 33) + (2 + 32) = 71 bytes, otherwise
        // 70.
        EXPECT_EQ(der[3], top == 0x80 ? 0x21 : 0x20);
        EXPECT_EQ(len, top == 0x80 ? 71 : 70);
        ASSERT_EQ(0, DecodeECCSignature(&back, der.data(), len));
        EXPECT_EQ(0, memcmp(&sig, &back, sizeof sig));
        EXPECT_EQ(SM2_ERR_LENGTH, DecodeECCSignature(&back, der.data(), len - 1));
        // 0x30 is the DER tag of a sequence, so any other first byte must be refused. The next
        // round encodes into the buffer again and thereby restores it.
        der[0] = 0x31;
        EXPECT_EQ(SM2_ERR_ENCODING, DecodeECCSignature(&back, der.data(), len));
    }

    const Bytes plain = randomBytes(16);
    EccCipherBlob cipher, decoded;
    ASSERT_EQ(0, SM2_Encrypt(&pub, plain.data(), 16, &cipher));
    ASSERT_EQ(0, EncodeECCCipher(&cipher, der.data(), &len));
    ASSERT_EQ(0, DecodeECCCipher(&decoded, der.data(), len));
    Bytes back(136);
    int backLen = 0;
    ASSERT_EQ(0, SM2_Decrypt(&priv, &decoded, back.data(), &backLen));
    EXPECT_EQ(Bytes(back.begin(), back.begin() + backLen), plain);
    // The three lengths end the input inside the outer header, inside the first integer and one
    // byte before the end. The bytes past the cut are still in the buffer, so the decoder has to
    // go by the length it is given.
    for (int cut : { 1, 10, len - 1 })
        EXPECT_NE(0, DecodeECCCipher(&decoded, der.data(), cut)) << cut;
    // Over-long plain texts and C2 fields are refused instead of overrunning the record.
    const Bytes big = randomBytes(137);
    EXPECT_EQ(SM2_ERR_LENGTH, SM2_Encrypt(&pub, big.data(), 137, &cipher));
    // A record built by hand: a sequence with a one-byte long-form length, two integers of value
    // 1, then a 32-byte and a 137-byte octet string.
    Bytes longDer { 0x30, 0x81, 0xB4, 0x02, 0x01, 0x01, 0x02, 0x01, 0x01, 0x04, 0x20 };
    longDer.resize(longDer.size() + 32);
    longDer.insert(longDer.end(), { 0x04, 0x81, 137 });
    longDer.resize(longDer.size() + 137);
    // The outer length excludes its own three header bytes: 183 - 3 = 180, or 0xB4. With the
    // framing consistent, the refusal has to come from the 137-byte field, one more than a record
    // holds.
    longDer[2] = static_cast<unsigned char>(longDer.size() - 3);
    EXPECT_EQ(SM2_ERR_LENGTH, DecodeECCCipher(&decoded, longDer.data(), static_cast<int>(longDer.size())));

    // A point off the curve.
    EccPublicKeyBlob off = pub;
    off.YCoordinate[63] ^= 1;
    EXPECT_EQ(SM2_ERR_NOT_ON_CURVE, SM2_Encrypt(&off, plain.data(), 16, &cipher));
    // Puts the bad point into the received cipher text. The hash does not belong to this point
    // either, so the error code shows that the curve check comes before the hash comparison.
    memcpy(decoded.YCoordinate, off.YCoordinate, 64);
    memcpy(decoded.XCoordinate, off.XCoordinate, 64);
    EXPECT_EQ(SM2_ERR_NOT_ON_CURVE, SM2_Decrypt(&priv, &decoded, back.data(), &backLen));

    const Bytes e = randomBytes(32);
    EccSignatureBlob sig;
    // Mode 1 takes a digest of exactly 32 bytes, so 31 is refused; modes other than 0 and 1 are
    // refused with a separate code.
    EXPECT_EQ(SM2_ERR_DIGEST_LEN, SM2_Verify(1, &pub, e.data(), 31, &sig));
    EXPECT_EQ(SM2_ERR_MODE, SM2_Sign(2, &priv, e.data(), 32, &sig));
    // Mode 0 signs plain SM3 of the input.
    ASSERT_EQ(0, SM2_Sign(0, &priv, plain.data(), 16, &sig));
    const Bytes digest = ownSm3(plain);
    // Verifying in mode 1 with a digest computed separately shows that mode 0 adds neither the
    // user id nor the public key.
    EXPECT_EQ(0, SM2_Verify(1, &pub, digest.data(), 32, &sig));
}

TEST_F(Sm2Test, TwoPartySignatureAndDecryption)
{
    EccPrivateKeyBlob d1, d2;
    EccPublicKeyBlob p1, joint;
    // The private key is split between two parties. The first keeps d1 and passes on p1; the
    // second combines p1 with its own d2 into the joint public key. Neither private part is an
    // input to the other party's steps.
    ASSERT_EQ(0, SM2_GenKeyComponent1(&d1, &p1));
    ASSERT_EQ(0, SM2_GenKeyComponent2(&p1, &d2, &joint));
    const Bytes message = toBytes("device-0001");
    // The digest must be formed with the joint key, since that is the key both verifiers use
    // below.
    const Bytes e = identityDigest(joint, message);
    unsigned char e1[32], k1[32], record[128], server[96];
    // Signing takes three steps in a fixed order. The first party keeps k1 and sends e1 and
    // record; the second answers with server, using d2; the first completes the signature from d1,
    // k1 and that answer. k1 must be kept between the first and third steps.
    ASSERT_EQ(0, SM2_KeyComponent1Sign(1, e.data(), 32, nullptr, 0, nullptr, e1, k1, record));
    ASSERT_EQ(0, SM2_KeyComponent2Sign(&d2, e1, record, server));
    EccSignatureBlob sig;
    ASSERT_EQ(0, SM2_KeyComponent3Sign(&d1, k1, server, &sig));
    EXPECT_EQ(0, SM2_Verify(1, &joint, e.data(), 32, &sig));
    OpenSslSm2 theirs(field(joint.XCoordinate), field(joint.YCoordinate));
    // To OpenSSL this is an ordinary SM2 signature: it sees the joint public key and nothing of
    // the split.
    EXPECT_TRUE(theirs.verify(message, kUserId, field(sig.r), field(sig.s)));

    // With a single bit of the record changed, the second party must refuse to answer. The 0xAA
    // filling shows that nothing was put at the start of the output.
    record[127] ^= 1;
    unsigned char untouched[96];
    memset(untouched, 0xAA, sizeof untouched);
    EXPECT_EQ(-1, SM2_KeyComponent2Sign(&d2, e1, record, untouched));
    EXPECT_EQ(0xAA, untouched[0]);

    const Bytes plain = randomBytes(40);
    EccCipherBlob cipher;
    ASSERT_EQ(0, SM2_Encrypt(&joint, plain.data(), 40, &cipher));
    EccPublicKeyBlob t1, t2;
    // Decryption passes a point along: the first party applies d1 to the cipher record, the second
    // applies d2 to the result, and the last step recovers the plain text from t2 and the record
    // without a private key.
    ASSERT_EQ(0, SM2_KeyComponent1Dec(&d1, &cipher, &t1));
    ASSERT_EQ(0, SM2_KeyComponent2Dec(&d2, &t1, &t2));
    Bytes back(136);
    int backLen = 0;
    ASSERT_EQ(0, SM2_KeyComponent3Dec(&cipher, &t2, back.data(), &backLen));
    EXPECT_EQ(Bytes(back.begin(), back.begin() + backLen), plain);
}
