/*
 * Runs one SM4 encryption or decryption over the whole input and returns as many bytes as the
 * cipher reports written.
 */
#include "OpenSslSm4.h"

#include <openssl/evp.h>

std::vector<unsigned char> openSslSm4(const char *mode, bool encrypt, const std::vector<unsigned char> &key,
    const std::vector<unsigned char> &iv, const std::vector<unsigned char> &in)
{
    const std::vector<unsigned char> zeroIv(16, 0);
    EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, mode, nullptr);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex2(ctx, cipher, key.data(), (iv.empty() ? zeroIv : iv).data(), encrypt ? 1 : 0, nullptr);
    // With padding off, ECB and CBC need input in whole 16-byte blocks, while OFB takes any
    // length.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    std::vector<unsigned char> out(in.size() + 16);
    int len = 0, tail = 0;
    EVP_CipherUpdate(ctx, out.data(), &len, in.data(), static_cast<int>(in.size()));
    EVP_CipherFinal_ex(ctx, out.data() + len, &tail);
    out.resize(static_cast<size_t>(len + tail));
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    return out;
}
