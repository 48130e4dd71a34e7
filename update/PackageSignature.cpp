#include "PackageSignature.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <functional>
#include <memory>

namespace Update {

namespace {

// Hands the device's bytes from where it stands to its end to 'take' in pieces (a package can be larger than what
// should sit in memory at once); false when a read fails or 'take' refuses a piece.
bool ReadInPieces(QIODevice &in, const std::function<bool(const char *data, qint64 size)> &take)
{
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(block.data(), block.size());
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        if (!take(block.constData(), read))
            return false;
    }
}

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
    QFile package(packagePath);
    return package.open(QIODevice::ReadOnly) && Verify(package, signature, publicKeyPath);
}

bool PackageSignature::Verify(QIODevice &package, const QByteArray &signature, const QString &publicKeyPath)
{
    if (signature.isEmpty() || !package.isReadable() || !package.seek(0))
        return false;
    const auto key = ReadPublicKey(publicKeyPath);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    const bool read = ReadInPieces(package, [&context](const char *data, qint64 size) {
        return EVP_DigestVerifyUpdate(context.get(), data, size_t(size)) == 1;
    });
    return read
        && EVP_DigestVerifyFinal(
               context.get(), reinterpret_cast<const unsigned char *>(signature.constData()), size_t(signature.size()))
        == 1;
}

std::unique_ptr<QTemporaryFile> PackageSignature::PrivateCopy(const QString &packagePath)
{
    QFile package(packagePath);
    if (!package.open(QIODevice::ReadOnly))
        return nullptr;
    // Beside the package, with its suffix (an installer runs from its copy); a temporary file is
    // made for its owner alone to read and write.
    const QFileInfo info(package);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    auto copy = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/package-XXXXXX") + suffix);
    if (!copy->open())
        return nullptr;
    const bool copied
        = ReadInPieces(package, [&copy](const char *data, qint64 size) { return copy->write(data, size) == size; });
    if (!copied || !copy->flush() || !copy->seek(0))
        return nullptr;
    return copy;
}

} // namespace Update
