#pragma once

// The window layouts of the video-wall page's tool bar as rectangles relative to the screen (or to
// the selected windows' bounds), apart from any widget, and the rule that keeps a screen of one
// cell within the windows a decoder lays on it.

#include "VogGUI/StructScaleRect.h"

#include <vector>

namespace WallLayoutRects {

// A screen of one cell takes at most this many windows; a fused screen has no such limit.
constexpr int kMaxCellWindows = 4;

// One large window over the top-left two thirds and five small ones along the right and the
// bottom.
std::vector<VogGUI::StructScaleRect> SixWindows();
// One large window over the top-left three quarters and seven small ones along the right and the
// bottom.
std::vector<VogGUI::StructScaleRect> EightWindows();
// rows x columns equal windows, row by row; empty when either count is not positive.
std::vector<VogGUI::StructScaleRect> Grid(int rows, int columns);

// Whether an n x n split may open on a screen that holds 'windows' windows now.
bool AcceptsSquareSplit(bool fusedScreen, int windows, int n);

} // namespace WallLayoutRects
