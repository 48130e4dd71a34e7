#pragma once

#include <string>

#include <sys/types.h>

// An X server of the test's own, for a test that needs one of a known size, one that resets when
// its last client leaves, or one it kills under its clients and starts again. own_screen.sh starts
// it and takes its display number the way it does for every server of a test run (by the X
// servers' lock file, which servers of other network namespaces honour too); a test that picked
// its own number with -displayfd could share it with a server of another test run.
//
//     OwnXServer server;
//     ASSERT_TRUE(server.Start({ "2560x1600", true })) << server.Error();
//     ... XOpenDisplay(server.Name().c_str()) ...
//
// Plain C++ without Qt, so that GoogleTest programs use it too. Not thread-safe.
class OwnXServer
{
public:
    struct Options
    {
        std::string size = "1920x1080";
        bool resetting = false; // resets whenever its last client leaves, as a server does by default
        bool windowManager = false; // openbox runs on it, as on a user's desktop
    };

    OwnXServer() = default;
    ~OwnXServer();
    OwnXServer(const OwnXServer &) = delete;
    OwnXServer &operator=(const OwnXServer &) = delete;

    // Starts a server on a free display; false when none started (Error() says why).
    bool Start(const Options &options);
    bool Start() { return Start(Options()); }
    // Kills the server as a crash would. Its display number stays taken (its lock file names this
    // process) until Restart(), so that no server of another test takes it meanwhile; connections
    // to it are refused.
    void Crash();
    // Starts a server again on the display of the one that crashed.
    bool Restart();
    // Ends the server; the destructor does this too.
    void Stop();

    int Number() const { return m_number; }
    // ":<number>", as DISPLAY names it.
    std::string Name() const { return ":" + std::to_string(m_number); }
    const std::string &Error() const { return m_error; }

private:
    bool Launch(int number);
    void EndLauncher(int signal);
    void ReleaseHold();

    Options m_options;
    pid_t m_launcher = 0; // own_screen.sh, whose child the server is
    pid_t m_server = 0;
    int m_number = -1;
    bool m_holding = false;
    std::string m_error;
};
