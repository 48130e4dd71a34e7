#pragma once

// Player library: plays one media file into a native window.

#include <cstdint>
#include <memory>

// A file player. Calls come from one thread (the caller's); decoding and drawing run on the
// player's own thread. Results: non-zero for success unless said otherwise.
class CZentor
{
public:
    // The arguments select the player's decoding profile; every profile plays any file here.
    CZentor(int profile, int mode);
    ~CZentor();
    CZentor(const CZentor &) = delete;
    CZentor &operator=(const CZentor &) = delete;

    // Opens a file (path in the local 8-bit encoding): non-zero when it holds playable video.
    int openFile(const char *path);
    // Closes the open file (stopping it first).
    int closeFile();
    // Plays the open file from its start into the native window (the X window id here).
    int play(std::uintptr_t window);
    int stop();
    // 1 pauses, 0 resumes.
    int Pause(int pause);
    // Length of the open file in seconds; 0 until known.
    std::uint64_t GetFileTime();
    // Position in seconds; the file's length once its end is reached.
    std::uint64_t getPlayedTime();
    // Jumps to the position in milliseconds from the start, to the nearest whole second.
    int SetPlayedTimeEx(std::int64_t positionMs);
    // Sound of the file: non-zero when it is on (openSound) or off (closeSound) afterwards.
    int openSound();
    int closeSound();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
