/*
 * Checks how a device map is read from JSON and how the remembered state of decoders is written
 * and read back. The map tests put a decoder's text into a small map, parse it, and then look up
 * devices or compare the error text. A refused map must leave no devices behind, and a later parse
 * must replace what an earlier one held. The state test builds its walls by hand, saves them to a
 * temporary folder, loads them into a second object and compares the rendered text of the two.
 */
#include "DeviceMap/DecoderState.h"
#include "DeviceMap/DeviceMap.h"
#include "TempFolder.h"
#include "vbl/Sim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Folder = TempFolder;

// The text is inserted unchanged as the value of "decoder", so a case can also pass something that
// is no object, such as "[]". CAM1 has neither address nor decoder, which gives the lookups a
// device to miss.
std::string Map(const std::string &decoder)
{
    return R"({"devices":[{"deviceId":"CAM1","port":37777,"channels":[{"channel":1,"live":"a.mp4"}]},
        {"deviceId":"NVD1","address":"127.0.0.11","port":37777,"user":"admin","password":"pw","decoder":)"
        + decoder + "}]}";
}

} // namespace

TEST(DeviceMap, ReadsADecoderWithItsOutputsAndWalls)
{
    Devices::DeviceMap map;
    // The numbers differ from the defaults checked at the end of this test, such as a delay of 20
    // against 200 and 8 windows against 16, so a member that was not read would show.
    ASSERT_TRUE(map.Parse(Map(R"({"kind":8,"model":"MX","videoInputs":4,"present":[0,2],"outputs":["A","B"],
        "alarmInputs":2,"alarmOutputs":1,"freeWindows":true,"answerDelayMs":20,"infoEveryMs":500,
        "splitCaps":[1,4],"maxWindows":8,"credential":true,
        "walls":[{"id":3,"name":"W","enabled":false,"screens":[{"id":"3-1","name":"S","unit":[2,1],
        "cells":[0,0,3,1],"outputs":[{"name":"A","number":0}],"splitMode":2000,"power":[true,false],
        "windows":[{"id":2,"z":1,"rect":[0,0,4096,8192],"workMode":2,"audio":true,
                    "source":{"host":"h","channel":3,"index":3,"stream":1,"stay":5,"name":"Door","deviceId":"C1"},
                    "tourSources":[{"name":"Door"},{"name":"Till","stay":7}]}]}]}]})"),
        "/base"))
        << map.Error();
    const Devices::DeviceEntry *decoder = map.DeviceAt("127.0.0.11", 37777);
    ASSERT_TRUE(decoder && decoder->decoder);
    EXPECT_EQ(decoder->deviceId, "NVD1");
    // The address alone is not enough: the port has to match too.
    EXPECT_EQ(map.DeviceAt("127.0.0.11", 37778), nullptr);
    // A device without an address is found by its id only.
    EXPECT_EQ(map.DeviceAt("", 37777), nullptr);
    EXPECT_FALSE(map.Device("CAM1")->decoder.has_value());
    const Devices::DecoderEntry &d = *decoder->decoder;
    EXPECT_EQ(d.kind, 8);
    EXPECT_EQ(d.model, "MX");
    EXPECT_EQ(d.present, (std::vector<int> { 0, 2 }));
    EXPECT_EQ(d.outputs, (std::vector<std::string> { "A", "B" }));
    // One sum covers three counts: 2 alarm inputs, 1 alarm output and 4 video inputs make 7.
    EXPECT_EQ(d.alarmInputs + d.alarmOutputs + d.videoInputs, 7);
    EXPECT_TRUE(d.freeWindows);
    EXPECT_EQ(d.answerDelayMs, 20);
    EXPECT_EQ(d.infoEveryMs, 500);
    ASSERT_EQ(d.walls.size(), 1u);
    const Devices::WallScreen &screen = d.walls[0].screens.at(0);
    // Two numbers are packed into one comparison: the unit [2,1] gives 2 * 10 + 1 = 21. The cells
    // in the next line do the same with right 3 and bottom 1, which makes 31.
    EXPECT_EQ(screen.unitWidth * 10 + screen.unitHeight, 21);
    EXPECT_EQ(screen.right * 10 + screen.bottom, 31);
    EXPECT_EQ(screen.outputs.at(0).name, "A");
    EXPECT_EQ(d.splitCaps, (std::vector<int> { 1, 4 }));
    EXPECT_EQ(d.maxWindows, 8);
    EXPECT_TRUE(d.credential);
    EXPECT_EQ(screen.splitMode, 2000);
    EXPECT_EQ(screen.power, (std::vector<bool> { true, false }));
    const Devices::WallWindow &window = screen.windows.at(0);
    EXPECT_EQ(window.id * 10 + window.z, 21);
    // The rectangle lists left, top, right and bottom, so right is the third number of
    // [0,0,4096,8192].
    EXPECT_EQ(window.right, 4096);
    // The window's JSON has no "tour" member, so the flag must be false even though the window
    // lists tour sources.
    EXPECT_TRUE(window.hasSource && window.audio && !window.tour);
    EXPECT_EQ(window.source.name + "/" + window.source.deviceId, "Door/C1");
    // The second tour source gives a stay of 7 and no index. A missing index reads as -1, so the
    // sum is 7 * 100 - 1 = 699.
    EXPECT_EQ(window.tourSources.at(1).stay * 100 + window.tourSources.at(1).index, 7 * 100 - 1);

    // What a decoder entry leaves out takes the defaults.
    ASSERT_TRUE(map.Parse(Map("{}"), "/base"));
    // The same map object is parsed again, so these values also show that nothing of the first
    // decoder is left: the delay was 20, the window limit 8 and the credential true.
    EXPECT_EQ(map.DeviceAt("127.0.0.11", 37777)->decoder->answerDelayMs, 200);
    EXPECT_EQ(map.DeviceAt("127.0.0.11", 37777)->decoder->infoEveryMs, 0);
    EXPECT_EQ(map.DeviceAt("127.0.0.11", 37777)->decoder->maxWindows, 16);
    EXPECT_FALSE(map.DeviceAt("127.0.0.11", 37777)->decoder->credential);
}

// A member of the wrong kind, or a count no decoder has, refuses the whole map.
TEST(DeviceMap, ABrokenDecoderRefusesTheWholeMap)
{
    // Each case pairs a decoder text with the exact message expected. Several values lie just
    // beyond a limit: 257 inputs where 256 are allowed, or 65 windows where 64 are. The rectangle
    // [5,0,5,10] stays within 0..8192 but has no width, since left equals right, and the cells
    // [2,0,1,0] end left of where they begin. A change to a message's wording has to be made here
    // as well.
    const std::vector<std::pair<const char *, const char *>> cases = {
        { "[]", "\"decoder\" is not an object" },
        { R"({"kind":"7"})", "\"kind\" is not a whole number" },
        { R"({"videoInputs":257})", "\"videoInputs\" lies outside 0..256" },
        { R"({"alarmInputs":-1})", "\"alarmInputs\" lies outside 0..256" },
        { R"({"outputs":[1]})", "\"outputs\" lists something other than names" },
        { R"({"present":["0"]})", "\"present\" lists something other than channel numbers 0..255" },
        { R"({"freeWindows":1})", "\"freeWindows\" is not true or false" },
        { R"({"walls":[{"name":"no id"}]})", "a wall has no \"id\"" },
        { R"({"walls":[{"id":1},{"id":1}]})", "two walls have the id 1" },
        { R"({"walls":[{"id":1,"screens":[{"cells":[2,0,1,0]}]}]})",
            "a screen's \"cells\" are not left, top, right and bottom cells from 0" },
        { R"({"walls":[{"id":1,"screens":[{"unit":[0,1]}]}]})", "\"unit\" is not two whole numbers from 1" },
        { R"({"splitCaps":[4,0]})", "\"splitCaps\" lists something other than numbers 1..64" },
        { R"({"maxWindows":65})", "\"maxWindows\" lies outside 1..64" },
        { R"({"credential":"yes"})", "\"credential\" is not true or false" },
        { R"({"walls":[{"id":1,"screens":[{"splitMode":100}]}]})", "a screen's \"splitMode\" is not 1..64 or 2000" },
        { R"({"walls":[{"id":1,"screens":[{"power":[1]}]}]})", "\"power\" lists something other than true or false" },
        { R"({"walls":[{"id":1,"screens":[{"windows":[{"id":1,"rect":[0,0,9000,10]}]}]}]})",
            "a window's \"rect\" is not a rectangle within 0..8192" },
        { R"({"walls":[{"id":1,"screens":[{"windows":[{"id":1,"rect":[5,0,5,10]}]}]}]})",
            "a window's \"rect\" is not a rectangle within 0..8192" },
        { R"({"walls":[{"id":1,"screens":[{"windows":[{"id":1,"rect":[0,0,9,9]},{"id":1,"rect":[0,0,9,9]}]}]}]})",
            "a window's \"id\" is not a number from 1 unique on its screen" },
        { R"({"walls":[{"id":1,"screens":[{"windows":[{"id":1,"rect":[0,0,9,9],"source":{"stream":12}}]}]}]})",
            "a source has a stream, a stay, an index or a text out of range" },
        { R"({"walls":[{"id":1,"schemes":[{"name":"A"},{"name":"A"}]}]})",
            "a scheme has no name or the name of another" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        // A new map for each case, so that the error and the empty device list cannot come from
        // the case before.
        Devices::DeviceMap map;
        EXPECT_FALSE(map.Parse(Map(c.first), "/base"));
        EXPECT_EQ(map.Error(), c.second);
        // CAM1 is the same in every case and has no fault of its own, yet it must not be kept
        // either: one broken decoder leaves no devices at all.
        EXPECT_TRUE(map.Devices().empty());
    }
    std::string outputs = "[";
    // Counting from 0 to 256 inclusive gives 257 names, one more than allowed. The comma goes in
    // front of every name but the first.
    for (int i = 0; i <= 256; ++i)
        outputs += std::string(i ? "," : "") + "\"o\"";
    Devices::DeviceMap map;
    EXPECT_FALSE(map.Parse(Map("{\"outputs\":" + outputs + "]}"), "/base"));
    EXPECT_EQ(map.Error(), "\"outputs\" lists more than 256 items");
}

// Tokens the simulated cloud no longer takes; a list of anything but texts refuses the map.
TEST(DeviceMap, ReadsTheRejectedTokens)
{
    Devices::DeviceMap map;
    ASSERT_TRUE(map.Parse(R"({"rejectTokens":["old-1","old-2"],"devices":[]})", "/base"));
    EXPECT_TRUE(map.RejectsToken("old-2"));
    // A token is compared as a whole: "old" is only the beginning of the rejected ones and is not
    // rejected itself.
    EXPECT_FALSE(map.RejectsToken("old"));
    EXPECT_FALSE(map.RejectsToken(""));
    ASSERT_TRUE(map.Parse(R"({"devices":[]})", "/base"));
    // A map without the list clears the tokens that the earlier parse had read.
    EXPECT_FALSE(map.RejectsToken("old-2"));
    EXPECT_FALSE(map.Parse(R"({"rejectTokens":["a",1],"devices":[]})", "/base"));
    EXPECT_EQ(map.Error(), "\"rejectTokens\" lists something other than texts");
    // "a" stands before the faulty item and is a valid text, but a refused map keeps no part of
    // its list.
    EXPECT_FALSE(map.RejectsToken("a"));
}

// Two libraries read the same map: a broken one is logged once, naming the file and the fault.
TEST(DeviceMap, ABrokenFileIsLoggedOncePerFault)
{
    Folder folder;
    std::vector<std::string> lines;
    // The capture writes into a local vector, so it is taken away again before that vector goes
    // out of scope.
    vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &line) { lines.push_back(line.text); });
    folder.Write("Devices.json", Map(R"({"kind":true})"));
    Devices::DeviceMap first, second;
    EXPECT_FALSE(first.Load(folder.File("Devices.json")));
    // Another object meets the same fault in the same file. This load fails too but adds no line,
    // so what has been logged is remembered across map objects.
    EXPECT_FALSE(second.Load(folder.File("Devices.json")));
    folder.Write("Devices.json", "{");
    // The same file now has a different fault, which is logged again. Three failed loads therefore
    // leave two lines.
    EXPECT_FALSE(first.Load(folder.File("Devices.json")));
    vbl::sim::SetLogCapture(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "device map " + folder.File("Devices.json") + ": \"kind\" is not a whole number");
    EXPECT_NE(lines[1].find("not JSON"), std::string::npos);
}

TEST(DecoderState, KeepsItsFormThroughARenamedFile)
{
    Folder folder;
    Devices::DecoderState state;
    Devices::DecoderMemory memory;
    memory.address = "127.0.0.11";
    memory.port = 37777;
    memory.screenIds = true;
    Devices::WallEntry wall;
    wall.id = 2;
    // The quotation marks need escaping in JSON and the é is not ASCII, so the name shows that
    // both survive saving and loading.
    wall.name = "Wall \"2\" é";
    Devices::WallScreen screen;
    screen.id = "2-1";
    screen.name = "S1";
    screen.unitWidth = 2;
    screen.left = 1;
    screen.right = 4;
    screen.outputs = { { "HDMI 1", 0 }, { "HDMI 2", 1 } };
    Devices::WallWindow window;
    window.id = 1;
    window.right = window.bottom = 8192;
    window.hasSource = true;
    window.source.name = "Door";
    // The list takes a copy of the source, so the name has to be set first. The same holds further
    // on: the window is filled before it goes into the screen, the screen before the wall and the
    // wall before the memory.
    window.tourSources = { window.source };
    screen.windows = { window };
    screen.splitMode = 2000;
    screen.power = { true, false };
    wall.screens = { screen };
    // The scheme holds its own copy of the window, apart from the one on the screen.
    wall.schemes = { Devices::WallScheme { "Day", { Devices::SchemeScreen { "2-1", 2000, { window } } } } };
    wall.currentScheme = "Day";
    memory.walls = { wall };
    state.Decoders() = { memory };
    std::string error;
    ASSERT_TRUE(state.Save(folder.File("DecoderState.json"), &error)) << error;
    // The state is written under a name ending in ".part" and then renamed, so after a successful
    // save that file must be gone. access() returns something other than 0 for a file that does
    // not exist.
    EXPECT_NE(access(folder.File("DecoderState.json.part").c_str(), F_OK), 0);

    Devices::DecoderState read;
    ASSERT_TRUE(read.Load(folder.File("DecoderState.json"))) << read.Error();
    // Comparing the rendered text covers every member that Render writes without naming each one
    // here.
    EXPECT_EQ(read.Render(), state.Render());
    const Devices::DecoderMemory *found = read.Find("127.0.0.11", 37777);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->screenIds);
    EXPECT_EQ(found->walls.at(0).name, "Wall \"2\" é");
    EXPECT_EQ(found->walls.at(0).screens.at(0).outputs.at(1).name, "HDMI 2");
    // The form the README shows, and no account in it.
    const std::string text = folder.Read("DecoderState.json");
    // The names are searched together with their quotation marks, so "source" is not found inside
    // "tourSources".
    for (const char *member : { "\"decoders\"", "\"address\"", "\"screenIds\"", "\"walls\"", "\"unit\"", "\"cells\"",
             "\"outputs\"", "\"number\"", "\"splitMode\"", "\"power\"", "\"windows\"", "\"rect\"", "\"source\"",
             "\"tourSources\"", "\"schemes\"", "\"currentScheme\"", "\"stay\"", "\"deviceId\"" })
        EXPECT_NE(text.find(member), std::string::npos) << member;
    EXPECT_EQ(text.find("password"), std::string::npos);

    // A missing file is an empty memory; one not of the form is refused with its fault.
    EXPECT_TRUE(read.Load(folder.File("missing.json")));
    // The object held a decoder from the load before, so this also shows that loading a missing
    // file drops the old content.
    EXPECT_TRUE(read.Decoders().empty());
    // In turn: an object where a list belongs, an entry without an address, a port above 65535,
    // and text that ends too early.
    for (const char *broken : { "{\"decoders\":{}}", "{\"decoders\":[{\"port\":1}]}",
             "{\"decoders\":[{\"address\":\"a\",\"port\":70000}]}", "[" }) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(read.Parse(broken));
        EXPECT_FALSE(read.Error().empty());
        EXPECT_TRUE(read.Decoders().empty());
    }
}
