#include "vbl/DPrintLog.h"
#include "vbl/Redact.h"
#include "vbl/Sim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

struct RedactCase
{
    const char *input;
    const char *expected;
};

class RedactTest : public ::testing::TestWithParam<RedactCase>
{
};

TEST_P(RedactTest, MasksSecretValuesOnly)
{
    EXPECT_EQ(vbl::RedactSecrets(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RedactTest,
    ::testing::Values(
        RedactCase{R"({"token":"abc.def","userName":"li"})", R"({"token":"******","userName":"li"})"},
        RedactCase{R"({"password" : "p@ss,word"})", R"({"password" : "******"})"},
        RedactCase{R"({"zylToken":"z1","salt":"k"})", R"({"zylToken":"******","salt":"******"})"},
        RedactCase{R"(params={\"password\":\"xy\",\"id\":1})", R"(params={\"password\":\"******\",\"id\":1})"},
        RedactCase{"a=1&access_token=T0&b=2", "a=1&access_token=******&b=2"},
        RedactCase{"Authorization: Bearer eyJhbGciOi.x", "Authorization: ******"},
        RedactCase{"header Bearer abcdef sent", "header Bearer ****** sent"},
        RedactCase{R"({"devPassword":12345})", R"({"devPassword":******})"},
        RedactCase{R"({"token":""})", R"({"token":""})"},
        RedactCase{"token expired at 10:00", "token expired at 10:00"},
        RedactCase{R"({"deviceId":"D1","method":"OpenVideo"})", R"({"deviceId":"D1","method":"OpenVideo"})"},
        RedactCase{"", ""},
        RedactCase{"\"token\":\"unterminated", "\"token\":\"******"}));

TEST(DPrintLogTest, WritesFileOnlyOnceSetAndRedacts)
{
    std::vector<vbl::sim::LogLine> lines;
    vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &l) { lines.push_back(l); });
    char path[] = "/tmp/vbl-log-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);

    VBL_PROGRESS("before file %d", 1);
    vbl::DPrintLog::instance()->SetFile(path);
    VBL_FAILURE("login {\"password\":\"%s\"} code %d", "hunter2", 7);
    vbl::DPrintLog::instance()->SetFile("");
    vbl::sim::SetLogCapture({});

    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    std::remove(path);
    EXPECT_EQ(content.str().find("before file"), std::string::npos);
    EXPECT_NE(content.str().find("code 7"), std::string::npos);
    EXPECT_EQ(content.str().find("hunter2"), std::string::npos);

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].level, 6);
    EXPECT_EQ(lines[1].module, "");
    EXPECT_EQ(lines[1].function, "DPrintLogTest_WritesFileOnlyOnceSetAndRedacts_Test::TestBody");
    EXPECT_EQ(lines[1].text, "login {\"password\":\"******\"} code 7");
}

TEST(DPrintLogTest, QualifiedFunctionName)
{
    EXPECT_EQ(vbl::QualifiedFunctionName("void CBrowser::response(const QString&)"), "CBrowser::response");
    EXPECT_EQ(vbl::QualifiedFunctionName("static Foo* ns::Bar::make(int)"), "ns::Bar::make");
    EXPECT_EQ(vbl::QualifiedFunctionName("int main(int, char**)"), "main");
}

} // namespace
