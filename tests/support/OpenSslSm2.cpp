/*
 * Holds one SM2 key as an EVP_PKEY and turns OpenSSL's own forms into plain byte vectors and back.
 * The constructors fill m_key, by generating a pair or through fromParts, and the other methods
 * borrow it through contexts they free themselves. OpenSSL signs and verifies in DER, so sign
 * takes r and s out of that encoding and verify builds it again. A key that could not be made
 * leaves m_key null.
 */
#include "OpenSslSm2.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/param_build.h>

namespace {

// Pads on the left to a fixed 32 bytes, since a BIGNUM keeps no leading zeros: the value 0x0102
// becomes thirty zero bytes, then 01 02.
OpenSslSm2::Bytes bnBytes(const BIGNUM *bn)
{
    OpenSslSm2::Bytes out(32);
    BN_bn2binpad(bn, out.data(), 32);
    return out;
}

} // namespace

OpenSslSm2::OpenSslSm2() { m_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2"); }

OpenSslSm2::OpenSslSm2(const Bytes &d, const Bytes &x, const Bytes &y) { fromParts(&d, x, y); }

OpenSslSm2::OpenSslSm2(const Bytes &x, const Bytes &y) { fromParts(nullptr, x, y); }

OpenSslSm2::~OpenSslSm2() { EVP_PKEY_free(m_key); }

void OpenSslSm2::fromParts(const Bytes *d, const Bytes &x, const Bytes &y)
{
    // The byte 0x04 marks an uncompressed point, so two 32-byte coordinates give 65 bytes in all.
    Bytes point { 0x04 };
    point.insert(point.end(), x.begin(), x.end());
    point.insert(point.end(), y.begin(), y.end());
    OSSL_PARAM_BLD *build = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_utf8_string(build, OSSL_PKEY_PARAM_GROUP_NAME, "SM2", 0);
    OSSL_PARAM_BLD_push_octet_string(build, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size());
    BIGNUM *priv = nullptr;
    if (d) {
        priv = BN_bin2bn(d->data(), static_cast<int>(d->size()), nullptr);
        // The builder only refers to priv and point until OSSL_PARAM_BLD_to_param copies them, so
        // both must live at least that long.
        OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_PRIV_KEY, priv);
    }
    OSSL_PARAM *params = OSSL_PARAM_BLD_to_param(build);
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_from_name(nullptr, "SM2", nullptr);
    if (EVP_PKEY_fromdata_init(ctx) <= 0
        || EVP_PKEY_fromdata(ctx, &m_key, d ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params) <= 0)
        m_key = nullptr;
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    BN_clear_free(priv);
}

OpenSslSm2::Bytes OpenSslSm2::bnParam(const char *name) const
{
    BIGNUM *bn = nullptr;
    EVP_PKEY_get_bn_param(m_key, name, &bn);
    Bytes out = bnBytes(bn);
    BN_clear_free(bn);
    return out;
}

OpenSslSm2::Bytes OpenSslSm2::privateKey() const { return bnParam(OSSL_PKEY_PARAM_PRIV_KEY); }

OpenSslSm2::Bytes OpenSslSm2::publicX() const { return bnParam(OSSL_PKEY_PARAM_EC_PUB_X); }

OpenSslSm2::Bytes OpenSslSm2::publicY() const { return bnParam(OSSL_PKEY_PARAM_EC_PUB_Y); }

bool OpenSslSm2::sign(const Bytes &message, const std::string &id, Bytes &r, Bytes &s) const
{
    EVP_MD_CTX *md = EVP_MD_CTX_new();
    EVP_PKEY_CTX *pctx = EVP_PKEY_CTX_new(m_key, nullptr);
    // The id goes in before EVP_DigestSignInit because it enters the digest ahead of the message.
    // The digest context does not take over pctx, hence its separate free.
    EVP_PKEY_CTX_set1_id(pctx, id.data(), id.size());
    EVP_MD_CTX_set_pkey_ctx(md, pctx);
    // Two 32-byte integers need at most 72 bytes in DER: 2 for the sequence header and 35 for each
    // integer with its sign byte.
    unsigned char der[128];
    size_t len = sizeof der;
    const bool ok = EVP_DigestSignInit(md, nullptr, EVP_sm3(), nullptr, m_key) > 0
        && EVP_DigestSign(md, der, &len, message.data(), message.size()) > 0;
    EVP_MD_CTX_free(md);
    EVP_PKEY_CTX_free(pctx);
    if (!ok)
        return false;
    const unsigned char *p = der;
    ECDSA_SIG *sig = d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(len));
    if (!sig)
        return false;
    r = bnBytes(ECDSA_SIG_get0_r(sig));
    s = bnBytes(ECDSA_SIG_get0_s(sig));
    ECDSA_SIG_free(sig);
    return true;
}

bool OpenSslSm2::verify(const Bytes &message, const std::string &id, const Bytes &r, const Bytes &s) const
{
    // OpenSSL wants minimal DER integers.
    ECDSA_SIG *sig = ECDSA_SIG_new();
    // ECDSA_SIG_set0 takes ownership of both numbers, so freeing sig frees them too.
    ECDSA_SIG_set0(sig, BN_bin2bn(r.data(), static_cast<int>(r.size()), nullptr),
        BN_bin2bn(s.data(), static_cast<int>(s.size()), nullptr));
    unsigned char *der = nullptr;
    const int derLen = i2d_ECDSA_SIG(sig, &der);
    ECDSA_SIG_free(sig);
    EVP_MD_CTX *md = EVP_MD_CTX_new();
    EVP_PKEY_CTX *pctx = EVP_PKEY_CTX_new(m_key, nullptr);
    EVP_PKEY_CTX_set1_id(pctx, id.data(), id.size());
    EVP_MD_CTX_set_pkey_ctx(md, pctx);
    // A mismatch gives 0 and an error may give a negative value, so only exactly 1 counts as
    // verified.
    const bool ok = derLen > 0 && EVP_DigestVerifyInit(md, nullptr, EVP_sm3(), nullptr, m_key) > 0
        && EVP_DigestVerify(md, der, static_cast<size_t>(derLen), message.data(), message.size()) == 1;
    EVP_MD_CTX_free(md);
    EVP_PKEY_CTX_free(pctx);
    OPENSSL_free(der);
    return ok;
}

OpenSslSm2::Bytes OpenSslSm2::encrypt(const Bytes &plain) const
{
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(m_key, nullptr);
    // The spare 256 bytes cover what the ciphertext adds to the plaintext: the point, the 32-byte
    // hash and the DER headers.
    Bytes out(plain.size() + 256);
    size_t len = out.size();
    const bool ok
        = EVP_PKEY_encrypt_init(ctx) > 0 && EVP_PKEY_encrypt(ctx, out.data(), &len, plain.data(), plain.size()) > 0;
    EVP_PKEY_CTX_free(ctx);
    out.resize(ok ? len : 0);
    return out;
}

OpenSslSm2::Bytes OpenSslSm2::decrypt(const Bytes &der) const
{
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(m_key, nullptr);
    Bytes out(der.size() + 16);
    size_t len = out.size();
    const bool ok
        = EVP_PKEY_decrypt_init(ctx) > 0 && EVP_PKEY_decrypt(ctx, out.data(), &len, der.data(), der.size()) > 0;
    EVP_PKEY_CTX_free(ctx);
    out.resize(ok ? len : 0);
    return out;
}
