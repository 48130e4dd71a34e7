#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;
class QTemporaryFile;

namespace Update {

// The publisher's signature over a downloaded package: a detached SHA-256 signature of the
// file's bytes (as "openssl dgst -sha256 -sign" makes it) checked with the publisher's PEM
// public key (RSA or EC). Nothing of a package is unpacked or started before it holds.
class PackageSignature
{
public:
    // True only when the key file holds a public key, the signature is not empty and it
    // matches the whole file.
    static bool Verify(const QString &packagePath, const QByteArray &signature, const QString &publicKeyPath);
    // The same for the bytes of an open device, read from its start to its end.
    static bool Verify(QIODevice &package, const QByteArray &signature, const QString &publicKeyPath);

    // The downloaded package read once into a private copy: a temporary file beside it that only
    // this user may write, open and at its start, removed when it is deleted. The
    // signature is checked on the copy and the unpack reads the copy, so a file put in the
    // download's place after the check is never used. Null when the package cannot be read whole or
    // the copy cannot be written.
    static std::unique_ptr<QTemporaryFile> PrivateCopy(const QString &packagePath);

private:
    PackageSignature() = delete;
};

} // namespace Update
