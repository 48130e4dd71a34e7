// Cost of signing a request body next to the bare OpenSSL HMAC work over the same bytes, at the
// sizes the client sends: 128 bytes (a preset's or a cruise's few fields, as most signed requests
// carry) and 1 KiB (a device batch). Every POST is signed, so the signer's own overhead (text
// conversion, nonce, hex and Base64) should stay within twice the raw digest cost; on the short
// body that overhead is most of the work. The two run in alternating rounds of 1000 calls each,
// on the thread's processor time, the process kept to one processor so that both meet the same
// core.

#include "BenchRatio.h"
#include "BenchRounds.h"
#include "CommonModule/RequestSigner.h"
#include "ProcessCpu.h"

#include <benchmark/benchmark.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <QString>

#include <cstdio>

#include <string>

namespace {

const char kKey[] = "3f8a1c9e5b7d2f40";

// The signer may cost at most this many times the raw digests.
constexpr double kSignLimit = 2.0;
// Calls a round: the time of one call is below the resolution of the processor clocks.
constexpr int kCalls = 1000;

QString makeBody(int bytes)
{
    // Records of a preset's fields, cut to the size.
    const QString pattern = QStringLiteral(
        "{\"pointName\":\"Entrance %1\",\"pointCode\":7,\"deviceId\":\"D%1\",\"channelId\":\"3\",\"id\":\"P%1\"},");
    QString body;
    body.reserve(bytes);
    for (int i = 0; body.size() < bytes; ++i)
        body += pattern.arg(i, 8, 10, QLatin1Char('0'));
    body.truncate(bytes);
    return body;
}

// The same digests done directly with OpenSSL on ready bytes, contexts and algorithms
// prepared once: HMAC-MD5 of "body=" and the body, MD5 of key, nonce and time, HMAC-SHA256 of
// the 32-character digest under the 32-character derived key. The HMAC-MD5 key is the login's
// key, the same for every request, so its context is keyed once (as the signer keys its own once
// per key) and only started afresh a call; the HMAC-SHA256 key is new for every request.
class RawDigests
{
public:
    explicit RawDigests(const QString &body)
        : m_message(QByteArray("body=") + body.toUtf8())
        , m_keyNonceTime(QByteArray(kKey) + "0F1E2D3C4B5A69788796A5B4C3D2E1F0" + "1700000000123")
    {
        OSSL_PARAM md5Params[]
            = { OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char *>("MD5"), 0),
                  OSSL_PARAM_construct_end() };
        OSSL_PARAM shaParams[]
            = { OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char *>("SHA256"), 0),
                  OSSL_PARAM_construct_end() };
        m_ready = EVP_MAC_init(m_md5Mac, reinterpret_cast<const unsigned char *>(kKey), sizeof kKey - 1, md5Params)
            && EVP_MAC_CTX_set_params(m_shaMac, shaParams);
    }
    ~RawDigests()
    {
        EVP_MD_CTX_free(m_digest);
        EVP_MAC_CTX_free(m_shaMac);
        EVP_MAC_CTX_free(m_md5Mac);
        EVP_MD_free(m_md5);
        EVP_MAC_free(m_hmac);
    }
    bool Ready() const { return m_ready; }
    void Run()
    {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned char derived[EVP_MAX_MD_SIZE];
        size_t length = 0;
        unsigned int derivedLength = 0;
        EVP_MAC_init(m_md5Mac, nullptr, 0, nullptr); // the key it holds, afresh
        EVP_MAC_update(
            m_md5Mac, reinterpret_cast<const unsigned char *>(m_message.constData()), size_t(m_message.size()));
        EVP_MAC_final(m_md5Mac, out, &length, sizeof out);
        EVP_DigestInit_ex(m_digest, m_md5, nullptr);
        EVP_DigestUpdate(m_digest, m_keyNonceTime.constData(), size_t(m_keyNonceTime.size()));
        EVP_DigestFinal_ex(m_digest, derived, &derivedLength);
        // Raw bytes stand in for the hex texts: same lengths as the signer feeds in.
        EVP_MAC_init(m_shaMac, derived, 32, nullptr);
        EVP_MAC_update(m_shaMac, out, 32);
        EVP_MAC_final(m_shaMac, out, &length, sizeof out);
        benchmark::DoNotOptimize(out);
    }

private:
    const QByteArray m_message;
    const QByteArray m_keyNonceTime;
    EVP_MAC *m_hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MD *m_md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_MAC_CTX *m_md5Mac = EVP_MAC_CTX_new(m_hmac);
    EVP_MAC_CTX *m_shaMac = EVP_MAC_CTX_new(m_hmac);
    EVP_MD_CTX *m_digest = EVP_MD_CTX_new();
    bool m_ready = false;
};

// The counters measured_ms and baseline_ms are the milliseconds of 1000 calls: microseconds a call.
void BM_SignRounds(benchmark::State &state)
{
    RequestSigner::Instance()->SetKey(QString::fromLatin1(kKey));
    const QString body = makeBody(int(state.range(0)));
    RawDigests raw(body);
    if (!raw.Ready())
        return state.SkipWithError("OpenSSL cannot key the raw digests");
    bench::AlternatingRounds(
        state, bench::ThreadCpuSeconds,
        [&] {
            for (int i = 0; i < kCalls; ++i) {
                RequestSignature signature = RequestSigner::Instance()->Sign(body);
                benchmark::DoNotOptimize(signature);
            }
            return true;
        },
        [&] {
            for (int i = 0; i < kCalls; ++i)
                raw.Run();
            return true;
        });
}

// Enough rounds that a few caught by a busy moment leave the median alone.
BENCHMARK(BM_SignRounds)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

} // namespace

int main(int argc, char **argv)
{
    if (!bench::KeepOnOneProcessor())
        std::printf("Cannot keep to one processor: the signer and the raw digests may meet different cores.\n");
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    for (const char *size : { "128", "1024" }) {
        const std::string what
            = std::string("Sign / raw OpenSSL digests, HMAC-MD5 keyed once (CPU time, alternating rounds), ") + size
            + "-byte body";
        bench::PrintRoundsRatio(reporter, what.c_str(), std::string("BM_SignRounds/") + size, kSignLimit);
    }
    return 0;
}
