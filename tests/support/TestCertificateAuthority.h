#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>

#include <memory>

// A throw-away certificate authority made in memory when constructed, with the server
// certificates it issues. Nothing touches the disk and no outside tool runs. Each authority
// has a key of its own, so a client that trusts one rejects the certificates of another.
class TestCertificateAuthority
{
public:
    struct Identity
    {
        QSslCertificate certificate;
        QSslKey privateKey;
        QByteArray certificatePem;
        QByteArray privateKeyPem;
    };

    explicit TestCertificateAuthority(const QString &commonName = QStringLiteral("Nimbrel Test Authority"));
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority &) = delete;
    TestCertificateAuthority &operator=(const TestCertificateAuthority &) = delete;

    QSslCertificate certificate() const;
    QByteArray certificatePem() const;

    // A server certificate for the given names (IP addresses and host names), valid from an
    // hour ago for two days, signed by this authority.
    Identity issueServerIdentity(
        const QStringList &hosts = { QStringLiteral("127.0.0.1"), QStringLiteral("localhost") }) const;

    // Adds this authority to the CA list of QSslConfiguration::defaultConfiguration(), so every
    // TLS connection made afterwards accepts what it issued. Verification stays on.
    void trustInDefaultConfiguration() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
