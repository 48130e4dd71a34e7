/*
 * Encrypts pictures with the simulator and checks that DecryptPic gives them back, or fails with
 * the right code, length and buffer contents. The Decrypt helper makes the call with a guarded
 * buffer and returns everything the caller could observe as an Outcome. The simulator's state is
 * shared by all tests, so the fixture resets it before each one.
 */
#include "ZylOpenSDK/Sim.h"
#include "ZylOpenSDK/ZylOpenSdk_Utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The length is passed explicitly because the data holds zero bytes; without it the string would
// end after the first four.
const std::string kPicture("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01 picture \x00 bytes \xff\xd9", 30);

// bytes holds the whole buffer up to its capacity, not just the reported length, so tests can also
// see what was left untouched.
struct Outcome
{
    int result = 0;
    int length = 0;
    std::string bytes;
};

Outcome Decrypt(const std::string &data, const char *key, int capacity)
{
    // One extra byte follows the capacity. The fill value 0xee marks bytes that were never
    // written.
    std::vector<unsigned char> out(static_cast<std::size_t>(capacity) + 1, 0xee);
    Outcome outcome;
    // The length goes in as the buffer's capacity and comes back as the reported size.
    outcome.length = capacity;
    outcome.result = ZylOpenSdk_Utils::DecryptPic(reinterpret_cast<const unsigned char *>(data.data()),
        static_cast<int>(data.size()), key, out.data(), &outcome.length);
    outcome.bytes.assign(out.begin(), out.end() - 1);
    // Never a byte past the buffer's end.
    EXPECT_EQ(out.back(), 0xee);
    return outcome;
}

class ZylOpenSdkTest : public ::testing::Test
{
protected:
    void SetUp() override { ZylOpenSDK::sim::Reset(); }
};

TEST_F(ZylOpenSdkTest, theDeviceKeyRestoresEveryByte)
{
    for (const std::string &picture : { kPicture, std::string(), std::string(100000, '\0') }) {
        const std::string encrypted = ZylOpenSDK::sim::EncryptPic(picture, "5F0A1B2C3D");
        EXPECT_EQ(encrypted, ZylOpenSDK::sim::EncryptPic(picture, "5F0A1B2C3D"));
        // An empty string is found at position 0 of any string, so the search makes sense only for
        // a picture with content.
        if (!picture.empty()) {
            EXPECT_EQ(encrypted.find(picture), std::string::npos);
        }
        const Outcome outcome = Decrypt(encrypted, "5F0A1B2C3D", 200000);
        EXPECT_EQ(outcome.result, ZYL_OK);
        // The length is asserted before the bytes are compared.
        ASSERT_EQ(outcome.length, static_cast<int>(picture.size()));
        EXPECT_EQ(outcome.bytes.substr(0, picture.size()), picture);
    }
    // Another device encrypts the same picture otherwise.
    EXPECT_NE(ZylOpenSDK::sim::EncryptPic(kPicture, "A"), ZylOpenSDK::sim::EncryptPic(kPicture, "B"));
}

TEST_F(ZylOpenSdkTest, failuresAndWhatTheyReport)
{
    const std::string encrypted = ZylOpenSDK::sim::EncryptPic(kPicture, "DEV1");
    const int size = static_cast<int>(kPicture.size());

    // A wrong key writes bytes that are not the picture and reports their length.
    Outcome outcome = Decrypt(encrypted, "DEV2", 100);
    EXPECT_EQ(outcome.result, ZYL_ERR_KEY);
    EXPECT_EQ(outcome.length, size);
    EXPECT_NE(outcome.bytes.substr(0, kPicture.size()), kPicture);

    // A buffer one byte short: nothing written, the length needed reported.
    outcome = Decrypt(encrypted, "DEV1", size - 1);
    EXPECT_EQ(outcome.result, ZYL_ERR_BUFFER);
    EXPECT_EQ(outcome.length, size);
    // With a capacity of 29 for 30 bytes, all 29 still hold the fill value.
    EXPECT_EQ(outcome.bytes, std::string(static_cast<std::size_t>(size - 1), '\xee'));

    // Not the envelope: plain bytes, a cut envelope, an envelope with a byte too many.
    for (const std::string &data :
        { kPicture, encrypted.substr(0, encrypted.size() - 1), encrypted + "x", encrypted.substr(0, 11) }) {
        outcome = Decrypt(data, "DEV1", 100);
        EXPECT_EQ(outcome.result, ZYL_ERR_FORMAT);
        EXPECT_EQ(outcome.length, 0);
    }

    int length = 10;
    unsigned char out[10];
    const auto *bytes = reinterpret_cast<const unsigned char *>(encrypted.data());
    // Each call spoils one argument and keeps the others valid, so the error can only come from
    // that one.
    EXPECT_EQ(ZylOpenSdk_Utils::DecryptPic(nullptr, 4, "DEV1", out, &length), ZYL_ERR_PARAM);
    EXPECT_EQ(ZylOpenSdk_Utils::DecryptPic(bytes, -1, "DEV1", out, &length), ZYL_ERR_PARAM);
    EXPECT_EQ(ZylOpenSdk_Utils::DecryptPic(bytes, 4, nullptr, out, &length), ZYL_ERR_PARAM);
    EXPECT_EQ(ZylOpenSdk_Utils::DecryptPic(bytes, 4, "DEV1", out, nullptr), ZYL_ERR_PARAM);
}

TEST_F(ZylOpenSdkTest, aScriptedAnswerServesOneCall)
{
    const std::string encrypted = ZylOpenSDK::sim::EncryptPic(kPicture, "DEV1");
    ZylOpenSDK::sim::ScriptNextAnswer(0, 6000000);
    Outcome outcome = Decrypt(encrypted, "DEV1", 100);
    EXPECT_EQ(outcome.result, 0);
    // The scripted length replaces only the reported number: it far exceeds the 100-byte buffer,
    // yet the picture is still written.
    EXPECT_EQ(outcome.length, 6000000);
    EXPECT_EQ(outcome.bytes.substr(0, kPicture.size()), kPicture);
    outcome = Decrypt(encrypted, "DEV1", 100);
    // The second call reports the real 30 again, so the script was used up.
    EXPECT_EQ(outcome.length, static_cast<int>(kPicture.size()));
}

} // namespace
