#include "TV-Matrix/VideoWall/WallLayoutRects.h"

namespace WallLayoutRects {

namespace {

// The big window over 'big' x 'big' of 'parts' x 'parts' cells, then the cells down the right
// column above the bottom row, then the bottom row from the left.
std::vector<VogGUI::StructScaleRect> OneBigAndSmall(int big, int parts)
{
    const double p = parts;
    std::vector<VogGUI::StructScaleRect> rects;
    rects.emplace_back(0.0, 0.0, big / p, big / p, 1);
    for (int i = 0; i < big; ++i)
        rects.emplace_back(big / p, i / p, 1.0, (i + 1) / p, 1);
    for (int j = 0; j < parts; ++j)
        rects.emplace_back(j / p, big / p, (j + 1) / p, 1.0, 1);
    return rects;
}

} // namespace

std::vector<VogGUI::StructScaleRect> SixWindows() { return OneBigAndSmall(2, 3); }

std::vector<VogGUI::StructScaleRect> EightWindows() { return OneBigAndSmall(3, 4); }

std::vector<VogGUI::StructScaleRect> Grid(int rows, int columns)
{
    std::vector<VogGUI::StructScaleRect> rects;
    if (rows <= 0 || columns <= 0)
        return rects;
    for (int j = 0; j < rows; ++j) {
        for (int k = 0; k < columns; ++k) {
            rects.emplace_back(double(k) / columns, double(j) / rows, double(k + 1) / columns, double(j + 1) / rows, 1);
        }
    }
    return rects;
}

bool AcceptsSquareSplit(bool fusedScreen, int windows, int n)
{
    return fusedScreen || windows + n * n <= kMaxCellWindows;
}

} // namespace WallLayoutRects
