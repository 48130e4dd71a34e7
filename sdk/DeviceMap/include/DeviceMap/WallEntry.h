#pragma once

// A TV wall as a simulated decoder keeps it, in the one form the device map's "walls" and
// DecoderState.json share:
//   {"id", "name", "enabled", "screens": [{"id", "name", "unit": [w, h], "cells": [l, t, r, b],
//                                         "outputs": [{"name", "number"}]}]}

#include <string>
#include <vector>

namespace Devices {

struct WallOutput
{
    std::string name;
    int number = 0;
};

struct WallScreen
{
    std::string id;
    std::string name;
    int unitWidth = 1; // one physical screen, in grid cells
    int unitHeight = 1;
    int left = 0, top = 0, right = 0, bottom = 0; // inclusive grid cells
    std::vector<WallOutput> outputs;
};

struct WallEntry
{
    static constexpr int kMaxWalls = 64;
    static constexpr int kMaxScreens = 256;
    static constexpr int kMaxOutputs = 256;

    int id = 0;
    std::string name;
    bool enabled = true;
    std::vector<WallScreen> screens;
};

} // namespace Devices
