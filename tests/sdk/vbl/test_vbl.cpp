#include "vbl/DPrintLog.h"
#include "vbl/Redact.h"
#include "vbl/Sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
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
        RedactCase{R"({"ip":"10.0.0.1","devUser":"operator","devPassword":"p"})",
                   R"({"ip":"10.0.0.1","devUser":"******","devPassword":"******"})"},
        RedactCase{R"({"token":""})", R"({"token":""})"},
        RedactCase{"token expired at 10:00", "token expired at 10:00"},
        RedactCase{R"({"deviceId":"D1","method":"OpenVideo"})", R"({"deviceId":"D1","method":"OpenVideo"})"},
        RedactCase{"", ""},
        RedactCase{"\"token\":\"unterminated", "\"token\":\"******"}));

// Credential names and shapes that a log line can carry; the last rows are what must stay readable.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RedactTest,
    ::testing::Values(
        RedactCase{R"({"auth":"a1"})", R"({"auth":"******"})"},
        RedactCase{R"({"pass":"hunter"})", R"({"pass":"******"})"},
        RedactCase{R"({"pin":1234})", R"({"pin":******})"},
        RedactCase{R"({"key":"k-1"})", R"({"key":"******"})"},
        RedactCase{R"({"sign":"abc"})", R"({"sign":"******"})"},
        RedactCase{R"({"ticket":"T1"})", R"({"ticket":"******"})"},
        RedactCase{R"({"sessionId":"S1"})", R"({"sessionId":"******"})"},
        RedactCase{R"({"cookie":"c=1"})", R"({"cookie":"******"})"},
        RedactCase{"token[dp-3f9a12]", "token[******]"},
        RedactCase{"login token dp-3f9a12 accepted", "login token ****** accepted"},
        RedactCase{"password\nhunter", "password\n******"},
        RedactCase{"salt:\n  0a1b2c", "salt:\n  ******"},
        RedactCase{R"({"auth":{"user":"u","pw":"x"},"id":1})", R"({"auth":******,"id":1})"},
        RedactCase{R"({"tokens":["t1",{"t":"t2"}],"id":1})", R"({"tokens":******,"id":1})"},
        RedactCase{R"({"\u0074oken":"abc"})", R"({"\u0074oken":"******"})"},
        RedactCase{R"(call[{\"pass\u0077ord\":\"x1\"}])", R"(call[{\"pass\u0077ord\":\"******\"}])"},
        RedactCase{R"(outer={\"devPassword\":\"p1\",\"a\":1})", R"(outer={\"devPassword\":\"******\",\"a\":1})"},
        RedactCase{"Cookie: sid=1; theme=dark", "Cookie: ******"},
        RedactCase{"HTTP/1.1 200 OK\r\nSet-Cookie: sid=1; Path=/; HttpOnly\r\nX: y",
                   "HTTP/1.1 200 OK\r\nSet-Cookie: ******\r\nX: y"},
        RedactCase{"Authorization: Digest username=\"u\", realm=\"r\", response=\"6629fae4\"",
                   "Authorization: ******"},
        RedactCase{"headers[Authorization: Digest username=\"u\", response=\"6629\"]", "headers[Authorization: ******"},
        RedactCase{"X-Auth-Token: abc", "X-Auth-Token: ******"},
        RedactCase{"api_key=K1&x=2", "api_key=******&x=2"},
        RedactCase{"JSESSIONID=abc; Path=/", "JSESSIONID=******; Path=/"},
        RedactCase{"passengerFlow route /passengerFlow/#/client/flowReport", "passengerFlow route /passengerFlow/#/client/flowReport"},
        RedactCase{R"({"keyword":"shop","mapping":"a","design":"b"})", R"({"keyword":"shop","mapping":"a","design":"b"})"},
        RedactCase{"ticket video not shown: ticket dialog not available", "ticket video not shown: ticket dialog not available"},
        RedactCase{"token expired at 10:00", "token expired at 10:00"}));

// The user part of an address holds a password with no name to go by; the rest of the address stays readable.
INSTANTIATE_TEST_SUITE_P(Addresses, RedactTest,
    ::testing::Values(RedactCase { "GET http://admin:pw@host/a?b=1", "GET http://******@host/a?b=1" },
        RedactCase { R"({"downloadUrl":"http://admin:pw@10.0.0.2:8080/p.jpg"})",
            R"({"downloadUrl":"http://******@10.0.0.2:8080/p.jpg"})" },
        RedactCase { "rtsp://admin:12345@192.168.1.10:554/ch1 and rtsp://op@10.0.0.3/",
            "rtsp://******@192.168.1.10:554/ch1 and rtsp://******@10.0.0.3/" },
        RedactCase { R"({"url":"https:\/\/u:p@h\/x"})", R"({"url":"https:\/\/******@h\/x"})" },
        RedactCase { R"(params={\"url\":\"http://u:p@h/\"})", R"(params={\"url\":\"http://******@h/\"})" },
        RedactCase { "http://a:p@ss@host/x", "http://******@host/x" },
        RedactCase { "url[http://u:p@[::1]:80/]", "url[http://******@[::1]:80/]" },
        RedactCase { "https://host/p?mail=a@b.c#x@y", "https://host/p?mail=a@b.c#x@y" },
        RedactCase { "http://[::1]:80/a@b", "http://[::1]:80/a@b" },
        RedactCase { "write to ops@example.com: http://host", "write to ops@example.com: http://host" },
        RedactCase { "://a:b@c", "://a:b@c" }));

// A password typed with what an address holds only encoded, and addresses written loosely: the user part runs from
// the scheme to the last "@" before the value ends (a blank or a closing quote; only a closing quote in a quoted
// value). A port is no password, and the last rows are text that must stay readable.
INSTANTIATE_TEST_SUITE_P(UnusualAddresses, RedactTest,
    ::testing::Values(RedactCase { "GET http://admin:pa/ss@127.0.0.1/x", "GET http://******@127.0.0.1/x" },
        RedactCase { "http://admin:pa#ss@127.0.0.1/x?y=1", "http://******@127.0.0.1/x?y=1" },
        RedactCase { "rtsp://admin:pa?ss@10.0.0.2:554/ch1 then", "rtsp://******@10.0.0.2:554/ch1 then" },
        RedactCase {
            R"({"url":"http://admin:pa ss@127.0.0.1/x","id":1})", R"({"url":"http://******@127.0.0.1/x","id":1})" },
        RedactCase { R"(open http://admin:pa"ss@127.0.0.1/x)", R"(open http://******@127.0.0.1/x)" },
        RedactCase { R"({"url":"http://admin:pa\"ss@h/x"})", R"({"url":"http://******@h/x"})" },
        RedactCase { R"(params={\"url\":\"http://admin:p s@h/\"})", R"(params={\"url\":\"http://******@h/\"})" },
        RedactCase { "open 'rtsp://admin:it's@10.0.0.2/ch1' failed", "open 'rtsp://******@10.0.0.2/ch1' failed" },
        RedactCase { "http://admin:p@ss/w@127.0.0.1/x", "http://******@127.0.0.1/x" },
        RedactCase { "http://admin:99999/x@h/y", "http://******@h/y" },
        RedactCase { "src=//admin:pw@host/x", "src=//******@host/x" },
        RedactCase { R"({"src":"\/\/admin:pw@host\/x"})", R"({"src":"\/\/******@host\/x"})" },
        RedactCase { "http:/admin:pw@host/x", "http:/******@host/x" },
        RedactCase { R"(http:\\admin:pw@host/x)", R"(http:\\******@host/x)" },
        RedactCase {
            "see http://host:8080/a@b and // ops@example.com", "see http://host:8080/a@b and // ops@example.com" },
        RedactCase {
            R"({"a":"http://admin:x/y","b":"ops@example.com"})", R"({"a":"http://admin:x/y","b":"ops@example.com"})" },
        RedactCase { "http://admin:x then mail ops@example.com", "http://admin:x then mail ops@example.com" },
        RedactCase { "path a//b@c, ratio 3:/x@y", "path a//b@c, ratio 3:/x@y" },
        RedactCase { R"(C:\Users\ops@corp {"file":"C:\\Users\\ops@corp\\a.txt"})",
            R"(C:\Users\ops@corp {"file":"C:\\Users\\ops@corp\\a.txt"})" }));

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
    // A message that ends in a line break of its own still makes one line, not one and an empty one.
    VBL_PROGRESS("panes = %d\n", 8);
    VBL_PROGRESS("closed\r\n");
    vbl::DPrintLog::instance()->SetFile("");
    vbl::sim::SetLogCapture({});

    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    std::remove(path);
    EXPECT_EQ(content.str().find("before file"), std::string::npos);
    EXPECT_NE(content.str().find("code 7"), std::string::npos);
    EXPECT_EQ(content.str().find("hunter2"), std::string::npos);
    EXPECT_NE(content.str().find("panes = 8\n"), std::string::npos) << content.str();
    EXPECT_EQ(content.str().find("\n\n"), std::string::npos) << content.str();
    EXPECT_EQ(content.str().find("\r"), std::string::npos) << content.str();

    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].level, 6);
    EXPECT_EQ(lines[1].module, "");
    EXPECT_EQ(lines[1].function, "DPrintLogTest_WritesFileOnlyOnceSetAndRedacts_Test::TestBody");
    EXPECT_EQ(lines[1].text, "login {\"password\":\"******\"} code 7");
}

TEST(DPrintLogTest, FilesMoveOnAtTheirBoundAndTheStartAndTheNewestStay)
{
    namespace fs = std::filesystem;
    char folderName[] = "/tmp/vbl-logs-XXXXXX";
    ASSERT_NE(mkdtemp(folderName), nullptr);
    const fs::path folder = folderName;
    const auto now = fs::file_time_type::clock::now();
    // Files of earlier runs, and one of the folder that is not the log's.
    for (int i = 0; i < 4; ++i) {
        const fs::path earlier = folder / ("earlier-" + std::to_string(i));
        std::ofstream(earlier) << "an earlier run\n";
        fs::last_write_time(earlier, now - std::chrono::hours(10 - i));
    }
    std::ofstream(folder / "report.txt") << "not the log's\n";
    fs::last_write_time(folder / "report.txt", now - std::chrono::hours(100));

    vbl::DPrintLog *log = vbl::DPrintLog::instance();
    log->SetFileLimits(2000, 3, [](const std::string &name) { return name.rfind("report", 0) != 0; });
    log->SetFile((folder / "run").c_str());
    const std::string filler(60, 'x');
    for (int i = 0; i < 100; ++i)
        VBL_PROGRESS("line %03d %s", i, filler.c_str());
    log->SetFile("");
    log->SetFileLimits(0, 0, {});

    std::map<std::string, std::string> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::stringstream content;
        content << in.rdbuf();
        files[entry.path().filename().string()] = content.str();
    }
    fs::remove_all(folder);

    // About 150 bytes a line: 100 lines fill "run" and "run.1" to "run.N"; "run", with the first
    // lines, stays with the newest two.
    int last = 0;
    for (const auto &file : files) {
        if (file.first.rfind("run.", 0) == 0)
            last = std::max(last, std::stoi(file.first.substr(4)));
    }
    ASSERT_GE(last, 5);
    std::set<std::string> names;
    for (const auto &file : files)
        names.insert(file.first);
    const std::set<std::string> expected { "report.txt", "run", "run." + std::to_string(last - 1),
        "run." + std::to_string(last) };
    EXPECT_EQ(names, expected);
    for (const auto &file : files) {
        // A line is never split: a file ends within one line past its bound.
        EXPECT_LT(file.second.size(), 2000u + 200u) << file.first;
        if (file.first != "report.txt" && file.first != "run." + std::to_string(last)) {
            EXPECT_GE(file.second.size(), 2000u) << file.first;
        }
    }
    EXPECT_NE(files["run"].find("line 000"), std::string::npos);
    // The last line may have filled its file to the bound, which then leaves the next one empty.
    EXPECT_NE((files["run." + std::to_string(last - 1)] + files["run." + std::to_string(last)]).find("line 099"),
        std::string::npos);
}

TEST(DPrintLogTest, QualifiedFunctionName)
{
    EXPECT_EQ(vbl::QualifiedFunctionName("void CBrowser::response(const QString&)"), "CBrowser::response");
    EXPECT_EQ(vbl::QualifiedFunctionName("static Foo* ns::Bar::make(int)"), "ns::Bar::make");
    EXPECT_EQ(vbl::QualifiedFunctionName("int main(int, char**)"), "main");
}

} // namespace
