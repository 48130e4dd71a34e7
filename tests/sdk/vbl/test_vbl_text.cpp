#include "vbl/DCharsetConv.h"
#include "vbl/DNetUtil.h"
#include "vbl/DStr.h"
#include "vbl/Sim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Gb18030(const std::string &utf8, int dstSize, int *result)
{
    vbl::DCharsetConv converter(1, 2);
    converter.SetCP(1, 5);
    std::string buffer(size_t(dstSize), '\x7f');
    *result = converter.Convert(utf8.data(), int(utf8.size()), &buffer[0], dstSize);
    return std::string(buffer.c_str());
}

TEST(DCharsetConv, Utf8BecomesGb18030BytesTerminated)
{
    int result = 0;
    // 张 is D5 C5 and 李 C0 EE in GB18030 (E5 BC A0 and E6 9D 8E in UTF-8).
    EXPECT_EQ(Gb18030("\xE5\xBC\xA0"
                      "A"
                      "\xE6\x9D\x8E",
                  16, &result),
        "\xD5\xC5"
        "A"
        "\xC0\xEE");
    EXPECT_EQ(result, 5);
}

TEST(DCharsetConv, TooSmallBufferKeepsWholeCharactersAndTellsSo)
{
    int result = 0;
    // Five bytes and the terminator do not fit in five: the second ideograph is left out whole.
    EXPECT_EQ(Gb18030("\xE5\xBC\xA0"
                      "A"
                      "\xE6\x9D\x8E",
                  5, &result),
        "\xD5\xC5"
        "A");
    EXPECT_EQ(result, -1);
}

TEST(DCharsetConv, UnknownCodePageConvertsNothing)
{
    vbl::DCharsetConv converter(1, 3);
    char buffer[8] = "keep";
    EXPECT_EQ(converter.Convert("abc", 3, buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "keep");
}

struct CopyCase
{
    const char *source;
    size_t size;
    const char *expected;
};

class StrcpyX : public ::testing::TestWithParam<CopyCase>
{
};

TEST_P(StrcpyX, BoundedTerminatedAndWholeCharacters)
{
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    const CopyCase &c = GetParam();
    EXPECT_EQ(vbl::DStr::strcpy_x(buffer, c.size, c.source), buffer);
    EXPECT_STREQ(buffer, c.expected);
    // Nothing is written past the given size.
    for (size_t i = c.size; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], '#') << i;
}

INSTANTIATE_TEST_SUITE_P(Texts, StrcpyX,
    ::testing::Values(CopyCase { "abc", 10, "abc" }, CopyCase { "abcdef", 4, "abc" }, CopyCase { "abc", 1, "" },
        CopyCase { nullptr, 4, "" },
        // 张三 is six bytes: four hold only the first character whole.
        CopyCase { "\xE5\xBC\xA0\xE4\xB8\x89", 5, "\xE5\xBC\xA0" }, CopyCase { "a\xC3\xA9", 2, "a" },
        CopyCase { "a\xC3\xA9", 3, "a" }, CopyCase { "a\xC3\xA9", 4, "a\xC3\xA9" },
        // A four-byte character that does not fit leaves nothing behind.
        CopyCase { "\xF0\x9F\x98\x80", 4, "" },
        // Bytes that are not UTF-8 are cut where the size ends.
        CopyCase { "\xE9\xE9\xE9\xE9", 3, "\xE9\xE9" }));

class ResolveAddr : public ::testing::Test
{
protected:
    void TearDown() override { vbl::sim::SetResolver(nullptr); }
};

TEST_F(ResolveAddr, AddressLiteralsResolveToThemselves)
{
    char out[46];
    EXPECT_EQ(vbl::DNetUtil::ResolveAddr("127.0.0.1", out, sizeof out), 0);
    EXPECT_STREQ(out, "127.0.0.1");
    EXPECT_EQ(vbl::DNetUtil::ResolveAddr("::1", out, sizeof out), 0);
    EXPECT_STREQ(out, "::1");
}

TEST_F(ResolveAddr, NamesGoThroughTheResolverAndFailuresLeaveNothing)
{
    std::string asked;
    vbl::sim::SetResolver([&asked](const std::string &host, std::string &address) {
        asked = host;
        if (host != "decoder.shop")
            return 1;
        address = "2001:db8::17";
        return 0;
    });
    char out[46];
    EXPECT_EQ(vbl::DNetUtil::ResolveAddr("decoder.shop", out, sizeof out), 0);
    EXPECT_STREQ(out, "2001:db8::17");
    EXPECT_EQ(asked, "decoder.shop");

    std::strcpy(out, "stale");
    EXPECT_NE(vbl::DNetUtil::ResolveAddr("nowhere.shop", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    // An address that does not fit the caller's buffer is a failure, not a cut address.
    char small[8];
    EXPECT_NE(vbl::DNetUtil::ResolveAddr("decoder.shop", small, sizeof small), 0);
    EXPECT_STREQ(small, "");
    EXPECT_NE(vbl::DNetUtil::ResolveAddr("", out, sizeof out), 0);
    EXPECT_NE(vbl::DNetUtil::ResolveAddr(nullptr, out, sizeof out), 0);
}

} // namespace
