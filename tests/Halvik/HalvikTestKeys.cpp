#include "HalvikTestKeys.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/encoder.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

void require(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("test key set-up failed: ") + what);
}

std::string bioText(BIO *bio)
{
    char *data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<size_t>(len));
    BIO_free(bio);
    return text;
}

std::string encodeKey(EVP_PKEY *key, int selection, const char *structure)
{
    BIO *bio = BIO_new(BIO_s_mem());
    OSSL_ENCODER_CTX *ctx = OSSL_ENCODER_CTX_new_for_pkey(key, selection, "PEM", structure, nullptr);
    require(ctx && OSSL_ENCODER_to_bio(ctx, bio) == 1, structure);
    OSSL_ENCODER_CTX_free(ctx);
    return bioText(bio);
}

std::string upperHexOf(EVP_PKEY *key, const char *name)
{
    BIGNUM *number = nullptr;
    require(EVP_PKEY_get_bn_param(key, name, &number) == 1, name);
    Bytes bytes(static_cast<size_t>(BN_num_bytes(number)));
    BN_bn2bin(number, bytes.data());
    BN_free(number);
    std::string hex = toHex(bytes);
    for (char &c : hex)
        c = static_cast<char>(toupper(c));
    return hex;
}

std::string selfSignedCertificate(EVP_PKEY *key)
{
    X509 *cert = X509_new();
    require(cert != nullptr, "certificate");
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Halvik test"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    require(X509_sign(cert, key, EVP_sha256()) > 0, "certificate signature");
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    X509_free(cert);
    return bioText(bio);
}

TestRsaKey makeKey(unsigned int bits)
{
    TestRsaKey k;
    k.key.reset(EVP_RSA_gen(bits));
    require(k.key != nullptr, "RSA key");
    k.privatePkcs8Pem = encodeKey(k.key.get(), EVP_PKEY_KEYPAIR, "PrivateKeyInfo");
    k.privateRsaPem = encodeKey(k.key.get(), EVP_PKEY_KEYPAIR, "type-specific");
    k.publicSpkiPem = encodeKey(k.key.get(), EVP_PKEY_PUBLIC_KEY, "SubjectPublicKeyInfo");
    k.publicPkcs1Pem = encodeKey(k.key.get(), EVP_PKEY_PUBLIC_KEY, "type-specific");
    k.certificatePem = selfSignedCertificate(k.key.get());
    k.neText = "N:" + upperHexOf(k.key.get(), OSSL_PKEY_PARAM_RSA_N)
        + ",E:" + upperHexOf(k.key.get(), OSSL_PKEY_PARAM_RSA_E);
    return k;
}

} // namespace

Bytes fromHex(const std::string &hex)
{
    Bytes bytes;
    std::string digits;
    for (char c : hex)
        if (isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string toHex(const unsigned char *data, size_t len)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < len; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

std::string toHex(const Bytes &bytes) { return toHex(bytes.data(), bytes.size()); }

Bytes toBytes(const std::string &text) { return Bytes(text.begin(), text.end()); }

std::string TestRsaKey::encryptedPrivatePem(const std::string &password) const
{
    BIO *bio = BIO_new(BIO_s_mem());
    require(PEM_write_bio_PKCS8PrivateKey(
                bio, key.get(), EVP_aes_256_cbc(), password.data(), static_cast<int>(password.size()), nullptr, nullptr)
            == 1,
        "encrypted key");
    return bioText(bio);
}

Pkey TestRsaKey::publicKey() const
{
    BIO *bio = BIO_new_mem_buf(publicSpkiPem.data(), static_cast<int>(publicSpkiPem.size()));
    Pkey pub(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    require(pub != nullptr, "public key");
    return pub;
}

const TestRsaKey &rsaKey2048()
{
    static const TestRsaKey key = makeKey(2048);
    return key;
}

const TestRsaKey &rsaKey512()
{
    static const TestRsaKey key = makeKey(512);
    return key;
}

std::string writeFile(const std::string &path, const std::string &contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    require(static_cast<bool>(out), "writing a file");
    return path;
}

std::string writeFile(const std::string &path, const Bytes &contents)
{
    return writeFile(path, std::string(contents.begin(), contents.end()));
}

Bytes readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

Bytes encryptKeyFileBody(const std::string &fileKey, const Bytes &compressed)
{
    Bytes file = fromHex("22222222 11111111 01000000");
    const unsigned char iv[16] = { 0 };
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    Bytes body(compressed.size() + 16);
    int len = 0, tail = 0;
    require(
        EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char *>(fileKey.data()), iv)
                == 1
            && EVP_EncryptUpdate(ctx, body.data(), &len, compressed.data(), static_cast<int>(compressed.size())) == 1
            && EVP_EncryptFinal_ex(ctx, body.data() + len, &tail) == 1,
        "encrypt");
    EVP_CIPHER_CTX_free(ctx);
    file.insert(file.end(), body.begin(), body.begin() + len + tail);
    return file;
}

} // namespace

Bytes keyFileApart(const std::string &fileKey, const Bytes &plain)
{
    uLongf compressedLen = compressBound(static_cast<uLong>(plain.size()));
    Bytes compressed(compressedLen);
    require(compress2(compressed.data(), &compressedLen, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION) == Z_OK,
        "compress");
    compressed.resize(compressedLen);
    return encryptKeyFileBody(fileKey, compressed);
}

Bytes keyFileOfZerosApart(const std::string &fileKey, size_t size)
{
    const Bytes zeros(1 << 20, 0);
    Bytes compressed;
    Bytes chunk(1 << 16);
    z_stream stream = {};
    require(deflateInit(&stream, 1) == Z_OK, "deflate");
    size_t left = size;
    int ret = Z_OK;
    while (ret != Z_STREAM_END) {
        const size_t piece = left < zeros.size() ? left : zeros.size();
        stream.next_in = const_cast<unsigned char *>(zeros.data());
        stream.avail_in = static_cast<uInt>(piece);
        left -= piece;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(chunk.size());
            ret = deflate(&stream, flush);
            compressed.insert(compressed.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return encryptKeyFileBody(fileKey, compressed);
}

Bytes readKeyFileApart(const std::string &fileKey, const Bytes &file)
{
    if (file.size() < 12)
        return Bytes();
    const unsigned char iv[16] = { 0 };
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    Bytes compressed(file.size());
    int len = 0, tail = 0;
    const bool ok = EVP_DecryptInit_ex(
                        ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char *>(fileKey.data()), iv)
            == 1
        && EVP_DecryptUpdate(ctx, compressed.data(), &len, file.data() + 12, static_cast<int>(file.size() - 12)) == 1
        && EVP_DecryptFinal_ex(ctx, compressed.data() + len, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return Bytes();
    Bytes plain(1 << 20);
    uLongf plainLen = plain.size();
    if (uncompress(plain.data(), &plainLen, compressed.data(), static_cast<uLong>(len + tail)) != Z_OK)
        return Bytes();
    plain.resize(plainLen);
    return plain;
}

std::string fileKeyOf(const std::string &fixPart)
{
    Bytes mixed(fixPart.begin(), fixPart.end());
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] ^= static_cast<unsigned char>(i + 1);
    unsigned char digest[16];
    EVP_Digest(mixed.data(), mixed.size(), digest, nullptr, EVP_md5(), nullptr);
    return toHex(digest, 16);
}
