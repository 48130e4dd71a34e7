#pragma once

#include <openssl/evp.h>

#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

Bytes fromHex(const std::string &hex);
std::string toHex(const unsigned char *data, size_t len);
std::string toHex(const Bytes &bytes);
Bytes toBytes(const std::string &text);

struct PkeyDeleter
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

// RSA keys made once per test program (the 2048-bit one is slow to make) and their PEM forms.
struct TestRsaKey
{
    Pkey key;
    std::string privatePkcs8Pem;   // "PRIVATE KEY"
    std::string privateRsaPem;     // "RSA PRIVATE KEY"
    std::string publicSpkiPem;     // "PUBLIC KEY"
    std::string publicPkcs1Pem;    // "RSA PUBLIC KEY"
    std::string certificatePem;    // self-signed
    std::string neText;            // "N:<hex>,E:<hex>"

    // The private key as encrypted PKCS#8 under the password.
    std::string encryptedPrivatePem(const std::string &password) const;
    // A new public-only key object.
    Pkey publicKey() const;
};

const TestRsaKey &rsaKey2048();
const TestRsaKey &rsaKey512();

// Writes a file (binary) and returns its path.
std::string writeFile(const std::string &path, const std::string &contents);
std::string writeFile(const std::string &path, const Bytes &contents);
Bytes readFile(const std::string &path);
