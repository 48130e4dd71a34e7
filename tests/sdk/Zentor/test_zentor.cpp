// The file player stand-in plays real clips on the media library's player core.

#include "FluxarClips.h"
#include "Zentor/Sim.h"
#include "Zentor/Zentor.h"

#include <gtest/gtest.h>

using fluxartest::ClipFolder;
using fluxartest::Eventually;

namespace {

Zentor::sim::PlayerState State(CZentor &player) { return Zentor::sim::State(player); }

} // namespace

TEST(Zentor, RefusesWhatIsNoLocalClip)
{
    ClipFolder folder;
    folder.WriteFile("notes.mp4", "these bytes are no video");
    CZentor player(23, 1);
    EXPECT_EQ(player.openFile(folder.File("missing.mp4").c_str()), 0);
    EXPECT_EQ(player.openFile(folder.File("notes.mp4").c_str()), 0);
    EXPECT_EQ(player.openFile("http://127.0.0.1:9/clip.mp4"), 0);
    EXPECT_EQ(player.openFile(""), 0);
    EXPECT_EQ(player.play(0), 0); // nothing open
    EXPECT_EQ(player.GetFileTime(), 0u);
    EXPECT_EQ(player.SetPlayedTimeEx(1000), 0);
    EXPECT_EQ(player.Pause(1), 0);
}

// One clip through its life: it plays, seeks, pauses, rests at its end until a seek takes it back,
// and plays on from there.
TEST(Zentor, PlaysSeeksAndRestsAtTheEnd)
{
    ClipFolder folder;
    ASSERT_TRUE(folder.SolidClip("clip.mp4", "blue", 3.0));
    const int alive = Zentor::sim::LivePlayers();
    {
        CZentor player(23, 1);
        EXPECT_EQ(Zentor::sim::LivePlayers(), alive + 1);
        ASSERT_NE(player.openFile(folder.File("clip.mp4").c_str()), 0);
        EXPECT_EQ(player.GetFileTime(), 3u);
        ASSERT_NE(player.play(0), 0);
        ASSERT_TRUE(Eventually([&] { return State(player).framesDrawn > 5; }));
        EXPECT_NE(player.openSound(), 0); // the clip has a tone
        EXPECT_TRUE(State(player).soundOn);
        EXPECT_NE(player.closeSound(), 0);

        // Paused, the picture stays where it is.
        ASSERT_NE(player.Pause(1), 0);
        const std::uint64_t frames = State(player).framesDrawn;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_LE(State(player).framesDrawn, frames + 1);
        EXPECT_TRUE(State(player).paused);

        // A seek while paused shows where it landed and keeps the pause.
        ASSERT_NE(player.SetPlayedTimeEx(2000), 0);
        ASSERT_TRUE(Eventually([&] { return State(player).positionMs >= 2000; }));
        EXPECT_EQ(player.getPlayedTime(), 2u);
        ASSERT_NE(player.Pause(0), 0);

        // The end: the position reads the length, and the player waits there.
        ASSERT_TRUE(
            Eventually([&] { return player.getPlayedTime() >= player.GetFileTime(); }, std::chrono::seconds(5)));
        EXPECT_TRUE(State(player).atEnd);
        EXPECT_EQ(player.getPlayedTime(), 3u);

        // Back to the start, paused: the first picture shows and nothing runs on.
        ASSERT_NE(player.SetPlayedTimeEx(0), 0);
        ASSERT_NE(player.Pause(1), 0);
        ASSERT_TRUE(Eventually([&] { return !State(player).atEnd && State(player).positionMs >= 0; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_LT(State(player).positionMs, 200);
        EXPECT_EQ(player.getPlayedTime(), 0u);
        // Play resumes from the start.
        ASSERT_NE(player.Pause(0), 0);
        ASSERT_TRUE(Eventually([&] { return State(player).positionMs >= 500; }));

        // A seek past the end rests at the end.
        ASSERT_NE(player.SetPlayedTimeEx(60000), 0);
        ASSERT_TRUE(Eventually([&] { return State(player).atEnd; }));

        player.closeFile();
        EXPECT_FALSE(State(player).playing);
        EXPECT_TRUE(State(player).file.empty());
    }
    EXPECT_EQ(Zentor::sim::LivePlayers(), alive);
}

// A new file replaces the open one: the player stops before it opens the next.
TEST(Zentor, OpeningAnotherFileStopsTheFirst)
{
    ClipFolder folder;
    ASSERT_TRUE(folder.SolidClip("a.mp4", "red", 2.0));
    ASSERT_TRUE(folder.SolidClip("b.mp4", "lime", 4.0));
    CZentor player(23, 1);
    ASSERT_NE(player.openFile(folder.File("a.mp4").c_str()), 0);
    ASSERT_NE(player.play(0), 0);
    ASSERT_TRUE(Eventually([&] { return State(player).framesDrawn > 0; }));
    ASSERT_NE(player.openFile(folder.File("b.mp4").c_str()), 0);
    EXPECT_FALSE(State(player).playing);
    EXPECT_EQ(player.GetFileTime(), 4u);
    ASSERT_NE(player.play(0), 0);
    ASSERT_TRUE(Eventually([&] { return State(player).framesDrawn > 0; }));
}
