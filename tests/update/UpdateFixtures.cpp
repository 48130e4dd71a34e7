/*
 * Makes zip archives and signing keys for the updater's tests. One shared entry writer fills an
 * archive that lies in a file or in memory, so both forms come out alike. The key class holds an
 * OpenSSL key pair for its lifetime, hands out either half as PEM and signs bytes with SHA-256.
 * Failures come back as false or an empty array.
 */
#include "UpdateFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipnewinfo.h>

namespace UpdateFixtures {

namespace {

bool WriteEntries(QuaZip &zip, const Entries &entries)
{
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto &entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
            return false;
        // An empty entry, such as a folder, is opened and closed without a write.
        if (!entry.second.isEmpty() && file.write(entry.second) != entry.second.size())
            return false;
        file.close();
    }
    // Closing writes the central directory, so the error is read only afterwards.
    zip.close();
    return zip.getZipError() == 0;
}

QByteArray ReadBio(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // Copies the bytes: the BIO owns them and the callers free it next.
    return QByteArray(data, int(size));
}

} // namespace

bool WriteZip(const QString &path, const Entries &entries)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QuaZip zip(path);
    return WriteEntries(zip, entries);
}

QByteArray ZipBytes(const Entries &entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QuaZip zip(&buffer);
    if (!WriteEntries(zip, entries))
        return QByteArray();
    return buffer.data();
}

struct PublisherKey::Private
{
    EVP_PKEY *key = nullptr;
};

PublisherKey::PublisherKey(const char *type)
    : d(new Private)
{
    if (qstrcmp(type, "EC") == 0)
        d->key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    else
        d->key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048));
}

PublisherKey::~PublisherKey() { EVP_PKEY_free(d->key); }

QByteArray PublisherKey::PublicKeyPem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, d->key);
    const QByteArray pem = ReadBio(bio);
    BIO_free(bio);
    return pem;
}

QByteArray PublisherKey::PrivateKeyPem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, d->key, nullptr, nullptr, 0, nullptr, nullptr);
    const QByteArray pem = ReadBio(bio);
    BIO_free(bio);
    return pem;
}

QByteArray PublisherKey::Sign(const QByteArray &data) const
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    size_t size = 0;
    QByteArray signature;
    // The first call, without a buffer, asks for the largest size; the second signs and sets the
    // true one, which for EC can be shorter.
    if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, d->key) == 1
        && EVP_DigestSign(
               context, nullptr, &size, reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
            == 1) {
        signature.resize(int(size));
        if (EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &size,
                reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
            == 1)
            signature.resize(int(size));
        else
            signature.clear();
    }
    EVP_MD_CTX_free(context);
    return signature;
}

} // namespace UpdateFixtures
