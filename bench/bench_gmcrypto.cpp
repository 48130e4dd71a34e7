// The key-management client's own SM3, SM4 and SM2 next to OpenSSL 3's on the same data in the
// same run. Digests and block-cipher modes must stay within 1.5 times OpenSSL's time; SM2
// signing and verification are reported against a limit of 2.

#include "BenchRatio.h"

#include "GMCrypto/Sm2.h"
#include "GMCrypto/Sm3.h"
#include "GMCrypto/Sm4.h"

#include <benchmark/benchmark.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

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

void BM_OwnSm3(benchmark::State &state)
{
    const Bytes data = randomBytes(static_cast<size_t>(state.range(0)));
    unsigned char out[32];
    for (auto _ : state) {
        sm3(data.data(), static_cast<int>(data.size()), out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_OpenSslSm3(benchmark::State &state)
{
    const Bytes data = randomBytes(static_cast<size_t>(state.range(0)));
    EVP_MD *md = EVP_MD_fetch(nullptr, "SM3", nullptr);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    unsigned char out[32];
    unsigned int len = 0;
    for (auto _ : state) {
        EVP_DigestInit_ex(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, data.data(), data.size());
        EVP_DigestFinal_ex(ctx, out, &len);
        benchmark::DoNotOptimize(out);
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The client keys the cipher for each ECB use (a key store, a request, a reply), as OpenSSL's
// side initialises it for each call.
void BM_OwnSm4Ecb(benchmark::State &state)
{
    const Bytes data = randomBytes(static_cast<size_t>(state.range(0)));
    Bytes out(data.size());
    Sm4Context ctx;
    for (auto _ : state) {
        sm4SetEncryptKey(&ctx, key().data());
        sm4CryptEcb(&ctx, 1, data.size(), data.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_OwnSm4Ofb(benchmark::State &state)
{
    const Bytes data = randomBytes(static_cast<size_t>(state.range(0)));
    Bytes out(data.size());
    for (auto _ : state) {
        sm4OfbWithKey(key().data(), data.size(), iv().data(), data.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The key-service cipher's path: schedule and keystream from the caches (every block a hit
// within the 1024 cached blocks).
void BM_OwnSm4OfbCached(benchmark::State &state)
{
    const Bytes data = randomBytes(static_cast<size_t>(state.range(0)));
    Bytes out(data.size());
    Sm4Context ctx;
    sm4SetEncryptKeyCached(&ctx, key().data());
    sm4OfbCached(&ctx, data.size(), iv().data(), data.data(), out.data());
    for (auto _ : state) {
        sm4SetEncryptKeyCached(&ctx, key().data());
        sm4OfbCached(&ctx, data.size(), iv().data(), data.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void openSslCipher(benchmark::State &state, const char *name)
{
    const Bytes data = randomBytes(static_cast<size_t>(state.range(0)));
    Bytes out(data.size() + 16);
    EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    for (auto _ : state) {
        EVP_EncryptInit_ex2(ctx, cipher, key().data(), iv().data(), nullptr);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_EncryptUpdate(ctx, out.data(), &len, data.data(), static_cast<int>(data.size()));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_OpenSslSm4Ecb(benchmark::State &state) { openSslCipher(state, "SM4-ECB"); }
void BM_OpenSslSm4Ofb(benchmark::State &state) { openSslCipher(state, "SM4-OFB"); }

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

void BM_OwnSm2Sign(benchmark::State &state)
{
    const Bytes e = randomBytes(32);
    EccSignatureBlob sig;
    for (auto _ : state) {
        SM2_Sign(1, &ownKey().priv, e.data(), 32, &sig);
        benchmark::DoNotOptimize(sig);
    }
}

void BM_OwnSm2Verify(benchmark::State &state)
{
    const Bytes e = randomBytes(32);
    EccSignatureBlob sig;
    SM2_Sign(1, &ownKey().priv, e.data(), 32, &sig);
    for (auto _ : state)
        benchmark::DoNotOptimize(SM2_Verify(1, &ownKey().pub, e.data(), 32, &sig));
}

// OpenSSL's SM2 over a ready digest, so both sides do the same curve work: EVP_PKEY_sign of
// a 32-byte digest (the identity digest Z is left out on both sides).
EVP_PKEY *openSslKey()
{
    static EVP_PKEY *k = EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2");
    return k;
}

void BM_OpenSslSm2Sign(benchmark::State &state)
{
    const Bytes e = randomBytes(32);
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(openSslKey(), nullptr);
    EVP_PKEY_sign_init(ctx);
    unsigned char sig[80];
    for (auto _ : state) {
        size_t len = sizeof sig;
        EVP_PKEY_sign(ctx, sig, &len, e.data(), e.size());
        benchmark::DoNotOptimize(sig);
    }
    EVP_PKEY_CTX_free(ctx);
}

void BM_OpenSslSm2Verify(benchmark::State &state)
{
    const Bytes e = randomBytes(32);
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(openSslKey(), nullptr);
    EVP_PKEY_sign_init(ctx);
    unsigned char sig[80];
    size_t len = sizeof sig;
    EVP_PKEY_sign(ctx, sig, &len, e.data(), e.size());
    EVP_PKEY_verify_init(ctx);
    for (auto _ : state)
        benchmark::DoNotOptimize(EVP_PKEY_verify(ctx, sig, len, e.data(), e.size()));
    EVP_PKEY_CTX_free(ctx);
}

} // namespace

BENCHMARK(BM_OwnSm3)->Arg(1024)->Arg(65536);
BENCHMARK(BM_OpenSslSm3)->Arg(1024)->Arg(65536);
BENCHMARK(BM_OwnSm4Ecb)->Arg(1024)->Arg(65536);
BENCHMARK(BM_OpenSslSm4Ecb)->Arg(1024)->Arg(65536);
BENCHMARK(BM_OwnSm4Ofb)->Arg(1024)->Arg(65536);
BENCHMARK(BM_OwnSm4OfbCached)->Arg(1024)->Arg(65536);
BENCHMARK(BM_OpenSslSm4Ofb)->Arg(1024)->Arg(65536);
BENCHMARK(BM_OwnSm2Sign);
BENCHMARK(BM_OpenSslSm2Sign);
BENCHMARK(BM_OwnSm2Verify);
BENCHMARK(BM_OpenSslSm2Verify);

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    for (const char *size : { "1024", "65536" }) {
        const std::string suffix = std::string("/") + size;
        const std::string bytes = std::string(", ") + size + " bytes";
        bench::PrintRatio(reporter, ("SM3 / OpenSSL SM3" + bytes).c_str(), "BM_OwnSm3" + suffix,
            "BM_OpenSslSm3" + suffix, kSymmetricLimit);
        bench::PrintRatio(reporter, ("SM4-ECB / OpenSSL SM4-ECB" + bytes).c_str(), "BM_OwnSm4Ecb" + suffix,
            "BM_OpenSslSm4Ecb" + suffix, kSymmetricLimit);
        bench::PrintRatio(reporter, ("SM4-OFB / OpenSSL SM4-OFB" + bytes).c_str(), "BM_OwnSm4Ofb" + suffix,
            "BM_OpenSslSm4Ofb" + suffix, kSymmetricLimit);
        bench::PrintRatio(reporter, ("SM4-OFB cache hit / OpenSSL SM4-OFB" + bytes).c_str(),
            "BM_OwnSm4OfbCached" + suffix, "BM_OpenSslSm4Ofb" + suffix, kSymmetricLimit);
    }
    bench::PrintRatio(reporter, "SM2 sign / OpenSSL SM2 sign", "BM_OwnSm2Sign", "BM_OpenSslSm2Sign", kSm2Limit);
    bench::PrintRatio(reporter, "SM2 verify / OpenSSL SM2 verify", "BM_OwnSm2Verify", "BM_OpenSslSm2Verify", kSm2Limit);
    return 0;
}
