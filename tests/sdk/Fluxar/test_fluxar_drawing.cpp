// Players drawing into X windows made by the test's own X connection: pictures fill the window at
// every size on both roads to the server (shared memory and the connection itself), follow a
// stream whose picture size changes and a storm of sizes of their window, a window destroyed under
// one of sixteen players leaves the other fifteen drawing, and an X server killed under its players
// leaves the players of another drawing and is drawn into again once it is back. ctest runs it on
// an X server of its own (own_screen.sh).

#include "FluxarClips.h"
#include "OwnXServer.h"
#include "vbl/Sim.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace fluxartest;
using namespace std::chrono_literals;

namespace {

constexpr int kQuadChannel = 0; // red, lime, blue and white quadrants, 160 x 120
constexpr int kResizeChannel = 1; // red at 160 x 120, then blue at 96 x 64, looping
constexpr int kRedChannel = 2;

// The test connects to its servers while players connect to them. Unless XAUTHORITY names the
// authority file, libXau writes the name it makes into one buffer of the process on each
// connection, so the file xcb would find is named here before any thread starts.
const bool kAuthorityNamed = [] {
    const char *home = std::getenv("HOME");
    if (!std::getenv("XAUTHORITY") && home && *home)
        setenv("XAUTHORITY", (std::string(home) + "/.Xauthority").c_str(), 0);
    return true;
}();

class Clips
{
public:
    static Clips &Get()
    {
        static Clips clips;
        return clips;
    }
    ClipFolder folder;
    bool ok = false;

private:
    Clips()
    {
        ok = folder.QuadrantClip("quad.mp4", 4) && folder.SolidClip("red.mp4", "red", 4)
            && folder.SizeChangeClip("resize.ts");
        folder.WriteFile("Devices.json", R"({"devices":[{"deviceId":"CAM1","channels":[
   {"channel":0,"live":"quad.mp4"},{"channel":1,"live":"resize.ts"},{"channel":2,"live":"red.mp4"}]}]})");
    }
};

// Sets DISPLAY for the life of the object.
class DisplayVariable
{
public:
    explicit DisplayVariable(const std::string &display)
    {
        if (const char *old = std::getenv("DISPLAY"))
            m_old = old;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~DisplayVariable() { setenv("DISPLAY", m_old.c_str(), 1); }

private:
    std::string m_old;
};

// The test's own connection to an X server (DISPLAY by default): windows for the players, and
// what they show.
class Screen
{
public:
    explicit Screen(const char *display = nullptr)
    {
        if (display || std::getenv("DISPLAY")) {
            m_connection = xcb_connect(display, nullptr);
            if (xcb_connection_has_error(m_connection)) {
                xcb_disconnect(m_connection);
                m_connection = nullptr;
            }
        }
    }
    ~Screen()
    {
        if (m_connection)
            xcb_disconnect(m_connection); // the server destroys the windows left
    }
    bool Ok() const { return m_connection != nullptr; }

    // An id for a window made later.
    xcb_window_t NewId() { return xcb_generate_id(m_connection); }
    // The root window: the one window whose id a server started again gives again.
    xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }
    // A mapped window with a black background at that place of the screen.
    xcb_window_t Window(int x, int y, int width, int height, xcb_window_t id = 0)
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = id ? id : xcb_generate_id(m_connection);
        const std::uint32_t background = screen->black_pixel;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, std::int16_t(x), std::int16_t(y),
            std::uint16_t(width), std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
            XCB_CW_BACK_PIXEL, &background);
        xcb_map_window(m_connection, window);
        // Known to the server before a player's own connection asks for it.
        free(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        return window;
    }
    void Destroy(xcb_window_t window)
    {
        xcb_destroy_window(m_connection, window);
        xcb_flush(m_connection);
    }
    // Paints the window black again.
    void Clear(xcb_window_t window)
    {
        xcb_clear_area(m_connection, 0, window, 0, 0, 0, 0);
        xcb_flush(m_connection);
    }
    void Resize(xcb_window_t window, int width, int height)
    {
        const std::uint32_t size[2] = { std::uint32_t(width), std::uint32_t(height) };
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(m_connection);
    }
    // What the window shows now (empty when it cannot be read).
    Fluxar::sim::Picture Shown(xcb_window_t window, int width, int height)
    {
        Fluxar::sim::Picture picture;
        xcb_get_image_reply_t *image = xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, std::uint16_t(width),
                std::uint16_t(height), ~0u),
            nullptr);
        if (!image)
            return picture;
        const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
        if (std::size_t(xcb_get_image_data_length(image)) == bytes) {
            const std::uint8_t *data = xcb_get_image_data(image);
            picture.width = width;
            picture.height = height;
            picture.bgra.assign(data, data + bytes);
        }
        free(image);
        return picture;
    }

private:
    xcb_connection_t *m_connection = nullptr;
};

bool ShowsQuadrants(const Fluxar::sim::Picture &picture)
{
    if (picture.width == 0)
        return false;
    const int w = picture.width, h = picture.height;
    const auto at = [&](int x, int y) { return Average(picture, x - w / 16, y - h / 16, w / 8, h / 8); };
    return Near(at(w / 4, h / 4), 255, 0, 0) && Near(at(3 * w / 4, h / 4), 0, 255, 0)
        && Near(at(w / 4, 3 * h / 4), 0, 0, 255) && Near(at(3 * w / 4, 3 * h / 4), 255, 255, 255);
}

// The whole window in one colour, its corners included.
bool ShowsAll(const Fluxar::sim::Picture &picture, int r, int g, int b)
{
    if (picture.width == 0)
        return false;
    const int w = picture.width, h = picture.height;
    return Near(Average(picture, 0, 0, w, h), r, g, b, 30) && Near(Average(picture, 0, 0, 2, 2), r, g, b)
        && Near(Average(picture, w - 2, h - 2, 2, 2), r, g, b);
}

class FluxarDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *display = std::getenv("DISPLAY");
        ASSERT_TRUE(screen.Ok()) << "no connection to the X server DISPLAY names (" << (display ? display : "unset")
                                 << "): ctest runs this test through own_screen.sh";
        ASSERT_TRUE(Clips::Get().ok) << "the test clips could not be made";
        Fluxar::sim::Reset();
        vbl::sim::SetLogCapture([this](const vbl::sim::LogLine &line) {
            std::lock_guard<std::mutex> lock(logMutex);
            log.push_back(line.text);
        });
        library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap(Clips::Get().folder.File("Devices.json").c_str());
        library->InitApi("", 0, "", false);
    }
    void TearDown() override
    {
        for (Fluxar::VideoPlay *play : players)
            library->DestroyVideoPlay(play);
        Fluxar::sim::Reset();
        vbl::sim::SetLogCapture(nullptr);
    }
    // Lines of the log that name an X window.
    std::vector<std::string> LinesAbout(xcb_window_t window)
    {
        char id[16];
        std::snprintf(id, sizeof id, "0x%x ", window);
        return LinesWith(id);
    }
    std::vector<std::string> LinesWith(const std::string &text)
    {
        std::lock_guard<std::mutex> lock(logMutex);
        std::vector<std::string> lines;
        for (const std::string &line : log) {
            if (line.find(text) != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
    Fluxar::VideoPlay *Play(xcb_window_t window, int channel, Recorder *observer = nullptr)
    {
        Fluxar::VideoPlay *play = library->CreateVideoPlay(Fluxar::PlayMode_Live);
        players.push_back(play);
        if (observer)
            play->AddVideoObserver(observer);
        play->InitVideoPlay(window);
        EXPECT_EQ(play->StartRealPlay("token", "CAM1", channel, 0, false), 0);
        return play;
    }
    void Stop(Fluxar::VideoPlay *play)
    {
        players.erase(std::find(players.begin(), players.end(), play));
        library->DestroyVideoPlay(play);
    }

    Screen screen;
    Fluxar::IFluxar *library = nullptr;
    std::vector<Fluxar::VideoPlay *> players;
    Observers observers;
    std::mutex logMutex;
    std::vector<std::string> log;
};

TEST_F(FluxarDrawingTest, PicturesFillTheWindowAtEverySizeOnBothRoads)
{
    // Larger than the picture, halved once then reduced, halved twice, and of odd sizes (larger,
    // and reduced).
    const struct
    {
        int width, height;
    } sizes[] = { { 200, 150 }, { 70, 50 }, { 40, 30 }, { 333, 185 }, { 75, 55 } };
    for (const bool throughConnection : { false, true }) {
        Fluxar::sim::DrawThroughConnection(throughConnection);
        for (const auto &size : sizes) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height)
                + (throughConnection ? " through the connection" : " through shared memory"));
            const xcb_window_t window = screen.Window(0, 0, size.width, size.height);
            Fluxar::VideoPlay *play = Play(window, kQuadChannel);
            EXPECT_TRUE(Eventually([&] { return ShowsQuadrants(screen.Shown(window, size.width, size.height)); }));
            // The player keeps the picture as drawn just after handing it to the server, which the
            // window may already show: until then the last picture reads at the stream's size.
            Fluxar::sim::Picture drawn;
            EXPECT_TRUE(Eventually([&] {
                return Fluxar::sim::LastPicture(play->GetObjectHandle(), &drawn) && drawn.width == size.width
                    && drawn.height == size.height;
            })) << drawn.width << "x" << drawn.height;
            Stop(play);
            screen.Destroy(window);
        }
    }
}

TEST_F(FluxarDrawingTest, ResolutionChangeMidStreamDrawsAtTheNewSize)
{
    // The stream goes from 160 x 120 to 96 x 64 and back as it loops: a window larger than both,
    // and one that both are halved for.
    const struct
    {
        int width, height;
    } sizes[] = { { 200, 150 }, { 40, 30 } };
    for (const auto &size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const xcb_window_t window = screen.Window(0, 0, size.width, size.height);
        Recorder &observer = observers.New();
        Fluxar::VideoPlay *play = Play(window, kResizeChannel, &observer);
        Recorder::Seen change;
        ASSERT_TRUE(observer.WaitFor(Fluxar::Notify_EncodingChange, -2, &change));
        EXPECT_EQ(change.param.width, 96);
        EXPECT_EQ(change.param.height, 64);
        EXPECT_TRUE(Eventually([&] { return ShowsAll(screen.Shown(window, size.width, size.height), 0, 0, 255); }, 30s));
        EXPECT_TRUE(Eventually([&] { return ShowsAll(screen.Shown(window, size.width, size.height), 255, 0, 0); }, 30s));
        Stop(play);
        screen.Destroy(window);
    }
}

TEST_F(FluxarDrawingTest, ResizeStormEndsAtTheLastSizeAndLeavesOtherPanesDrawing)
{
    for (const bool throughConnection : { false, true }) {
        SCOPED_TRACE(throughConnection ? "through the connection" : "through shared memory");
        Fluxar::sim::DrawThroughConnection(throughConnection);
        const xcb_window_t window = screen.Window(0, 0, 100, 75);
        Fluxar::VideoPlay *play = Play(window, kQuadChannel);
        std::vector<xcb_window_t> others;
        std::vector<Fluxar::VideoPlay *> otherPanes;
        for (int i = 0; i < 3; ++i) {
            others.push_back(screen.Window(520 + i * 120, 0, 120, 90));
            otherPanes.push_back(Play(others.back(), kRedChannel));
        }
        ASSERT_TRUE(Eventually([&] { return ShowsQuadrants(screen.Shown(window, 100, 75)); }));
        for (const xcb_window_t other : others)
            ASSERT_TRUE(Eventually([&] { return ShowsAll(screen.Shown(other, 120, 90), 255, 0, 0); }));
        std::vector<std::uint64_t> drawn;
        for (Fluxar::VideoPlay *pane : otherPanes)
            drawn.push_back(Fluxar::sim::FramesDrawn(pane->GetObjectHandle()));

        // As when the main window is dragged: two hundred sizes in about a second, then the one it
        // keeps; a pane squeezed to a pixel or stretched over the screen stays so for a picture or two.
        for (int i = 0; i < 200; ++i) {
            const bool squeezed = i % 50 == 10, stretched = i % 50 == 30;
            if (squeezed)
                screen.Resize(window, 1 + i % 2, 1 + (i + 1) % 2);
            else if (stretched)
                screen.Resize(window, 1900, 1000);
            else
                screen.Resize(window, 60 + (i * 37) % 440, 45 + (i * 23) % 330);
            std::this_thread::sleep_for(squeezed || stretched ? 80ms : 5ms);
        }
        screen.Resize(window, 300, 200);
        EXPECT_TRUE(Eventually([&] { return ShowsQuadrants(screen.Shown(window, 300, 200)); }));
        EXPECT_TRUE(Eventually([&] {
            Fluxar::sim::Picture last;
            return Fluxar::sim::LastPicture(play->GetObjectHandle(), &last) && last.width == 300 && last.height == 200;
        }));
        // The other panes drew all along, and still do.
        for (std::size_t i = 0; i < otherPanes.size(); ++i) {
            EXPECT_GT(Fluxar::sim::FramesDrawn(otherPanes[i]->GetObjectHandle()), drawn[i] + 15) << i;
            screen.Clear(others[i]);
        }
        for (const xcb_window_t other : others)
            EXPECT_TRUE(Eventually([&] { return ShowsAll(screen.Shown(other, 120, 90), 255, 0, 0); }));
        for (Fluxar::VideoPlay *pane : otherPanes)
            Stop(pane);
        Stop(play);
        for (const xcb_window_t other : others)
            screen.Destroy(other);
        screen.Destroy(window);
    }
}

TEST_F(FluxarDrawingTest, WindowTheServerDoesNotKnowYetIsDrawnIntoOnceItIs)
{
    const xcb_window_t window = screen.NewId();
    Fluxar::VideoPlay *play = Play(window, kRedChannel);
    ASSERT_TRUE(Eventually([&] { return Fluxar::sim::FramesDecoded(play->GetObjectHandle()) > 5; }));
    EXPECT_EQ(LinesAbout(window).size(), 1u);
    screen.Window(0, 0, 120, 90, window);
    EXPECT_TRUE(Eventually([&] { return ShowsAll(screen.Shown(window, 120, 90), 255, 0, 0); }));
    EXPECT_EQ(LinesAbout(window).size(), 1u);
}

TEST_F(FluxarDrawingTest, DestroyingOnePanesWindowLeavesTheOthersDrawing)
{
    constexpr int kPanes = 16;
    std::vector<xcb_window_t> windows;
    std::vector<Fluxar::VideoPlay *> panes;
    for (int i = 0; i < kPanes; ++i) {
        windows.push_back(screen.Window(i % 4 * 120, i / 4 * 90, 120, 90));
        panes.push_back(Play(windows.back(), kRedChannel));
    }
    for (int i = 0; i < kPanes; ++i)
        ASSERT_TRUE(Eventually([&] { return ShowsAll(screen.Shown(windows[i], 120, 90), 255, 0, 0); })) << i;

    screen.Destroy(windows[0]);
    // The others are painted black: each shows its stream again only if its player still draws.
    for (int i = 1; i < kPanes; ++i)
        screen.Clear(windows[i]);
    for (int i = 1; i < kPanes; ++i)
        EXPECT_TRUE(Eventually([&] { return ShowsAll(screen.Shown(windows[i], 120, 90), 255, 0, 0); })) << i;
    // One line says so; the player of the destroyed window plays on without it.
    EXPECT_TRUE(Eventually([&] { return LinesAbout(windows[0]).size() == 1; }));
    EXPECT_TRUE(LinesAbout(windows[1]).empty());
    const std::uint64_t decoded = Fluxar::sim::FramesDecoded(panes[0]->GetObjectHandle());
    EXPECT_TRUE(Eventually([&] { return Fluxar::sim::FramesDecoded(panes[0]->GetObjectHandle()) > decoded + 10; }));
    EXPECT_EQ(panes[0]->GetVideoState(), Fluxar::Video_State_Playing);
}

TEST_F(FluxarDrawingTest, LostXServerLeavesOtherPanesDrawingAndIsDrawnIntoOnceBack)
{
    // A server of the test's own, which it kills under the players and starts again on the same
    // display.
    OwnXServer server;
    ASSERT_TRUE(server.Start({ "320x240", false })) << server.Error();
    const std::string display = server.Name();
    auto away = std::make_unique<Screen>(display.c_str());
    ASSERT_TRUE(away->Ok());
    // Three panes on that server, one in its root window (the one window whose id a new server
    // gives again), and three on the test run's own.
    const xcb_window_t root = away->Root();
    const xcb_window_t awayWindows[2] = { away->Window(0, 0, 120, 90), away->Window(120, 0, 120, 90) };
    Fluxar::VideoPlay *rootPane = nullptr;
    Fluxar::VideoPlay *awayPanes[2] = {};
    {
        // A window is on the server DISPLAY names when it is handed to its player.
        DisplayVariable variable(display);
        rootPane = Play(root, kRedChannel);
        for (int i = 0; i < 2; ++i)
            awayPanes[i] = Play(awayWindows[i], kRedChannel);
    }
    std::vector<xcb_window_t> windows;
    for (int i = 0; i < 3; ++i) {
        windows.push_back(screen.Window(i * 120, 0, 120, 90));
        Play(windows.back(), kRedChannel);
    }
    ASSERT_TRUE(Eventually([&] { return ShowsAll(away->Shown(root, 320, 240), 255, 0, 0); }));
    for (const xcb_window_t window : awayWindows)
        ASSERT_TRUE(Eventually([&] { return ShowsAll(away->Shown(window, 120, 90), 255, 0, 0); }));
    for (const xcb_window_t window : windows)
        ASSERT_TRUE(Eventually([&] { return ShowsAll(screen.Shown(window, 120, 90), 255, 0, 0); }));
    // One stops before the server goes: its connection waits in the pool for the next player there.
    Stop(awayPanes[0]);

    server.Crash();
    away.reset();
    // The panes of the other server draw on: painted black, each shows its stream again.
    for (const xcb_window_t window : windows)
        screen.Clear(window);
    for (const xcb_window_t window : windows)
        EXPECT_TRUE(Eventually([&] { return ShowsAll(screen.Shown(window, 120, 90), 255, 0, 0); }));
    // The players of the lost server decode on through a few of their tries to reach it again, and
    // one line says it was lost.
    const std::uint64_t decoded = Fluxar::sim::FramesDecoded(rootPane->GetObjectHandle());
    EXPECT_TRUE(Eventually([&] { return Fluxar::sim::FramesDecoded(rootPane->GetObjectHandle()) > decoded + 60; }));
    EXPECT_EQ(rootPane->GetVideoState(), Fluxar::Video_State_Playing);
    const std::string about = "X server " + display;
    const std::vector<std::string> lines = LinesWith(about);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("lost"), std::string::npos) << lines[0];
    // Stopping one of them waits on nothing.
    const auto stopping = std::chrono::steady_clock::now();
    Stop(awayPanes[1]);
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 2s);

    ASSERT_TRUE(server.Restart()) << server.Error();
    away = std::make_unique<Screen>(display.c_str());
    ASSERT_TRUE(away->Ok());
    ASSERT_EQ(away->Root(), root);
    EXPECT_TRUE(Eventually([&] { return ShowsAll(away->Shown(root, 320, 240), 255, 0, 0); }));
    EXPECT_EQ(LinesWith(about).size(), 1u) << ::testing::PrintToString(LinesWith(about));
}

} // namespace
