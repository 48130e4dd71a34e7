#pragma once

// A TV wall as a simulated decoder keeps it, in the one form the device map's "walls" and
// DecoderState.json share:
//   {"id", "name", "enabled", "currentScheme",
//    "screens": [{"id", "name", "unit": [w, h], "cells": [l, t, r, b], "outputs": [{"name", "number"}],
//                 "splitMode", "power": [on, ...], "windows": [<window>]}],
//    "schemes": [{"name", "screens": [{"id", "splitMode", "windows": [<window>]}]}]}
// a window: {"id", "z", "rect": [l, t, r, b], "workMode", "audio", "tour", "source": <source>,
//            "tourSources": [<source>]}, its rectangle in the 0..8192 space of its screen;
// a source: {"host", "channel", "index", "stream", "stay", "name", "deviceId"}.
// The account a source is bound with goes to the decoder's protocol only: it has no place here.

#include <cstddef>
#include <string>
#include <vector>

namespace Devices {

struct WallOutput
{
    std::string name;
    int number = 0;
};

// A channel a decoding window shows.
struct WallSource
{
    std::string host; // the platform's host, without its scheme
    int channel = 0;
    int index = -1; // the channel's second number; -1: none
    int stream = 0; // 0 main, 1 and 2 assist, 5 preview
    int stay = 10; // seconds in a tour
    std::string name;
    std::string deviceId;
};

// A decoding window on a screen.
struct WallWindow
{
    int id = 0; // 1, 2, 3 ... per screen in opening order
    int z = 0; // stacking: the larger one lies above
    int left = 0, top = 0, right = 0, bottom = 0; // in the 0..8192 space of the screen
    int workMode = 1; // 1 real time, 2 playback
    bool audio = false;
    bool tour = false; // cycling its tour sources
    bool hasSource = false;
    WallSource source;
    std::vector<WallSource> tourSources;
};

struct WallScreen
{
    std::string id;
    std::string name;
    int unitWidth = 1; // one physical screen, in grid cells
    int unitHeight = 1;
    int left = 0, top = 0, right = 0, bottom = 0; // inclusive grid cells
    std::vector<WallOutput> outputs;
    int splitMode = 0; // windows of a split (1..64), WallEntry::kFreeWindows, or 0: the decoder's default
    std::vector<bool> power; // per physical screen, numbered row by row; one not listed is on
    std::vector<WallWindow> windows;
};

// A named layout of a wall: each screen's split mode and windows.
struct SchemeScreen
{
    std::string id;
    int splitMode = 0;
    std::vector<WallWindow> windows;
};

struct WallScheme
{
    std::string name;
    std::vector<SchemeScreen> screens;
};

struct WallEntry
{
    static constexpr int kMaxWalls = 64;
    static constexpr int kMaxScreens = 256;
    static constexpr int kMaxOutputs = 256;
    static constexpr int kMaxWindows = 64; // per screen
    static constexpr int kMaxSources = 64; // per tour
    static constexpr int kMaxSchemes = 32;
    static constexpr int kMaxTiles = 1024; // power entries per screen
    static constexpr int kMaxCell = 9999; // grid cells and unit sizes
    static constexpr int kSpace = 8192; // a window's coordinates
    static constexpr int kFreeWindows = 2000; // the split mode of freely laid out windows
    static constexpr int kMaxSplit = 64;
    static constexpr std::size_t kMaxSourceText = 1024;

    int id = 0;
    std::string name;
    bool enabled = true;
    std::vector<WallScreen> screens;
    std::vector<WallScheme> schemes;
    std::string currentScheme;
};

// Whether a source keeps to the form's limits: index from -1, stream 0..9, stay 0..86400 seconds,
// texts of at most kMaxSourceText bytes.
bool CheckSource(const WallSource &source);

// The physical screens a wall screen holds (its tiles): columns × rows of its unit size.
int TileCount(const WallScreen &screen);

// Whether a wall keeps to the form's limits: cells in order within 0..kMaxCell, units from 1,
// window rectangles not empty inside 0..kSpace with ids unique per screen, split modes 0, 1..64 or
// kFreeWindows, counts within the limits above, scheme names present and unique. The fault in
// words otherwise.
bool CheckWall(const WallEntry &wall, std::string *fault);

} // namespace Devices
