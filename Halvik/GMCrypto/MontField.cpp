/*
 * Implements 256-bit integers on four 64-bit words and, on top of them, Montgomery arithmetic for
 * an odd modulus. The MontField constructor derives the constants that mul needs, and conversion
 * and inversion are chains of mul. Callers bring plain numbers in with toMont, calculate, and
 * leave with fromMont.
 */
#include "GMCrypto/MontField.h"

#include <cstring>

namespace Tarvex {
namespace Halvik {

using u128 = unsigned __int128;

// The bytes are big-endian but the words run from the least significant, so w[0] comes from be[24]
// to be[31] and w[3] from be[0] to be[7].
BigNum BigNum::fromBytes(const unsigned char be[32])
{
    BigNum r;
    for (int i = 0; i < 4; ++i) {
        uint64_t v = 0;
        for (int j = 0; j < 8; ++j)
            v = v << 8 | be[(3 - i) * 8 + j];
        r.w[i] = v;
    }
    return r;
}

void BigNum::toBytes(unsigned char be[32]) const
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 8; ++j)
            be[(3 - i) * 8 + j] = static_cast<unsigned char>(w[i] >> (56 - 8 * j));
    }
}

BigNum BigNum::fromWord(uint64_t v)
{
    BigNum r;
    r.w[0] = v;
    return r;
}

int BigNum::compare(const BigNum &a, const BigNum &b)
{
    for (int i = 3; i >= 0; --i) {
        if (a.w[i] != b.w[i])
            return a.w[i] < b.w[i] ? -1 : 1;
    }
    return 0;
}

// r may be the same object as a or b, here and in sub, because each word is read before it is
// written. MontField relies on this when it subtracts the modulus in place.
uint64_t BigNum::add(BigNum &r, const BigNum &a, const BigNum &b)
{
    u128 c = 0;
    for (int i = 0; i < 4; ++i) {
        c += u128(a.w[i]) + b.w[i];
        r.w[i] = static_cast<uint64_t>(c);
        c >>= 64;
    }
    return static_cast<uint64_t>(c);
}

uint64_t BigNum::sub(BigNum &r, const BigNum &a, const BigNum &b)
{
    uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        // A negative difference wraps in 128 bits and sets the whole upper half, so its lowest bit
        // is the borrow into the next word.
        const u128 d = u128(a.w[i]) - b.w[i] - borrow;
        r.w[i] = static_cast<uint64_t>(d);
        borrow = static_cast<uint64_t>(d >> 64) & 1;
    }
    return borrow;
}

void BigNum::clear()
{
    volatile uint64_t *p = w;
    for (int i = 0; i < 4; ++i)
        p[i] = 0;
}

MontField::MontField(const BigNum &modulus)
    : m_m(modulus)
{
    // Newton iteration for m^-1 mod 2^64.
    uint64_t inv = 1;
    // Each round doubles the number of correct low bits. The start value 1 is right in one bit for
    // an odd modulus, so the rounds reach 2, 4, 8 and on past 64.
    for (int i = 0; i < 7; ++i)
        inv *= 2 - m_m.w[0] * inv;
    m_minv = ~inv + 1;
    // 2^256 mod m by doubling 1 256 times, then 2^512 mod m by 256 more doublings.
    BigNum x = BigNum::fromWord(1);
    for (int i = 0; i < 512; ++i) {
        BigNum d;
        const uint64_t carry = BigNum::add(d, x, x);
        BigNum reduced;
        // x is below m, so 2x is below 2m and one subtraction is enough. After a carry d holds
        // only the low 256 bits, and the wrapping subtraction still gives the right value.
        if (carry || BigNum::sub(reduced, d, m_m) == 0)
            BigNum::sub(d, d, m_m);
        x = d;
        if (i == 255)
            m_one = x;
    }
    m_r2 = x;
}

BigNum MontField::mul(const BigNum &a, const BigNum &b) const
{
    uint64_t t[6] = { 0, 0, 0, 0, 0, 0 };
    for (int i = 0; i < 4; ++i) {
        u128 c = 0;
        for (int j = 0; j < 4; ++j) {
            c += u128(a.w[j]) * b.w[i] + t[j];
            t[j] = static_cast<uint64_t>(c);
            c >>= 64;
        }
        c += t[4];
        t[4] = static_cast<uint64_t>(c);
        t[5] = static_cast<uint64_t>(c >> 64);
        // m makes the lowest word of t + m * modulus zero. Dropping that word below divides by
        // 2^64 exactly, and four rounds divide by 2^256.
        const uint64_t m = t[0] * m_minv;
        c = u128(m) * m_m.w[0] + t[0];
        c >>= 64;
        for (int j = 1; j < 4; ++j) {
            c += u128(m) * m_m.w[j] + t[j];
            t[j - 1] = static_cast<uint64_t>(c);
            c >>= 64;
        }
        c += t[4];
        t[3] = static_cast<uint64_t>(c);
        t[4] = t[5] + static_cast<uint64_t>(c >> 64);
    }
    BigNum r;
    memcpy(r.w, t, sizeof r.w);
    BigNum reduced;
    // The total is below twice the modulus, so a single subtraction reduces it fully. A set t[4]
    // means the value passed 2^256, and then the borrow is expected.
    const uint64_t borrow = BigNum::sub(reduced, r, m_m);
    if (t[4] || !borrow)
        r = reduced;
    return r;
}

BigNum MontField::add(const BigNum &a, const BigNum &b) const
{
    BigNum r;
    const uint64_t carry = BigNum::add(r, a, b);
    BigNum reduced;
    const uint64_t borrow = BigNum::sub(reduced, r, m_m);
    return (carry || !borrow) ? reduced : r;
}

BigNum MontField::sub(const BigNum &a, const BigNum &b) const
{
    BigNum r;
    if (BigNum::sub(r, a, b))
        BigNum::add(r, r, m_m);
    return r;
}

BigNum MontField::neg(const BigNum &a) const { return sub(BigNum(), a); }

BigNum MontField::fromMont(const BigNum &a) const { return mul(a, BigNum::fromWord(1)); }

BigNum MontField::inv(const BigNum &a) const
{
    BigNum e;
    // By Fermat's little theorem a^(m-2) is the inverse when m is prime.
    BigNum::sub(e, m_m, BigNum::fromWord(2));
    // 4-bit fixed window over the exponent.
    BigNum table[16];
    table[0] = m_one;
    for (int i = 1; i < 16; ++i)
        table[i] = mul(table[i - 1], a);
    BigNum r = m_one;
    for (int nibble = 63; nibble >= 0; --nibble) {
        if (nibble != 63)
            r = sqr(sqr(sqr(sqr(r))));
        const unsigned d = static_cast<unsigned>(e.w[nibble / 16] >> (4 * (nibble % 16))) & 0xf;
        if (d)
            r = mul(r, table[d]);
    }
    return r;
}

} // namespace Halvik
} // namespace Tarvex
