#pragma once

// Split layouts written into the store by the tests themselves (the layout files are not read
// here): plain grids and grids whose top-left cells are merged into one large pane.

#include "VideoWnd/WndSplitStore.h"

namespace splittest {

// rows x cols panes; the top-left merge x merge cells form one pane (merge 1: none).
inline WndSplitInfo Grid(int rows, int cols, int merge = 1)
{
    WndSplitInfo layout;
    layout.row = rows;
    layout.col = cols;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            WndSplitCell &cell = layout.cell[y * cols + x];
            const bool merged = x < merge && y < merge;
            cell.enable = !merged || (x == 0 && y == 0);
            cell.combine = merged ? 0 : y * cols + x;
            cell.x1 = merged ? 0 : x;
            cell.y1 = merged ? 0 : y;
            cell.x2 = merged ? merge : x + 1;
            cell.y2 = merged ? merge : y + 1;
        }
    }
    layout.count = layout.CountPanes();
    return layout;
}

// Both tables: entries 0..11 and the slider's 12..23 with 1, 4, 6, 8, 9, 13, 16, 25, 36, 49,
// 64 and 64 panes.
inline void InstallStandardLayouts()
{
    const WndSplitInfo layouts[12] = { Grid(1, 1), Grid(2, 2), Grid(3, 3, 2), Grid(4, 4, 3), Grid(3, 3), Grid(4, 4, 2),
        Grid(4, 4), Grid(5, 5), Grid(6, 6), Grid(7, 7), Grid(8, 8), Grid(8, 8) };
    for (int i = 0; i < 12; ++i) {
        for (int entry : { i, i + 12 }) {
            WndSplitStore::Instance()->SetVideoSplit(layouts[i], entry);
            WndSplitStore::Instance()->SetRecordSplit(layouts[i], entry);
        }
    }
}

} // namespace splittest
