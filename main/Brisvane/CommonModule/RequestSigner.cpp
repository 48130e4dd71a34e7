#include "CommonModule/RequestSigner.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QUuid>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <atomic>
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

// Contexts reused by the signing thread: preparing a fresh HMAC context costs as much as
// digesting a kilobyte, and every POST is signed.
struct ThreadContexts
{
    MdContext md5 = MdContext(EVP_MD_CTX_new());
    MacContext sha256Hmac = MacContext(EVP_MAC_CTX_new(algorithms().hmac));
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
    QByteArray latin1; // the derived key digests the Latin-1 form
    MacContext md5Hmac; // HMAC-MD5 keyed with the UTF-8 form and no data yet; copied for every body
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
        state = std::make_shared<KeyState>();
        state->latin1 = key.toLatin1();
        state->md5Hmac = newHmac("MD5", key.toUtf8());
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
    return Sign(body, QUuid::createUuid().toString(QUuid::Id128).toUpper(), QDateTime::currentMSecsSinceEpoch());
}

RequestSignature RequestSigner::Sign(const QString &body, const QString &nonce, qint64 timestampMs) const
{
    const std::shared_ptr<const KeyState> key = CurrentKey();
    RequestSignature result;
    if (!key || !key->md5Hmac) {
        result.nonce = QLatin1String("");
        result.timestamp = QLatin1String("");
        return result;
    }
    result.nonce = nonce;
    result.timestamp = QString::number(timestampMs);

    // Content digest: HMAC-MD5 of "body=" and the body, both UTF-8, under the UTF-8 key.
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    size_t digestLength = 0;
    {
        MacContext ctx(EVP_MAC_CTX_dup(key->md5Hmac.get()));
        if (ctx) {
            update(ctx.get(), bodyPrefix());
            update(ctx.get(), body.toUtf8());
            digestLength = finish(ctx.get(), digest);
        }
    }
    char contentMd5[32];
    toLowerHex(digest, 16, contentMd5);
    result.contentMd5 = QString::fromLatin1(contentMd5, 32);

    // Derived key: MD5 of key, nonce and timestamp joined, in Latin-1.
    ThreadContexts &contexts = threadContexts();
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
