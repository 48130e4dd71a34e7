#include "HalvikTestKeys.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/encoder.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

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
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Halvik test"), -1,
                               -1, 0);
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
    k.neText = "N:" + upperHexOf(k.key.get(), OSSL_PKEY_PARAM_RSA_N) + ",E:" +
               upperHexOf(k.key.get(), OSSL_PKEY_PARAM_RSA_E);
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

std::string toHex(const Bytes &bytes)
{
    return toHex(bytes.data(), bytes.size());
}

Bytes toBytes(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

std::string TestRsaKey::encryptedPrivatePem(const std::string &password) const
{
    BIO *bio = BIO_new(BIO_s_mem());
    require(PEM_write_bio_PKCS8PrivateKey(bio, key.get(), EVP_aes_256_cbc(), password.data(),
                                          static_cast<int>(password.size()), nullptr, nullptr) == 1,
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
