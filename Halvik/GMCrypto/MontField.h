#pragma once

#include <cstdint>

namespace Tarvex {
namespace Halvik {

// A 256-bit number as four 64-bit words, least significant first.
struct BigNum
{
    uint64_t w[4] = { 0, 0, 0, 0 };

    static BigNum fromBytes(const unsigned char be[32]);
    void toBytes(unsigned char be[32]) const;
    static BigNum fromWord(uint64_t v);
    bool isZero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
    bool operator==(const BigNum &o) const
    {
        return w[0] == o.w[0] && w[1] == o.w[1] && w[2] == o.w[2] && w[3] == o.w[3];
    }
    bool operator!=(const BigNum &o) const { return !(*this == o); }
    // -1, 0, 1.
    static int compare(const BigNum &a, const BigNum &b);
    // r = a + b, returning the carry; r = a - b, returning the borrow.
    static uint64_t add(BigNum &r, const BigNum &a, const BigNum &b);
    static uint64_t sub(BigNum &r, const BigNum &a, const BigNum &b);
    bool bit(int i) const { return (w[i / 64] >> (i % 64)) & 1; }
    void clear();
};

// Arithmetic modulo an odd 256-bit modulus (the curve's field prime or its order). Values in
// Montgomery form unless a function says otherwise; every result is fully reduced.
class MontField
{
public:
    MontField() = default;
    explicit MontField(const BigNum &modulus);

    const BigNum &modulus() const { return m_m; }
    const BigNum &one() const { return m_one; }

    BigNum mul(const BigNum &a, const BigNum &b) const;
    BigNum sqr(const BigNum &a) const { return mul(a, a); }
    BigNum add(const BigNum &a, const BigNum &b) const;
    BigNum sub(const BigNum &a, const BigNum &b) const;
    BigNum neg(const BigNum &a) const;
    // a^(m-2): the inverse for a prime modulus (0 stays 0).
    BigNum inv(const BigNum &a) const;

    // Into Montgomery form; any value below 2^256 is reduced on the way.
    BigNum toMont(const BigNum &plain) const { return mul(plain, m_r2); }
    BigNum fromMont(const BigNum &a) const;
    // plain mod m for any value below 2^256.
    BigNum reduce(const BigNum &plain) const { return fromMont(toMont(plain)); }
    // Plain-domain helpers built on the ones above.
    BigNum mulPlain(const BigNum &a, const BigNum &b) const { return fromMont(mul(toMont(a), toMont(b))); }
    BigNum invPlain(const BigNum &a) const { return fromMont(inv(toMont(a))); }

private:
    BigNum m_m;
    uint64_t m_minv = 0; // -m^-1 mod 2^64
    BigNum m_r2; // 2^512 mod m
    BigNum m_one; // 2^256 mod m
};

} // namespace Halvik
} // namespace Tarvex
