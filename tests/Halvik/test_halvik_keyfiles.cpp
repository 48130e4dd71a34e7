// Encrypted key files without the component: keys, versions, reading, writing, inflating,
// password scores.

#include "HalvikTestKeys.h"

#include "CipherManager/CipherManagerImpl.h"
#include "CipherManager/ReadCipherFile.h"

#include <Brask/Sim.h>
#include <TempProgramFolder.h>

#include <gtest/gtest.h>
#include <openssl/rand.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>

using Tarvex::Brask::Sim::LogRecorder;

namespace {

// The 12 bytes before the encrypted body. Byte 8, the 01, is the format byte: versionDetection
// changes just that one and the file is no longer recognised.
const Bytes kV1Header = fromHex("22222222 11111111 01000000");

class KeyFiles : public ::testing::Test
{
protected:
    std::string path(const std::string &name) const { return m_folder.path().toStdString() + "/" + name; }

    // Reads a file through the C layer; the plain bytes or nothing.
    static bool read(const std::string &file, const std::string &key, int version, const char *keyFactor, Bytes &out)
    {
        unsigned char *data = nullptr;
        // A negative result is a failure, while 0 is a valid length for an empty plain file;
        // testing for "not positive" would turn empty files into errors.
        const int len = Halvik_ReadFileImpl(file.c_str(), reinterpret_cast<const unsigned char *>(key.data()),
            static_cast<int>(key.size()), version, keyFactor, &data);
        if (len < 0)
            return false;
        out.assign(data, data + len);
        if (data) {
            // The buffer holds one zero byte more than the returned length, which is why other
            // tests can read it as a C string.
            EXPECT_EQ(data[len], 0);
        }
        // The C layer hands over a malloc block that the caller has to free; delete would not
        // match.
        std::free(data);
        return true;
    }

    // Returns the C result unchanged: zero or more on success, -1 on failure. Key length and data
    // length are taken from the arguments, so tests can pass wrong ones.
    static int write(
        const std::string &file, const std::string &key, const Bytes &data, int version, const char *keyFactor)
    {
        return Halvik_WriteFileImpl(file.c_str(), reinterpret_cast<const unsigned char *>(key.data()),
            static_cast<int>(key.size()), data.data(), static_cast<int>(data.size()), version, keyFactor);
    }

    static int versionOf(const std::string &file)
    {
        // 99 is no version, so a call that reports success without setting the output is noticed.
        // -1 is a real answer and means that the file is not a key file.
        int version = 99;
        EXPECT_EQ(Halvik_GetCipherFileVersion(file.c_str(), &version), 0);
        return version;
    }

    TempProgramFolder m_folder;
    const std::string m_key = fileKeyOf("fixed part of index 0");
};

// The key is the MD5 of the fixed part as 32 hex digits, whether the part has 1 character or 200.
// Versions 0 and 1 give the same key, and the returned length leaves out the terminator.
TEST_F(KeyFiles, fileKeysAreHexMd5OfTheFixedPart)
{
    for (const std::string &fixPart :
        { std::string("x"), std::string(200, 'k'), std::string("fixed part of index 0") }) {
        SCOPED_TRACE(fixPart.size());
        unsigned char *key = nullptr;
        ASSERT_EQ(Halvik_GetEncryptKey(fixPart.c_str(), 1, &key), 32);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(key)), fileKeyOf(fixPart));
        std::free(key);
        ASSERT_EQ(Halvik_GetEncryptKey(fixPart.c_str(), 0, &key), 32);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(key)), fileKeyOf(fixPart));
        std::free(key);
    }
    LogRecorder log;
    // A pointer that is not null shows that the function itself sets the output to null. Version
    // -1, the one reported for plain files, succeeds with length 0 and no key.
    unsigned char *key = reinterpret_cast<unsigned char *>(0x1);
    EXPECT_EQ(Halvik_GetEncryptKey("part", -1, &key), 0);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(Halvik_GetEncryptKey("part", 1, nullptr), -1);
    EXPECT_EQ(Halvik_GetEncryptKey("part", 2, &key), -1);
    EXPECT_TRUE(log.has("tee is not support\n", 4));
    EXPECT_EQ(Halvik_GetEncryptKey("part", 3, &key), -1);
    EXPECT_TRUE(log.has("invalid, version:3\n"));
    EXPECT_EQ(Halvik_GetEncryptKey("", 1, &key), -1);
    EXPECT_EQ(key, nullptr);
}

TEST_F(KeyFiles, writesTheHeaderAndABodyOpenSslReads)
{
    const Bytes data = toBytes("hello");
    // Version 0 is accepted for writing but leaves no trace in the file: both rounds produce the
    // version-1 header and are detected as version 1.
    for (int version : { 0, 1 }) {
        SCOPED_TRACE(version);
        const std::string file = path("v" + std::to_string(version));
        ASSERT_GE(write(file, m_key, data, version, nullptr), 0);
        const Bytes bytes = readFile(file);
        ASSERT_GT(bytes.size(), 12u);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12), kV1Header);
        EXPECT_EQ((bytes.size() - 12) % 16, 0u);
        EXPECT_EQ(versionOf(file), 1);
        Bytes back;
        ASSERT_TRUE(read(file, m_key, 1, nullptr, back));
        EXPECT_EQ(back, data);
        unsigned char *plain = nullptr;
        ASSERT_EQ(
            Halvik_ReadCipherFile(file.c_str(), reinterpret_cast<const unsigned char *>(m_key.data()), 32, &plain), 5);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(plain)), "hello");
        std::free(plain);
    }
    ASSERT_GE(Halvik_WriteCipherFile(
                  path("c").c_str(), reinterpret_cast<const unsigned char *>(m_key.data()), 32, data.data(), 5),
        0);
    EXPECT_EQ(versionOf(path("c")), 1);
    // Nothing but the file itself is left in the folder.
    size_t entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(m_folder.path().toStdString()))
        entries += entry.path().filename().string().find(".XXXXXX") == std::string::npos ? 1 : 0;
    // The three are v0, v1 and c.
    EXPECT_EQ(entries, 3u);
}

TEST_F(KeyFiles, versionTwoFilesCarryAKeyFactorCheck)
{
    const Bytes data = toBytes("tee data");
    const std::string file = path("v2");
    LogRecorder log;
    // Version 2 needs a key factor for writing, and the refusal comes before any file is created.
    EXPECT_EQ(write(file, m_key, data, 2, nullptr), -1);
    EXPECT_TRUE(log.hasPrefix("version invalid, version:2, pKeyFactor:"));
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_GE(write(file, m_key, data, 2, "factor"), 0);
    const Bytes bytes = readFile(file);
    EXPECT_EQ(toHex(Bytes(bytes.begin(), bytes.begin() + 9)), "222222222222222201");
    // After the 12-byte header comes a 16-byte check value made of 15 upper-case hex digits and a
    // zero, so the encrypted body of a version-2 file starts at byte 28.
    const std::string check(bytes.begin() + 12, bytes.begin() + 28);
    EXPECT_EQ(check.size(), 16u);
    EXPECT_EQ(check[15], '\0');
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(
            std::isxdigit(static_cast<unsigned char>(check[i])) && !std::islower(static_cast<unsigned char>(check[i])));
    EXPECT_EQ(versionOf(file), 2);

    Bytes back;
    EXPECT_TRUE(read(file, m_key, 2, "factor", back));
    EXPECT_EQ(back, data);
    // The factor is compared only if the reader gives one: null passes, a different text fails.
    EXPECT_TRUE(read(file, m_key, 2, nullptr, back));
    EXPECT_FALSE(read(file, m_key, 2, "other factor", back));
    EXPECT_TRUE(log.has("key factor cmp fail\n"));
    // The version asked for has to match the header; the right key alone does not open a version-2
    // file as version 1.
    EXPECT_FALSE(read(file, m_key, 1, nullptr, back));
    EXPECT_TRUE(log.has("verify fail, version:0x01, lowMagic:0x22222222, isTeeKey:false\n"));
}

TEST_F(KeyFiles, versionDetection)
{
    struct Case
    {
        const char *name;
        Bytes contents;
        int version;
    };
    Bytes v1Short = kV1Header;
    v1Short.resize(20, 0xAB);
    Bytes v2Header = fromHex("22222222 22222222 01000000");
    v2Header.resize(28, 0x41);
    Bytes v2Short = v2Header;
    // The version-2 magic counts only with the full 28 bytes of header and check value. Twenty
    // bytes are enough for version 1 but not here, so the answer is -1.
    v2Short.resize(20);
    Bytes badFormat = kV1Header;
    badFormat[8] = 2;
    // Forty bytes are long enough for either version, so the format byte is the only reason left
    // for refusing the file.
    badFormat.resize(40, 0);
    const Case cases[] = {
        { "empty", Bytes(), -1 },
        { "11 bytes", Bytes(11, 0x22), -1 },
        { "version-1 header and 8 bytes", v1Short, 1 },
        { "version-2 header", v2Header, 2 },
        { "version-2 magic in 20 bytes", v2Short, -1 },
        { "format byte 2", badFormat, -1 },
        { "text", toBytes("a plain text file of some length"), -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(versionOf(writeFile(path("detect"), c.contents)), c.version);
    }
    int version = 0;
    // A missing file is reported through the return value, whereas an existing file that is not a
    // key file returns 0 and sets the version to -1.
    EXPECT_EQ(getFileVerImpl(path("missing").c_str(), &version), -1);
}

TEST_F(KeyFiles, plainFilesComeBackUnchangedAndBrokenOnesFail)
{
    Bytes back;
    const Bytes text = toBytes("just text, not a key file");
    const std::string plain = writeFile(path("plain"), text);
    EXPECT_TRUE(read(plain, m_key, 1, nullptr, back));
    EXPECT_EQ(back, text);
    // A plain file never gets to decryption, so an empty key, or a null one as below, does no
    // harm; the same key would be refused for writing.
    EXPECT_TRUE(read(plain, "", 1, nullptr, back));
    EXPECT_EQ(back, text);
    EXPECT_TRUE(read(writeFile(path("short"), Bytes(11, 0x22)), m_key, 1, nullptr, back));
    EXPECT_EQ(back, Bytes(11, 0x22));
    unsigned char *raw = nullptr;
    ASSERT_EQ(Halvik_ReadCipherFile(plain.c_str(), nullptr, 0, &raw), static_cast<int>(text.size()));
    std::free(raw);

    LogRecorder log;
    Bytes v1Short = kV1Header;
    v1Short.resize(20, 0xAB);
    EXPECT_FALSE(read(writeFile(path("cut"), v1Short), m_key, 1, nullptr, back));
    EXPECT_TRUE(log.has("decode failed\n"));

    ASSERT_GE(write(path("good"), m_key, toBytes("secret value"), 1, nullptr), 0);
    EXPECT_FALSE(read(path("good"), fileKeyOf("another fixed part"), 1, nullptr, back));
    Bytes truncated = readFile(path("good"));
    // Removes one whole cipher block, so the length is still a multiple of 16 and the damage has
    // to be noticed from the contents.
    truncated.resize(truncated.size() - 16);
    EXPECT_FALSE(read(writeFile(path("truncated"), truncated), m_key, 1, nullptr, back));
    Bytes flipped = readFile(path("good"));
    // The body starts at byte 12, so this changes one bit in its third byte, inside the first
    // cipher block.
    flipped[14] ^= 0x40;
    EXPECT_FALSE(read(writeFile(path("flipped"), flipped), m_key, 1, nullptr, back));
    EXPECT_FALSE(read(path("missing"), m_key, 1, nullptr, back));
    EXPECT_FALSE(read(path("good"), m_key, 3, nullptr, back));
}

TEST_F(KeyFiles, aFailedWriteKeepsTheOldFile)
{
    const std::string file = path("keep");
    ASSERT_GE(write(file, m_key, toBytes("old key data"), 1, nullptr), 0);
    const Bytes before = readFile(file);

    // Random bytes do not compress: the new file would be far bigger than the size limit.
    Bytes big(256 * 1024);
    RAND_bytes(big.data(), static_cast<int>(big.size()));
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Only the soft limit is lowered. An ordinary process may raise it again up to the hard limit,
    // which is what makes the reset below possible.
    small.rlim_cur = 64 * 1024;
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead and the library's error path runs.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    LogRecorder log;
    const int result = write(file, m_key, big, 1, nullptr);
    // The limit and the signal handler are restored before the first check of the result, so
    // neither a failing assertion nor the later reads and test output run under the small limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(result, -1);
    EXPECT_TRUE(log.hasPrefix("write file failed, errorstr:"));
    // The old file is unchanged byte for byte, and the count below shows that no partial file
    // stays beside it.
    EXPECT_EQ(readFile(file), before);
    Bytes back;
    ASSERT_TRUE(read(file, m_key, 1, nullptr, back));
    EXPECT_EQ(back, toBytes("old key data"));
    size_t leftovers = 0;
    for (const auto &entry : std::filesystem::directory_iterator(m_folder.path().toStdString()))
        leftovers += entry.path().filename() != "keep";
    EXPECT_EQ(leftovers, 0u);
}

TEST_F(KeyFiles, writeArgumentsAreChecked)
{
    const Bytes data = toBytes("x");
    LogRecorder log;
    // Four bad calls: a 16-byte key where 32 are needed, an empty path, an unknown version and
    // empty data. Three of them log the prefix counted below.
    EXPECT_EQ(write(path("a"), m_key.substr(0, 16), data, 1, nullptr), -1);
    EXPECT_EQ(write("", m_key, data, 1, nullptr), -1);
    EXPECT_EQ(write(path("a"), m_key, data, 3, nullptr), -1);
    EXPECT_EQ(write(path("a"), m_key, Bytes(), 1, nullptr), -1);
    EXPECT_EQ(log.countPrefix("param invalid. path:"), 3u);
    EXPECT_FALSE(std::filesystem::exists(path("a")));
    // The arguments are fine here, so the call passes the checks and fails only when the file is
    // opened.
    EXPECT_EQ(write(path("nofolder/a"), m_key, data, 1, nullptr), -1);
    EXPECT_TRUE(log.hasPrefix("open file failed,the errstr:"));
}

TEST_F(KeyFiles, inflatingGrowsStepwiseUpToALimit)
{
    const int MiB = 1024 * 1024;
    std::vector<int> sizes = { MiB };
    while (sizes.size() < 7)
        sizes.push_back(Halvik_NextInflateSize(sizes.back()));
    // The buffer doubles up to 8 MiB and then grows by 1 MiB a step, so large files do not ask for
    // twice their size.
    EXPECT_EQ(sizes, (std::vector<int> { MiB, 2 * MiB, 4 * MiB, 8 * MiB, 9 * MiB, 10 * MiB, 11 * MiB }));

    // Through the library's own writer, across the first steps of growth.
    for (size_t size : { size_t(100), size_t(MiB + 1), size_t(9.5 * MiB) }) {
        SCOPED_TRACE(size);
        Bytes data(size, 'z');
        // The last byte differs from the rest, so an output that lost its end or was filled up by
        // repetition does not compare equal.
        data.back() = 'e';
        ASSERT_GE(write(path("big"), m_key, data, 1, nullptr), 0);
        Bytes back;
        ASSERT_TRUE(read(path("big"), m_key, 1, nullptr, back));
        // Compared inside EXPECT_TRUE, so a failure does not print megabytes of data.
        EXPECT_TRUE(back == data);
    }
    // Files written apart (cheaper) at the limit and just beyond it.
    for (size_t size : { size_t(HALVIK_FILE_MAX_PLAIN), size_t(HALVIK_FILE_MAX_PLAIN) + 1 }) {
        SCOPED_TRACE(size);
        const bool withinLimit = size == size_t(HALVIK_FILE_MAX_PLAIN);
        writeFile(path("limit"), keyFileOfZerosApart(m_key, size));
        LogRecorder log;
        unsigned char *plain = nullptr;
        const int len = Halvik_ReadFileImpl(
            path("limit").c_str(), reinterpret_cast<const unsigned char *>(m_key.data()), 32, 1, nullptr, &plain);
        EXPECT_EQ(len, withinLimit ? static_cast<int>(size) : -1);
        std::free(plain);
        EXPECT_EQ(log.hasPrefix("uncompress failed, the plain data exceeds"), !withinLimit);
    }
}

// Adds points for length, letters, digits, symbols and a mixture. "Ab12!@xy" gets 25 for eight
// characters, 20 for both letter cases, 20 for two digits, 25 for two symbols and 5 as bonus, 95
// in all. Whitespace, certain punctuation, control characters and bytes outside ASCII make the
// whole score 0, however good the rest is.
TEST(PasswordScore, followsTheTable)
{
    struct Case
    {
        const char *password;
        int score;
    };
    const Case cases[] = {
        // length + letters + digits + symbols + bonus
        { "abc", 15 }, // 5 + 10
        { "abcdefg", 20 }, // 10 + 10
        { "Abcdefgh", 45 }, // 25 + 20
        { "AbcdeF12", 67 }, // 25 + 20 + 20 + 2
        { "abcdef1!", 58 }, // 25 + 10 + 10 + 10 + 3
        { "1234", 25 }, // 5 + 20
        { "Ab12!@xy", 95 }, // 25 + 20 + 20 + 25 + 5
        { "!!", 30 }, // 5 + 25
        { "has space", 0 },
        { "colon:", 0 },
        { "semi;", 0 },
        { "quote\"", 0 },
        { "amp&", 0 },
        { "apos'", 0 },
        { "tab\t", 0 },
        { "\x7f", 0 },
        { "caf\xc3\xa9", 0 },
        { "", 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(Halvik_ScorePasswordImpl(c.password), c.score);
    }
    EXPECT_EQ(Halvik_ScorePasswordImpl(nullptr), 0);
}

} // namespace
