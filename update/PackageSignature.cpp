#include "PackageSignature.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace Update {

namespace {

struct KeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct ContextFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
struct BioFree
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};

std::unique_ptr<EVP_PKEY, KeyFree> ReadPublicKey(const QString &path)
{
    QFile file(path);
    // A key file is small; anything larger is not one.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return nullptr;
    const QByteArray pem = file.readAll();
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    return std::unique_ptr<EVP_PKEY, KeyFree>(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
}

} // namespace

bool PackageSignature::Verify(const QString &packagePath, const QByteArray &signature, const QString &publicKeyPath)
{
    if (signature.isEmpty())
        return false;
    const auto key = ReadPublicKey(publicKeyPath);
    if (!key)
        return false;
    QFile package(packagePath);
    if (!package.open(QIODevice::ReadOnly))
        return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    // Read in pieces: a package can be larger than what should sit in memory at once.
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 read = package.read(block.data(), block.size());
        if (read < 0)
            return false;
        if (read == 0)
            break;
        if (EVP_DigestVerifyUpdate(context.get(), block.constData(), size_t(read)) != 1)
            return false;
    }
    return EVP_DigestVerifyFinal(
               context.get(), reinterpret_cast<const unsigned char *>(signature.constData()), size_t(signature.size()))
        == 1;
}

} // namespace Update
