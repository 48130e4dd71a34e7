#pragma once

#include "GMCrypto/MontField.h"

#include <memory>
#include <vector>

namespace Tarvex {
namespace Halvik {

// A point in Jacobian coordinates, Montgomery form; z == 0 is the point at infinity.
struct EcPoint
{
    BigNum x, y, z;
    bool isInfinity() const { return z.isZero(); }
};

// A short Weierstrass curve y^2 = x^3 + ax + b over a 256-bit prime field with a prime order n:
// point arithmetic, a fixed-base table for the generator and a signed-window (wNAF) scalar
// multiplication for other points. Plain values are ordinary numbers below p or n.
class EcCurve
{
public:
    // All values plain, big-endian 32 bytes. Null when the parameters do not form a usable curve
    // (even modulus, generator off the curve).
    static std::shared_ptr<const EcCurve> create(const unsigned char p[32], const unsigned char a[32],
        const unsigned char b[32], const unsigned char gx[32], const unsigned char gy[32], const unsigned char n[32]);

    const MontField &field() const { return m_fp; }
    const MontField &order() const { return m_fn; }
    const BigNum &aPlain() const { return m_aPlain; }
    const BigNum &bPlain() const { return m_bPlain; }
    const BigNum &gxPlain() const { return m_gxPlain; }
    const BigNum &gyPlain() const { return m_gyPlain; }

    bool onCurve(const BigNum &x, const BigNum &y) const; // plain coordinates
    EcPoint fromAffine(const BigNum &x, const BigNum &y) const; // plain coordinates
    // Plain affine coordinates; false for the point at infinity.
    bool toAffine(const EcPoint &p, BigNum &x, BigNum &y) const;

    EcPoint mulG(const BigNum &k) const;
    EcPoint mul(const BigNum &k, const EcPoint &p) const;
    // k1*G + k2*P.
    EcPoint mulAdd(const BigNum &k1, const BigNum &k2, const EcPoint &p) const;

    EcPoint dbl(const EcPoint &p) const;
    EcPoint add(const EcPoint &p, const EcPoint &q) const;
    EcPoint negate(const EcPoint &p) const;

private:
    struct Affine
    {
        BigNum x, y; // Montgomery form
    };

    EcCurve() = default;
    EcPoint addAffine(const EcPoint &p, const Affine &q) const;
    void buildGeneratorTable();

    MontField m_fp, m_fn;
    BigNum m_a, m_b; // Montgomery form
    bool m_aIsMinus3 = false;
    BigNum m_aPlain, m_bPlain, m_gxPlain, m_gyPlain;
    EcPoint m_g;
    // m_table[i * 15 + j - 1] = j * 16^i * G, for windows i 0..63 and digits j 1..15.
    std::vector<Affine> m_table;
};

} // namespace Halvik
} // namespace Tarvex
