#pragma once

#include <QByteArray>
#include <QString>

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

private:
    PackageSignature() = delete;
};

} // namespace Update
