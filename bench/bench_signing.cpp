// Cost of signing a request body next to the bare OpenSSL HMAC work over the same bytes.
// Every POST is signed, so the signer's own overhead (text conversion, nonce, hex and Base64)
// should stay within twice the raw digest cost.

#include "BenchRatio.h"
#include "CommonModule/RequestSigner.h"

#include <benchmark/benchmark.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <QString>

#include <string>

namespace {

const char kKey[] = "3f8a1c9e5b7d2f40";

// The signer may cost at most this many times the raw digests.
constexpr double kSignLimit = 2.0;

QString makeBody(int bytes)
{
    const QString pattern = QStringLiteral("{\"deviceId\":\"D%1\",\"channelId\":3,\"state\":\"ok\"},");
    QString body;
    body.reserve(bytes);
    for (int i = 0; body.size() < bytes; ++i)
        body += pattern.arg(i, 8, 10, QLatin1Char('0'));
    body.truncate(bytes);
    return body;
}

void BM_Sign(benchmark::State &state)
{
    RequestSigner::Instance()->SetKey(QString::fromLatin1(kKey));
    const QString body = makeBody(int(state.range(0)));
    for (auto _ : state) {
        RequestSignature signature = RequestSigner::Instance()->Sign(body);
        benchmark::DoNotOptimize(signature);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The same digests done directly with OpenSSL on ready bytes, contexts and algorithms
// prepared once: HMAC-MD5 of "body=" and the body, MD5 of key, nonce and time, HMAC-SHA256 of
// the 32-character digest under the 32-character derived key.
void BM_RawHmac(benchmark::State &state)
{
    const QByteArray message = QByteArray("body=") + makeBody(int(state.range(0))).toUtf8();
    const QByteArray keyNonceTime = QByteArray(kKey) + "0F1E2D3C4B5A69788796A5B4C3D2E1F0" + "1700000000123";
    EVP_MAC *hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MD *md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_MAC_CTX *md5Mac = EVP_MAC_CTX_new(hmac);
    EVP_MAC_CTX *shaMac = EVP_MAC_CTX_new(hmac);
    EVP_MD_CTX *digest = EVP_MD_CTX_new();
    OSSL_PARAM md5Params[] = { OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char *>("MD5"), 0),
        OSSL_PARAM_construct_end() };
    OSSL_PARAM shaParams[] = { OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char *>("SHA256"), 0),
        OSSL_PARAM_construct_end() };
    EVP_MAC_CTX_set_params(md5Mac, md5Params);
    EVP_MAC_CTX_set_params(shaMac, shaParams);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned char derived[EVP_MAX_MD_SIZE];
    size_t length = 0;
    unsigned int derivedLength = 0;
    for (auto _ : state) {
        EVP_MAC_init(md5Mac, reinterpret_cast<const unsigned char *>(kKey), sizeof kKey - 1, nullptr);
        EVP_MAC_update(md5Mac, reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
        EVP_MAC_final(md5Mac, out, &length, sizeof out);
        EVP_DigestInit_ex(digest, md5, nullptr);
        EVP_DigestUpdate(digest, keyNonceTime.constData(), size_t(keyNonceTime.size()));
        EVP_DigestFinal_ex(digest, derived, &derivedLength);
        // Raw bytes stand in for the hex texts: same lengths as the signer feeds in.
        EVP_MAC_init(shaMac, derived, 32, nullptr);
        EVP_MAC_update(shaMac, out, 32);
        EVP_MAC_final(shaMac, out, &length, sizeof out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    EVP_MD_CTX_free(digest);
    EVP_MAC_CTX_free(shaMac);
    EVP_MAC_CTX_free(md5Mac);
    EVP_MD_free(md5);
    EVP_MAC_free(hmac);
}

BENCHMARK(BM_Sign)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_RawHmac)->Arg(1024)->Arg(64 * 1024);

} // namespace

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    for (const char *size : { "1024", "65536" }) {
        const std::string what = std::string("Sign / raw OpenSSL HMAC (CPU time), ") + size + "-byte body";
        bench::PrintRatio(
            reporter, what.c_str(), std::string("BM_Sign/") + size, std::string("BM_RawHmac/") + size, kSignLimit);
    }
    return 0;
}
