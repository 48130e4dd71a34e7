#include "CommonModule/RequestSigner.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QUuid>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace {

// The algorithms are looked up once: fetching them from the provider on every request costs
// more than digesting a small body.
struct Algorithms
{
    EVP_MAC *hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MD *md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);

    ~Algorithms()
    {
        EVP_MD_free(md5);
        EVP_MAC_free(hmac);
    }
};

const Algorithms &algorithms()
{
    static const Algorithms instance;
    return instance;
}

struct MacContextDeleter
{
    void operator()(EVP_MAC_CTX *ctx) const { EVP_MAC_CTX_free(ctx); }
};
using MacContext = std::unique_ptr<EVP_MAC_CTX, MacContextDeleter>;

struct MdContextDeleter
{
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};
using MdContext = std::unique_ptr<EVP_MD_CTX, MdContextDeleter>;

// Contexts reused by the signing thread: preparing a fresh HMAC context, or copying a keyed
// one, costs as much as digesting a kilobyte, and every POST is signed. The HMAC-MD5 context
// keeps the key it was last given (md5KeyId) and is keyed again only when the key has changed.
struct ThreadContexts
{
    MdContext md5 = MdContext(EVP_MD_CTX_new());
    MacContext md5Hmac = MacContext(EVP_MAC_CTX_new(algorithms().hmac));
    MacContext sha256Hmac = MacContext(EVP_MAC_CTX_new(algorithms().hmac));
    quint64 md5KeyId = 0;
    bool sha256Ready = false;

    ThreadContexts()
    {
        OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char *>("SHA256"), 0),
            OSSL_PARAM_construct_end(),
        };
        sha256Ready = sha256Hmac && EVP_MAC_CTX_set_params(sha256Hmac.get(), params);
    }
};

ThreadContexts &threadContexts()
{
    thread_local ThreadContexts contexts;
    return contexts;
}

// Bumped in the child of every fork, so that no thread hands out nonces drawn before it.
std::atomic<unsigned> forkGeneration { 0 };

// Random bytes for nonces, drawn from OpenSSL's generator. A draw costs about a microsecond
// whatever its size up to a kilobyte (as much as signing a short body), so each thread draws 64
// nonces at once and hands them out in turn. A forked child would otherwise send its parent's
// next nonces again.
class NonceBytes
{
public:
    static constexpr int kSize = 16;

    // Puts kSize fresh bytes into out; false when the generator failed.
    bool Take(unsigned char *out)
    {
        static const bool forkWatched
            = [] { return pthread_atfork(nullptr, nullptr, [] { forkGeneration.fetch_add(1); }) == 0; }();
        const unsigned generation = forkGeneration.load();
        if (!forkWatched || m_next == kBatch || generation != m_generation) {
            if (RAND_bytes(m_pool, sizeof m_pool) != 1) {
                m_next = kBatch;
                return false;
            }
            m_next = 0;
            m_generation = generation;
        }
        std::memcpy(out, m_pool + m_next++ * kSize, kSize);
        return true;
    }

private:
    static constexpr int kBatch = 64;
    unsigned char m_pool[kSize * kBatch] = {};
    int m_next = kBatch;
    unsigned m_generation = 0;
};

// A new random UUID (version 4, RFC 4122 variant) as 32 upper-case hexadecimal digits.
QString newNonce()
{
    thread_local NonceBytes source;
    unsigned char bytes[NonceBytes::kSize];
    if (!source.Take(bytes)) {
        const QByteArray system = QUuid::createUuid().toRfc4122();
        std::memcpy(bytes, system.constData(), sizeof bytes);
    }
    bytes[6] = (bytes[6] & 0x0f) | 0x40;
    bytes[8] = (bytes[8] & 0x3f) | 0x80;
    static const char digits[] = "0123456789ABCDEF";
    QString text(2 * NonceBytes::kSize, Qt::Uninitialized);
    QChar *out = text.data();
    for (int i = 0; i < NonceBytes::kSize; ++i) {
        out[2 * i] = QLatin1Char(digits[bytes[i] >> 4]);
        out[2 * i + 1] = QLatin1Char(digits[bytes[i] & 0x0f]);
    }
    return text;
}

// An HMAC context of the named digest, keyed and ready for data.
MacContext newHmac(const char *digest, const QByteArray &key)
{
    MacContext ctx(EVP_MAC_CTX_new(algorithms().hmac));
    if (!ctx)
        return ctx;
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char *>(digest), 0),
        OSSL_PARAM_construct_end(),
    };
    // A zero-length key is a valid HMAC key, but OpenSSL wants a non-null pointer for it.
    static const unsigned char emptyKey[1] = { 0 };
    const auto *keyBytes = key.isEmpty() ? emptyKey : reinterpret_cast<const unsigned char *>(key.constData());
    if (!EVP_MAC_init(ctx.get(), keyBytes, size_t(key.size()), params))
        ctx.reset();
    return ctx;
}

void update(EVP_MAC_CTX *ctx, const QByteArray &bytes)
{
    EVP_MAC_update(ctx, reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()));
}

// Finishes the MAC into out (at least EVP_MAX_MD_SIZE bytes); returns its length, 0 on failure.
size_t finish(EVP_MAC_CTX *ctx, unsigned char *out)
{
    size_t length = 0;
    if (!EVP_MAC_final(ctx, out, &length, EVP_MAX_MD_SIZE))
        return 0;
    return length;
}

void toLowerHex(const unsigned char *bytes, size_t length, char *out)
{
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < length; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0x0f];
    }
}

QString lowerHex(const unsigned char *bytes, size_t length)
{
    char text[2 * EVP_MAX_MD_SIZE];
    toLowerHex(bytes, length, text);
    return QString::fromLatin1(text, int(2 * length));
}

const QByteArray &bodyPrefix()
{
    static const QByteArray prefix("body=");
    return prefix;
}

} // namespace

// What one key needs for signing, made once per login and never changed afterwards.
struct RequestSigner::KeyState
{
    quint64 id = 0; // new for every SetKey: a thread's HMAC context knows which key it holds
    QByteArray utf8; // the content digest's HMAC key
    QByteArray latin1; // the derived key digests the Latin-1 form
};

RequestSigner *RequestSigner::Instance()
{
    static std::atomic<RequestSigner *> instance { nullptr };
    static QMutex creation;
    RequestSigner *signer = instance.load(std::memory_order_acquire);
    if (!signer) {
        QMutexLocker lock(&creation);
        signer = instance.load(std::memory_order_relaxed);
        if (!signer) {
            static RequestSigner holder;
            signer = &holder;
            instance.store(signer, std::memory_order_release);
        }
    }
    return signer;
}

void RequestSigner::SetKey(const QString &key)
{
    std::shared_ptr<KeyState> state;
    if (!key.isEmpty()) {
        static std::atomic<quint64> lastId { 0 };
        state = std::make_shared<KeyState>();
        state->id = ++lastId;
        state->utf8 = key.toUtf8();
        state->latin1 = key.toLatin1();
    }
    QMutexLocker lock(&m_keyMutex);
    m_key = std::move(state);
}

std::shared_ptr<const RequestSigner::KeyState> RequestSigner::CurrentKey() const
{
    QMutexLocker lock(&m_keyMutex);
    return m_key;
}

RequestSignature RequestSigner::Sign(const QString &body) const
{
    if (!CurrentKey())
        return Sign(body, QString(), 0);
    return Sign(body, newNonce(), QDateTime::currentMSecsSinceEpoch());
}

RequestSignature RequestSigner::Sign(const QString &body, const QString &nonce, qint64 timestampMs) const
{
    const std::shared_ptr<const KeyState> key = CurrentKey();
    RequestSignature result;
    if (!key) {
        result.nonce = QLatin1String("");
        result.timestamp = QLatin1String("");
        return result;
    }
    result.nonce = nonce;
    result.timestamp = QString::number(timestampMs);

    // Content digest: HMAC-MD5 of "body=" and the body, both UTF-8, under the UTF-8 key.
    ThreadContexts &contexts = threadContexts();
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    size_t digestLength = 0;
    if (EVP_MAC_CTX *ctx = contexts.md5Hmac.get()) {
        bool ready;
        if (contexts.md5KeyId == key->id) {
            ready = EVP_MAC_init(ctx, nullptr, 0, nullptr); // the key it holds, afresh
        } else {
            OSSL_PARAM params[] = {
                OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char *>("MD5"), 0),
                OSSL_PARAM_construct_end(),
            };
            ready = EVP_MAC_init(
                ctx, reinterpret_cast<const unsigned char *>(key->utf8.constData()), size_t(key->utf8.size()), params);
            contexts.md5KeyId = ready ? key->id : 0;
        }
        if (ready) {
            update(ctx, bodyPrefix());
            update(ctx, body.toUtf8());
            digestLength = finish(ctx, digest);
        }
    }
    char contentMd5[32];
    toLowerHex(digest, 16, contentMd5);
    result.contentMd5 = QString::fromLatin1(contentMd5, 32);

    // Derived key: MD5 of key, nonce and timestamp joined, in Latin-1.
    unsigned char derived[EVP_MAX_MD_SIZE] = {};
    unsigned int derivedLength = 0;
    {
        EVP_MD_CTX *ctx = contexts.md5.get();
        const QByteArray nonceLatin1 = result.nonce.toLatin1();
        const QByteArray timestampLatin1 = result.timestamp.toLatin1();
        if (ctx && EVP_DigestInit_ex(ctx, algorithms().md5, nullptr)) {
            EVP_DigestUpdate(ctx, key->latin1.constData(), size_t(key->latin1.size()));
            EVP_DigestUpdate(ctx, nonceLatin1.constData(), size_t(nonceLatin1.size()));
            EVP_DigestUpdate(ctx, timestampLatin1.constData(), size_t(timestampLatin1.size()));
            EVP_DigestFinal_ex(ctx, derived, &derivedLength);
        }
    }
    char derivedHex[32];
    toLowerHex(derived, 16, derivedHex);

    // Signature: HMAC-SHA256 of the content digest text under the derived key text.
    EVP_MAC_CTX *sha = contexts.sha256Hmac.get();
    unsigned char signature[EVP_MAX_MD_SIZE] = {};
    size_t signatureLength = 0;
    if (contexts.sha256Ready && digestLength == 16 && derivedLength == 16
        && EVP_MAC_init(sha, reinterpret_cast<const unsigned char *>(derivedHex), sizeof derivedHex, nullptr)) {
        EVP_MAC_update(sha, reinterpret_cast<const unsigned char *>(contentMd5), sizeof contentMd5);
        signatureLength = finish(sha, signature);
    }
    result.signature = QByteArray(reinterpret_cast<const char *>(signature), int(signatureLength)).toBase64();
    return result;
}

QString RequestSigner::HmacMd5Hex(const QString &key, const QString &message)
{
    MacContext ctx(newHmac("MD5", key.toUtf8()));
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    size_t length = 0;
    if (ctx) {
        update(ctx.get(), message.toUtf8());
        length = finish(ctx.get(), digest);
    }
    return lowerHex(digest, length);
}
