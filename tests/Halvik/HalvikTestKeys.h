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
    std::string privatePkcs8Pem; // "PRIVATE KEY"
    std::string privateRsaPem; // "RSA PRIVATE KEY"
    std::string publicSpkiPem; // "PUBLIC KEY"
    std::string publicPkcs1Pem; // "RSA PUBLIC KEY"
    std::string certificatePem; // self-signed
    std::string neText; // "N:<hex>,E:<hex>"

    // The private key as encrypted PKCS#8 under the password.
    std::string encryptedPrivatePem(const std::string &password) const;
    // A new public-only key object.
    Pkey publicKey() const;
};

const TestRsaKey &rsaKey2048();
const TestRsaKey &rsaKey512();

// A version-1 key file made with OpenSSL and zlib alone: header 22 22 22 22 11 11 11 11 01 00 00 00,
// then AES-256-CBC (zero IV, PKCS#7) under the 32 key characters of the zlib stream of plain.
Bytes keyFileApart(const std::string &fileKey, const Bytes &plain);
// The same for plain data of size zero bytes, compressed in pieces (large sizes stay cheap).
Bytes keyFileOfZerosApart(const std::string &fileKey, size_t size);
// The plain data of such a file, read with OpenSSL and zlib alone; empty when it does not decrypt.
Bytes readKeyFileApart(const std::string &fileKey, const Bytes &file);
// The file key of a key fixed part: MD5 of its bytes, each XOR its 1-based position, as 32
// lower-case hexadecimal characters.
std::string fileKeyOf(const std::string &fixPart);

// Writes a file (binary) and returns its path.
std::string writeFile(const std::string &path, const std::string &contents);
std::string writeFile(const std::string &path, const Bytes &contents);
Bytes readFile(const std::string &path);
