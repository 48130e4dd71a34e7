#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <memory>

// The four values that prove a request body comes from the logged-in client. Without a
// signing key the nonce and timestamp are empty texts and the other two are null, so that
// setting them as headers sends "nonce" and "timestamp" empty and leaves the others out.
struct RequestSignature
{
    QString nonce; // "nonce": 32 upper-case hexadecimal digits
    QString timestamp; // "timestamp": milliseconds since the Unix epoch, decimal
    QString contentMd5; // "Content-MD5": 32 lower-case hexadecimal digits
    QByteArray signature; // "Content-Signature": Base64 text of 44 characters
};

// Holds the signing key that the platform hands over at login and signs request bodies with
// it. The key lives in memory only and is never logged.
class RequestSigner
{
public:
    static RequestSigner *Instance();

    // Replaces the key; an empty key makes every signature the unsigned record.
    void SetKey(const QString &key);

    // Signs the body with a fresh nonce (a new random UUID) and the current time; safe on any thread.
    RequestSignature Sign(const QString &body) const;

    // Signs the body with the given nonce and time; for reproducible signatures.
    RequestSignature Sign(const QString &body, const QString &nonce, qint64 timestampMs) const;

    // HMAC-MD5 of the UTF-8 message under the UTF-8 key, as lower-case hexadecimal.
    static QString HmacMd5Hex(const QString &key, const QString &message);

private:
    RequestSigner() = default;
    RequestSigner(const RequestSigner &) = delete;
    RequestSigner &operator=(const RequestSigner &) = delete;

    struct KeyState;
    std::shared_ptr<const KeyState> CurrentKey() const;

    // Replaced whole on every SetKey, so a body signed while the key changes uses one key.
    std::shared_ptr<const KeyState> m_key;
    mutable QMutex m_keyMutex;
};
