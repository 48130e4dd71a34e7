#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// What the updater's tests build at run time: zip packages written with QuaZip and detached
// SHA-256 signatures made with OpenSSL, as the publisher makes them.
namespace UpdateFixtures {

using Entries = QList<QPair<QString, QByteArray>>; // entry name (a trailing "/" makes a folder), contents

// Writes a zip archive with the entries in the given order; false when it could not be written.
bool WriteZip(const QString &path, const Entries &entries);
// The bytes of such an archive.
QByteArray ZipBytes(const Entries &entries);

// A publisher key pair made in memory: "RSA" (2048 bits) or "EC" (P-256).
class PublisherKey
{
public:
    explicit PublisherKey(const char *type = "RSA");
    ~PublisherKey();
    PublisherKey(const PublisherKey &) = delete;
    PublisherKey &operator=(const PublisherKey &) = delete;

    QByteArray PublicKeyPem() const;
    QByteArray PrivateKeyPem() const;
    // The detached SHA-256 signature of the bytes, as "openssl dgst -sha256 -sign" makes it.
    QByteArray Sign(const QByteArray &data) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace UpdateFixtures
