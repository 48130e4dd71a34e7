#pragma once

#include <openssl/evp.h>

#include <memory>
#include <string>
#include <vector>

// An SM2 key of OpenSSL 3, the independent counterpart of the cipher library's own SM2 in tests
// and in the fake key service: raw 32-byte big-endian values in and out, signatures as (r, s).
class OpenSslSm2
{
public:
    using Bytes = std::vector<unsigned char>;

    // A fresh key pair.
    OpenSslSm2();
    // A key from its private scalar and public point (x, y), or only the public point.
    OpenSslSm2(const Bytes &d, const Bytes &x, const Bytes &y);
    OpenSslSm2(const Bytes &x, const Bytes &y);
    ~OpenSslSm2();
    OpenSslSm2(const OpenSslSm2 &) = delete;
    OpenSslSm2 &operator=(const OpenSslSm2 &) = delete;

    bool valid() const { return m_key != nullptr; }
    Bytes privateKey() const; // 32 bytes
    Bytes publicX() const; // 32 bytes
    Bytes publicY() const;

    // Signature over SM3(Z(id) ‖ message); r and s 32 bytes each. Empty on failure.
    bool sign(const Bytes &message, const std::string &id, Bytes &r, Bytes &s) const;
    bool verify(const Bytes &message, const std::string &id, const Bytes &r, const Bytes &s) const;
    // DER ciphertext (x1, y1, C3, C2) and back; empty on failure.
    Bytes encrypt(const Bytes &plain) const;
    Bytes decrypt(const Bytes &der) const;

private:
    Bytes bnParam(const char *name) const; // 32 bytes
    void fromParts(const Bytes *d, const Bytes &x, const Bytes &y);
    EVP_PKEY *m_key = nullptr;
};
