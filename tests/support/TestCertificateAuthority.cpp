/*
 * Builds an elliptic-curve key and a self-signed root certificate with OpenSSL, then uses them to
 * sign server certificates that are handed over as PEM and as Qt objects. Both kinds of
 * certificate start in newCertificate, get their issuer and extensions, and are signed last,
 * because the signature covers everything set before it. The OpenSSL objects are held by smart
 * pointers, so a failed step, which require turns into an exception, frees what was already made.
 */
#include "TestCertificateAuthority.h"

#include <QHostAddress>
#include <QSslConfiguration>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace {

struct PkeyDeleter
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct X509Deleter
{
    void operator()(X509 *cert) const { X509_free(cert); }
};
struct BioDeleter
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using Cert = std::unique_ptr<X509, X509Deleter>;
using Bio = std::unique_ptr<BIO, BioDeleter>;

void require(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

Pkey newKey()
{
    Pkey key(EVP_EC_gen("P-256"));
    require(bool(key), "key generation");
    return key;
}

void addExtension(X509 *cert, X509 *issuer, int nid, const QByteArray &value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context tells OpenSSL whose keys to read: "hash" takes the public key of cert, "keyid"
    // takes the subject key identifier of issuer. So cert must have its public key, and issuer its
    // identifier, before such a value is added.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value.constData());
    require(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so ext still belongs to this function.
    X509_EXTENSION_free(ext);
}

Cert newCertificate(EVP_PKEY *key, const QByteArray &commonName)
{
    Cert cert(X509_new());
    require(bool(cert), "certificate");
    // Versions count from zero: 2 means X.509 version 3, the one that may carry extensions.
    X509_set_version(cert.get(), 2);
    uint64_t serial = 0;
    RAND_bytes(reinterpret_cast<unsigned char *>(&serial), sizeof serial);
    // The shift clears the top bit, so the serial stays below 2^63 and fits in eight bytes as a
    // positive DER integer.
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert.get()), serial >> 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 2 * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    // This pointer leads into the certificate, so the entries added below change its subject in
    // place and nothing is to be freed.
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(
        name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Nimbrel Tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(commonName.constData()), -1, -1, 0);
    return cert;
}

QByteArray certificateToPem(X509 *cert)
{
    Bio bio(BIO_new(BIO_s_mem()));
    require(PEM_write_bio_X509(bio.get(), cert) == 1, "certificate PEM");
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // Copies the bytes out, since data points into the buffer that bio frees on return.
    return QByteArray(data, int(size));
}

QByteArray keyToPem(EVP_PKEY *key)
{
    Bio bio(BIO_new(BIO_s_mem()));
    require(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

} // namespace

struct TestCertificateAuthority::Private
{
    Pkey key;
    Cert cert;
    QByteArray pem;
};

TestCertificateAuthority::TestCertificateAuthority(const QString &commonName)
    : d(new Private)
{
    d->key = newKey();
    d->cert = newCertificate(d->key.get(), commonName.toUtf8());
    X509 *cert = d->cert.get();
    // Issuer equal to subject makes this a root, which ends the chain a client builds.
    X509_set_issuer_name(cert, X509_get_subject_name(cert));
    addExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(cert, cert, NID_subject_key_identifier, "hash");
    require(X509_sign(cert, d->key.get(), EVP_sha256()) > 0, "signing the authority");
    d->pem = certificateToPem(cert);
}

// Defaulted here, where Private is a complete type, as unique_ptr needs to delete it.
TestCertificateAuthority::~TestCertificateAuthority() = default;

QSslCertificate TestCertificateAuthority::certificate() const { return QSslCertificate(d->pem, QSsl::Pem); }

QByteArray TestCertificateAuthority::certificatePem() const { return d->pem; }

TestCertificateAuthority::Identity TestCertificateAuthority::issueServerIdentity(const QStringList &hosts) const
{
    Pkey key = newKey();
    const QString commonName = hosts.value(0, QStringLiteral("127.0.0.1"));
    Cert cert = newCertificate(key.get(), commonName.toUtf8());
    X509_set_issuer_name(cert.get(), X509_get_subject_name(d->cert.get()));
    QStringList names;
    for (const QString &host : hosts)
        names << (QHostAddress(host).isNull() ? QStringLiteral("DNS:") : QStringLiteral("IP:")) + host;
    addExtension(cert.get(), d->cert.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), d->cert.get(), NID_key_usage, "critical,digitalSignature,keyAgreement");
    addExtension(cert.get(), d->cert.get(), NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), d->cert.get(), NID_subject_alt_name, names.join(QLatin1Char(',')).toUtf8());
    addExtension(cert.get(), d->cert.get(), NID_authority_key_identifier, "keyid:always");
    require(X509_sign(cert.get(), d->key.get(), EVP_sha256()) > 0, "signing the server certificate");

    Identity identity;
    identity.certificatePem = certificateToPem(cert.get());
    identity.privateKeyPem = keyToPem(key.get());
    identity.certificate = QSslCertificate(identity.certificatePem, QSsl::Pem);
    identity.privateKey = QSslKey(identity.privateKeyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    // Qt's constructors return null objects on unreadable PEM instead of throwing, so the failure
    // is raised here.
    require(!identity.certificate.isNull() && !identity.privateKey.isNull(), "loading the identity into Qt");
    return identity;
}

void TestCertificateAuthority::trustInDefaultConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(certificate());
    // defaultConfiguration() returned a copy, so the change counts only once it is set back. It
    // then lasts for the rest of the process, beyond the life of this object.
    QSslConfiguration::setDefaultConfiguration(configuration);
}
