/*
 * Does the arithmetic of a 256-bit prime curve in Jacobian coordinates, where (x, y, z) stands for
 * the affine point (x/z^2, y/z^3), so that sums and doublings need no field inversion. create
 * checks the parameters, converts them and builds the generator table, then hands the curve out as
 * const. Plain coordinates come in through fromAffine and leave through toAffine. mulG only looks
 * up and adds table entries, while mulAdd recodes its second scalar and walks it with dbl and add.
 */
#include "GMCrypto/EcCurve.h"

namespace Tarvex {
namespace Halvik {

std::shared_ptr<const EcCurve> EcCurve::create(const unsigned char p[32], const unsigned char a[32],
    const unsigned char b[32], const unsigned char gx[32], const unsigned char gy[32], const unsigned char n[32])
{
    const BigNum pn = BigNum::fromBytes(p);
    const BigNum nn = BigNum::fromBytes(n);
    // Montgomery arithmetic needs odd moduli; the non-zero top words keep both at 2^192 or more.
    if (!(pn.w[0] & 1) || !(nn.w[0] & 1) || pn.w[3] == 0 || nn.w[3] == 0)
        return nullptr;
    std::shared_ptr<EcCurve> curve(new EcCurve);
    curve->m_fp = MontField(pn);
    curve->m_fn = MontField(nn);
    curve->m_aPlain = curve->m_fp.reduce(BigNum::fromBytes(a));
    curve->m_bPlain = curve->m_fp.reduce(BigNum::fromBytes(b));
    curve->m_gxPlain = curve->m_fp.reduce(BigNum::fromBytes(gx));
    curve->m_gyPlain = curve->m_fp.reduce(BigNum::fromBytes(gy));
    curve->m_a = curve->m_fp.toMont(curve->m_aPlain);
    curve->m_b = curve->m_fp.toMont(curve->m_bPlain);
    BigNum minus3;
    BigNum::sub(minus3, pn, BigNum::fromWord(3));
    // With a = p - 3, dbl can use a shorter slope formula.
    curve->m_aIsMinus3 = curve->m_aPlain == minus3;
    if (!curve->onCurve(curve->m_gxPlain, curve->m_gyPlain))
        return nullptr;
    curve->m_g = curve->fromAffine(curve->m_gxPlain, curve->m_gyPlain);
    curve->buildGeneratorTable();
    return curve;
}

bool EcCurve::onCurve(const BigNum &x, const BigNum &y) const
{
    if (BigNum::compare(x, m_fp.modulus()) >= 0 || BigNum::compare(y, m_fp.modulus()) >= 0)
        return false;
    const BigNum mx = m_fp.toMont(x);
    const BigNum my = m_fp.toMont(y);
    const BigNum rhs = m_fp.add(m_fp.mul(m_fp.add(m_fp.sqr(mx), m_a), mx), m_b);
    return m_fp.sqr(my) == rhs;
}

EcPoint EcCurve::fromAffine(const BigNum &x, const BigNum &y) const
{
    EcPoint r;
    r.x = m_fp.toMont(x);
    r.y = m_fp.toMont(y);
    r.z = m_fp.one();
    return r;
}

bool EcCurve::toAffine(const EcPoint &p, BigNum &x, BigNum &y) const
{
    if (p.isInfinity())
        return false;
    const BigNum zi = m_fp.inv(p.z);
    const BigNum zi2 = m_fp.sqr(zi);
    x = m_fp.fromMont(m_fp.mul(p.x, zi2));
    y = m_fp.fromMont(m_fp.mul(p.y, m_fp.mul(zi2, zi)));
    return true;
}

EcPoint EcCurve::dbl(const EcPoint &p) const
{
    // A point with y = 0 has a vertical tangent, so its double is infinity, which a default
    // EcPoint stands for.
    if (p.isInfinity() || p.y.isZero())
        return EcPoint();
    const MontField &f = m_fp;
    const BigNum delta = f.sqr(p.z);
    const BigNum gamma = f.sqr(p.y);
    const BigNum beta = f.mul(p.x, gamma);
    BigNum alpha;
    if (m_aIsMinus3) {
        // For a = -3 the slope term 3x^2 + a*z^4 factors into 3(x - z^2)(x + z^2), which takes one
        // multiplication.
        const BigNum t = f.mul(f.sub(p.x, delta), f.add(p.x, delta));
        alpha = f.add(f.add(t, t), t);
    } else {
        const BigNum x2 = f.sqr(p.x);
        alpha = f.add(f.add(f.add(x2, x2), x2), f.mul(m_a, f.sqr(delta)));
    }
    const BigNum beta2 = f.add(beta, beta);
    const BigNum beta4 = f.add(beta2, beta2);
    const BigNum beta8 = f.add(beta4, beta4);
    EcPoint r;
    r.x = f.sub(f.sqr(alpha), beta8);
    const BigNum yz = f.mul(p.y, p.z);
    r.z = f.add(yz, yz);
    BigNum g2 = f.sqr(gamma);
    g2 = f.add(g2, g2);
    g2 = f.add(g2, g2);
    g2 = f.add(g2, g2);
    r.y = f.sub(f.mul(alpha, f.sub(beta4, r.x)), g2);
    return r;
}

EcPoint EcCurve::add(const EcPoint &p, const EcPoint &q) const
{
    if (p.isInfinity())
        return q;
    if (q.isInfinity())
        return p;
    const MontField &f = m_fp;
    const BigNum z1z1 = f.sqr(p.z);
    const BigNum z2z2 = f.sqr(q.z);
    // Scaling each x by the other point's z^2, and each y by its z^3, lets the affine values be
    // compared without a division.
    const BigNum u1 = f.mul(p.x, z2z2);
    const BigNum u2 = f.mul(q.x, z1z1);
    const BigNum s1 = f.mul(p.y, f.mul(q.z, z2z2));
    const BigNum s2 = f.mul(q.y, f.mul(p.z, z1z1));
    const BigNum h = f.sub(u2, u1);
    const BigNum r = f.sub(s2, s1);
    // Equal x means the same point or opposite ones. The formula below would give z = 0 for both,
    // so equal points must go to dbl.
    if (h.isZero())
        return r.isZero() ? dbl(p) : EcPoint();
    const BigNum hh = f.sqr(h);
    const BigNum hhh = f.mul(h, hh);
    const BigNum v = f.mul(u1, hh);
    EcPoint out;
    out.x = f.sub(f.sub(f.sqr(r), hhh), f.add(v, v));
    out.y = f.sub(f.mul(r, f.sub(v, out.x)), f.mul(s1, hhh));
    out.z = f.mul(f.mul(p.z, q.z), h);
    return out;
}

// The sum for a table entry, whose z is one: u1 and s1 of add are then p.x and p.y, which saves
// multiplications. An Affine cannot stand for infinity.
EcPoint EcCurve::addAffine(const EcPoint &p, const Affine &q) const
{
    const MontField &f = m_fp;
    if (p.isInfinity()) {
        EcPoint r;
        r.x = q.x;
        r.y = q.y;
        r.z = f.one();
        return r;
    }
    const BigNum z1z1 = f.sqr(p.z);
    const BigNum u2 = f.mul(q.x, z1z1);
    const BigNum s2 = f.mul(q.y, f.mul(p.z, z1z1));
    const BigNum h = f.sub(u2, p.x);
    const BigNum r = f.sub(s2, p.y);
    if (h.isZero())
        return r.isZero() ? dbl(p) : EcPoint();
    const BigNum hh = f.sqr(h);
    const BigNum hhh = f.mul(h, hh);
    const BigNum v = f.mul(p.x, hh);
    EcPoint out;
    out.x = f.sub(f.sub(f.sqr(r), hhh), f.add(v, v));
    out.y = f.sub(f.mul(r, f.sub(v, out.x)), f.mul(p.y, hhh));
    out.z = f.mul(p.z, h);
    return out;
}

EcPoint EcCurve::negate(const EcPoint &p) const
{
    EcPoint r = p;
    r.y = m_fp.neg(p.y);
    return r;
}

void EcCurve::buildGeneratorTable()
{
    std::vector<EcPoint> points;
    points.reserve(64 * 15);
    EcPoint base = m_g;
    for (int i = 0; i < 64; ++i) {
        EcPoint multiple = base;
        for (int j = 1; j <= 15; ++j) {
            points.push_back(multiple);
            // For j = 1 this adds base to itself, which add passes on to dbl.
            multiple = add(multiple, base);
        }
        base = multiple; // 16 * base
    }
    // One inversion for all: prefix products, then walk back.
    const size_t count = points.size();
    std::vector<BigNum> prefix(count);
    BigNum acc = m_fp.one();
    for (size_t i = 0; i < count; ++i) {
        prefix[i] = acc;
        // No z is zero here: j * 16^i has no prime factor above 13, so it is no multiple of the
        // large prime order. A single zero would ruin the product for all points.
        acc = m_fp.mul(acc, points[i].z);
    }
    BigNum inv = m_fp.inv(acc);
    m_table.resize(count);
    for (size_t i = count; i-- > 0;) {
        // inv is the inverse of the product of z[0] to z[i]. With three points, 1/(z0*z1*z2) times
        // prefix[2] = z0*z1 leaves 1/z2; multiplying by z2 then gives 1/(z0*z1) for the next step.
        const BigNum zi = m_fp.mul(inv, prefix[i]);
        inv = m_fp.mul(inv, points[i].z);
        const BigNum zi2 = m_fp.sqr(zi);
        m_table[i].x = m_fp.mul(points[i].x, zi2);
        m_table[i].y = m_fp.mul(points[i].y, m_fp.mul(zi2, zi));
    }
}

EcPoint EcCurve::mulG(const BigNum &k) const
{
    EcPoint acc;
    for (int i = 0; i < 64; ++i) {
        // One hexadecimal digit of k per window, so no doubling is needed. For k = 0x2f, digit 15
        // takes entry 14 (15G) and digit 2 of window 1 takes entry 16 (32G), together 47G.
        const unsigned d = static_cast<unsigned>(k.w[i / 16] >> (4 * (i % 16))) & 0xf;
        if (d)
            acc = addAffine(acc, m_table[static_cast<size_t>(i * 15) + d - 1]);
    }
    return acc;
}

namespace {

// Width-5 non-adjacent form, least significant digit first; digits odd in -15..15 or 0.
int recodeWnaf(const BigNum &k, signed char digits[258])
{
    // The fifth word takes the carry when a negative digit is subtracted from a scalar near 2^256.
    uint64_t w[5] = { k.w[0], k.w[1], k.w[2], k.w[3], 0 };
    int length = 0;
    auto isZero = [&w] { return (w[0] | w[1] | w[2] | w[3] | w[4]) == 0; };
    while (!isZero()) {
        int digit = 0;
        if (w[0] & 1) {
            // Taking the digit away clears the low five bits, so at least four zeros follow. 29
            // gives -3, leaving 32, then four zeros and 1: 32 - 3 = 29.
            digit = static_cast<int>(w[0] & 31);
            if (digit > 16)
                digit -= 32;
            // w -= digit
            if (digit > 0) {
                uint64_t borrow = static_cast<uint64_t>(digit);
                for (int i = 0; i < 5 && borrow; ++i) {
                    const uint64_t before = w[i];
                    w[i] -= borrow;
                    borrow = before < borrow ? 1 : 0;
                }
            } else {
                uint64_t carry = static_cast<uint64_t>(-digit);
                for (int i = 0; i < 5 && carry; ++i) {
                    w[i] += carry;
                    carry = w[i] < carry ? 1 : 0;
                }
            }
        }
        digits[length++] = static_cast<signed char>(digit);
        for (int i = 0; i < 4; ++i)
            w[i] = w[i] >> 1 | w[i + 1] << 63;
        w[4] >>= 1;
    }
    return length;
}

} // namespace

EcPoint EcCurve::mul(const BigNum &k, const EcPoint &p) const { return mulAdd(BigNum(), k, p); }

EcPoint EcCurve::mulAdd(const BigNum &k1, const BigNum &k2, const EcPoint &p) const
{
    // Non-zero digits are odd, so odd multiples are enough: digit 7 uses odd[3], and -7 its
    // negative.
    EcPoint odd[8]; // P, 3P, ..., 15P
    odd[0] = p;
    const EcPoint twice = dbl(p);
    for (int i = 1; i < 8; ++i)
        odd[i] = add(odd[i - 1], twice);
    signed char digits[258];
    const int length = recodeWnaf(k2, digits);
    EcPoint acc;
    for (int i = length - 1; i >= 0; --i) {
        acc = dbl(acc);
        const int d = digits[i];
        if (d > 0)
            acc = add(acc, odd[(d - 1) / 2]);
        else if (d < 0)
            acc = add(acc, negate(odd[(-d - 1) / 2]));
    }
    return k1.isZero() ? acc : add(acc, mulG(k1));
}

} // namespace Halvik
} // namespace Tarvex
