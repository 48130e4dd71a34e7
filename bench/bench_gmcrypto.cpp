// The key-management client's own SM3, SM4 and SM2 next to OpenSSL 3's on the same data, in
// alternating rounds on the thread's processor time, the process kept to one processor. Digests
// and block-cipher modes must stay within 1.5 times OpenSSL's time; SM2 signing and verification
// are reported against a limit of 2.

#include "BenchRatio.h"
#include "BenchRounds.h"
#include "ProcessCpu.h"

#include "GMCrypto/Sm2.h"
#include "GMCrypto/Sm3.h"
#include "GMCrypto/Sm4.h"

#include <benchmark/benchmark.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace Tarvex::Halvik;

namespace {

constexpr double kSymmetricLimit = 1.5;
constexpr double kSm2Limit = 2.0;

using Bytes = std::vector<unsigned char>;

Bytes randomBytes(size_t n)
{
    Bytes out(n);
    RAND_bytes(out.data(), static_cast<int>(n));
    return out;
}

const Bytes &key()
{
    static const Bytes k = randomBytes(16);
    return k;
}
const Bytes &iv()
{
    static const Bytes v = randomBytes(16);
    return v;
}

// Own and OpenSSL's, each run 'calls' times a round, in alternating rounds on the thread's
// processor time.
template <class Own, class Theirs> void Rounds(benchmark::State &state, int calls, Own own, Theirs theirs)
{
    bench::AlternatingRounds(
        state, bench::ThreadCpuSeconds,
        [&] {
            for (int i = 0; i < calls; ++i)
                own();
            return true;
        },
        [&] {
            for (int i = 0; i < calls; ++i)
                theirs();
            return true;
        });
    state.SetBytesProcessed(state.iterations() * calls * state.range(0) * 2);
}

// Calls a round of a symmetric benchmark: a quarter of a MiB of data each side.
int SymmetricCalls(const benchmark::State &state)
{
    return int(std::max<std::int64_t>(1, (256 << 10) / state.range(0)));
}

void BM_Sm3Rounds(benchmark::State &state)
{
    const Bytes data = randomBytes(static_cast<size_t>(state.range(0)));
    EVP_MD *md = EVP_MD_fetch(nullptr, "SM3", nullptr);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    unsigned char out[32];
    unsigned int len = 0;
    Rounds(
        state, SymmetricCalls(state),
        [&] {
            sm3(data.data(), static_cast<int>(data.size()), out);
            benchmark::DoNotOptimize(out);
        },
        [&] {
            EVP_DigestInit_ex(ctx, md, nullptr);
            EVP_DigestUpdate(ctx, data.data(), data.size());
            EVP_DigestFinal_ex(ctx, out, &len);
            benchmark::DoNotOptimize(out);
        });
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
}

// OpenSSL's cipher, initialised with the key and IV for each call.
class OpenSslCipher
{
public:
    OpenSslCipher(const char *name, size_t bytes)
        : m_cipher(EVP_CIPHER_fetch(nullptr, name, nullptr))
        , m_out(bytes + 16)
    {
    }
    ~OpenSslCipher()
    {
        EVP_CIPHER_CTX_free(m_ctx);
        EVP_CIPHER_free(m_cipher);
    }
    void operator()(const Bytes &data)
    {
        int len = 0;
        EVP_EncryptInit_ex2(m_ctx, m_cipher, key().data(), iv().data(), nullptr);
        EVP_CIPHER_CTX_set_padding(m_ctx, 0);
        EVP_EncryptUpdate(m_ctx, m_out.data(), &len, data.data(), static_cast<int>(data.size()));
        benchmark::DoNotOptimize(m_out.data());
    }

private:
    EVP_CIPHER *m_cipher;
    EVP_CIPHER_CTX *m_ctx = EVP_CIPHER_CTX_new();
    Bytes m_out;
};

// The client keys the cipher for each ECB use (a key store, a request, a reply), as OpenSSL's
// side initialises it for each call.
void BM_Sm4EcbRounds(benchmark::State &state)
{
    const Bytes data = randomBytes(static_cast<size_t>(state.range(0)));
    Bytes out(data.size());
    Sm4Context ctx;
    OpenSslCipher theirs("SM4-ECB", data.size());
    Rounds(
        state, SymmetricCalls(state),
        [&] {
            sm4SetEncryptKey(&ctx, key().data());
            sm4CryptEcb(&ctx, 1, data.size(), data.data(), out.data());
            benchmark::DoNotOptimize(out.data());
        },
        [&] { theirs(data); });
}

void BM_Sm4OfbRounds(benchmark::State &state)
{
    const Bytes data = randomBytes(static_cast<size_t>(state.range(0)));
    Bytes out(data.size());
    OpenSslCipher theirs("SM4-OFB", data.size());
    Rounds(
        state, SymmetricCalls(state),
        [&] {
            sm4OfbWithKey(key().data(), data.size(), iv().data(), data.data(), out.data());
            benchmark::DoNotOptimize(out.data());
        },
        [&] { theirs(data); });
}

// The key-service cipher's path: schedule and keystream from the caches (every block a hit
// within the 1024 cached blocks).
void BM_Sm4OfbCachedRounds(benchmark::State &state)
{
    const Bytes data = randomBytes(static_cast<size_t>(state.range(0)));
    Bytes out(data.size());
    Sm4Context ctx;
    sm4SetEncryptKeyCached(&ctx, key().data());
    sm4OfbCached(&ctx, data.size(), iv().data(), data.data(), out.data());
    OpenSslCipher theirs("SM4-OFB", data.size());
    Rounds(
        state, SymmetricCalls(state),
        [&] {
            sm4SetEncryptKeyCached(&ctx, key().data());
            sm4OfbCached(&ctx, data.size(), iv().data(), data.data(), out.data());
            benchmark::DoNotOptimize(out.data());
        },
        [&] { theirs(data); });
}

struct OwnKey
{
    EccPublicKeyBlob pub;
    EccPrivateKeyBlob priv;
    OwnKey()
    {
        SM2_Init_ECCParameter();
        SM2_GenerateKeyPair(&pub, &priv);
    }
};

const OwnKey &ownKey()
{
    static const OwnKey k;
    return k;
}

// OpenSSL's SM2 over a ready digest, so both sides do the same curve work: EVP_PKEY_sign of
// a 32-byte digest (the identity digest Z is left out on both sides).
EVP_PKEY *openSslKey()
{
    static EVP_PKEY *k = EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2");
    return k;
}

constexpr int kSm2Calls = 10;

void BM_Sm2SignRounds(benchmark::State &state)
{
    const Bytes e = randomBytes(32);
    EccSignatureBlob own;
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(openSslKey(), nullptr);
    EVP_PKEY_sign_init(ctx);
    unsigned char sig[80];
    Rounds(
        state, kSm2Calls,
        [&] {
            SM2_Sign(1, &ownKey().priv, e.data(), 32, &own);
            benchmark::DoNotOptimize(own);
        },
        [&] {
            size_t len = sizeof sig;
            EVP_PKEY_sign(ctx, sig, &len, e.data(), e.size());
            benchmark::DoNotOptimize(sig);
        });
    EVP_PKEY_CTX_free(ctx);
}

void BM_Sm2VerifyRounds(benchmark::State &state)
{
    const Bytes e = randomBytes(32);
    EccSignatureBlob own;
    SM2_Sign(1, &ownKey().priv, e.data(), 32, &own);
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(openSslKey(), nullptr);
    EVP_PKEY_sign_init(ctx);
    unsigned char sig[80];
    size_t len = sizeof sig;
    EVP_PKEY_sign(ctx, sig, &len, e.data(), e.size());
    EVP_PKEY_verify_init(ctx);
    Rounds(
        state, kSm2Calls, [&] { benchmark::DoNotOptimize(SM2_Verify(1, &ownKey().pub, e.data(), 32, &own)); },
        [&] { benchmark::DoNotOptimize(EVP_PKEY_verify(ctx, sig, len, e.data(), e.size())); });
    EVP_PKEY_CTX_free(ctx);
}

} // namespace

// Enough rounds that a few caught by a busy moment leave the median alone.
BENCHMARK(BM_Sm3Rounds)->Arg(1024)->Arg(65536)->UseManualTime()->Iterations(300);
BENCHMARK(BM_Sm4EcbRounds)->Arg(1024)->Arg(65536)->UseManualTime()->Iterations(300);
BENCHMARK(BM_Sm4OfbRounds)->Arg(1024)->Arg(65536)->UseManualTime()->Iterations(300);
BENCHMARK(BM_Sm4OfbCachedRounds)->Arg(1024)->Arg(65536)->UseManualTime()->Iterations(300);
BENCHMARK(BM_Sm2SignRounds)->Arg(32)->UseManualTime()->Iterations(100);
BENCHMARK(BM_Sm2VerifyRounds)->Arg(32)->UseManualTime()->Iterations(100);

int main(int argc, char **argv)
{
    if (!bench::KeepOnOneProcessor())
        std::printf("Cannot keep to one processor: the two sides of a round may meet different cores.\n");
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    for (const char *size : { "1024", "65536" }) {
        const std::string suffix = std::string("/") + size;
        const std::string bytes = std::string(", ") + size + " bytes (CPU time, alternating rounds)";
        bench::PrintRoundsRatio(
            reporter, ("SM3 / OpenSSL SM3" + bytes).c_str(), "BM_Sm3Rounds" + suffix, kSymmetricLimit);
        bench::PrintRoundsRatio(
            reporter, ("SM4-ECB / OpenSSL SM4-ECB" + bytes).c_str(), "BM_Sm4EcbRounds" + suffix, kSymmetricLimit);
        bench::PrintRoundsRatio(
            reporter, ("SM4-OFB / OpenSSL SM4-OFB" + bytes).c_str(), "BM_Sm4OfbRounds" + suffix, kSymmetricLimit);
        bench::PrintRoundsRatio(reporter, ("SM4-OFB cache hit / OpenSSL SM4-OFB" + bytes).c_str(),
            "BM_Sm4OfbCachedRounds" + suffix, kSymmetricLimit);
    }
    bench::PrintRoundsRatio(
        reporter, "SM2 sign / OpenSSL SM2 sign (CPU time, alternating rounds)", "BM_Sm2SignRounds/32", kSm2Limit);
    bench::PrintRoundsRatio(
        reporter, "SM2 verify / OpenSSL SM2 verify (CPU time, alternating rounds)", "BM_Sm2VerifyRounds/32", kSm2Limit);
    return 0;
}
