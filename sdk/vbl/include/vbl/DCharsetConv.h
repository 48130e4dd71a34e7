#pragma once

namespace vbl {

// Converts text from one code page to another. The converter keeps its pair of pages; Convert
// reads bytes in the first and writes bytes in the second. Pages: 1 UTF-8, 2 the system's local
// 8-bit page, 5 GB18030 (the Chinese national page, whose bytes order names the way the
// platform's lists do).
class DCharsetConv
{
public:
    enum CodePage
    {
        CP_UTF8 = 1,
        CP_ANSI = 2,
        CP_GB18030 = 5
    };

    DCharsetConv(int fromCodePage, int toCodePage);

    void SetCP(int fromCodePage, int toCodePage);
    int GetFromCP() const { return m_from; }
    int GetToCP() const { return m_to; }

    // Converts srcLen bytes of src (up to its first zero byte when srcLen is negative) into dst,
    // which holds dstSize bytes, and terminates the result with a zero byte. Returns the number of
    // bytes written before the terminator. When the result does not fit, the whole characters
    // that fit are written and terminated and -1 is returned; -1 with nothing written for an
    // unknown page or a missing buffer.
    int Convert(const char *src, int srcLen, char *dst, int dstSize) const;

private:
    int m_from;
    int m_to;
};

} // namespace vbl
