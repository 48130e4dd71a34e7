#pragma once

// An independent computation of the request signature for tests: Qt's own MD5, SHA-256 and
// HMAC, while the client signs through OpenSSL.

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QString>

namespace SigningOracle {

inline QString hmacMd5Hex(const QByteArray &key, const QByteArray &message)
{
    return QString::fromLatin1(QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Md5).toHex());
}

// "Content-MD5" of a body as it travels (UTF-8 bytes).
inline QString contentMd5(const QString &key, const QByteArray &bodyUtf8)
{
    return hmacMd5Hex(key.toUtf8(), QByteArray("body=") + bodyUtf8);
}

// "Content-Signature" for the given key, nonce, timestamp and content digest.
inline QByteArray signature(
    const QString &key, const QString &nonce, const QString &timestamp, const QString &contentMd5)
{
    const QByteArray derived
        = QCryptographicHash::hash((key + nonce + timestamp).toLatin1(), QCryptographicHash::Md5).toHex();
    return QMessageAuthenticationCode::hash(contentMd5.toLatin1(), derived, QCryptographicHash::Sha256).toBase64();
}

} // namespace SigningOracle
