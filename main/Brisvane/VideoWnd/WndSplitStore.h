#pragma once

#include <QString>

#include <cstdint>

// One cell of a layout grid of at most 8 x 8 cells. A pane covers the rectangle
// [x1, x2) x [y1, y2) of whole cells; its top-left cell is its head (enable true) and every cell
// of the pane names the head's index in combine.
struct WndSplitCell
{
    bool enable = true;
    int32_t combine = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 1;
    int32_t y2 = 1;
};

// One split layout: row x col cells in row-major order (cell of row y, column x at y * col + x).
// Panes are numbered in the order of their head cells. A new layout is all zero.
struct WndSplitInfo
{
    static constexpr int kMaxSide = 8;
    static constexpr int kMaxCells = kMaxSide * kMaxSide;

    int32_t row = 0;
    int32_t col = 0;
    int32_t count = 0;
    WndSplitCell cell[kMaxCells];

    WndSplitInfo();

    // Same row, col and count, and the first row x col cells agree in every field.
    bool SameLayout(const WndSplitInfo &other) const;

    // Grid edits; the grid never goes below 1 x 1 or beyond 8 x 8. Each leaves count as the number
    // of panes and the cells past row x col zero. A layout whose grid does not fit the 64 cells is
    // left as it is.
    void AddRow();
    void RemoveLastRow();
    void AddColumn();
    void RemoveLastColumn();
    // Cells with enable true among the first row x col cells.
    int CountPanes() const;
    // row and col are not negative and row x col cells fit the array.
    bool FitsCells() const;

private:
    // Every cell of a pane points to the head again: the first cell with the same rectangle.
    void RelinkPanes();
    void ClearUnusedCells();
};

// The process-wide split layouts: two tables of 24 entries, read once from "VideoWndSplit.xml"
// (views of module 0) and "RecordWndSplit.xml" (every other view) beside the program.
// Entries 0..11 are the fixed layouts, 12..23 the user's custom ones. GUI thread only.
class WndSplitStore
{
public:
    static constexpr int kEntries = 24;
    static constexpr int kFirstCustomEntry = 12;
    static const char *const kVideoFileName;
    static const char *const kRecordFileName;

    // Created on the first call, reading both files from the working directory ("./"); saves go
    // to the program's folder.
    static WndSplitStore *Instance();

    // A store of its own that reads both files from readFolder and saves them to saveFolder.
    WndSplitStore(const QString &readFolder, const QString &saveFolder);

    // The entry by address (changed in place by the custom split dialog); null outside 0..23.
    WndSplitInfo *GetVideoSplit(int index);
    WndSplitInfo *GetRecordSplit(int index);
    // The table a view of the given module number uses: 0 the first, any other the second.
    WndSplitInfo *GetSplit(int module, int index);

    // Copy a layout into an entry; an index outside 0..23 is ignored.
    void SetVideoSplit(const WndSplitInfo &layout, int index);
    void SetRecordSplit(const WndSplitInfo &layout, int index);

    // Write the whole table to its file; true when the file was written. The file is replaced
    // whole or not at all; a failure is logged and the table in memory stays as it is.
    bool SaveVideoSplits();
    bool SaveRecordSplits();

private:
    WndSplitStore();
    bool Save(const WndSplitInfo (&table)[kEntries], const char *fileName) const;

    QString m_saveFolder;

    WndSplitInfo m_videoSplits[kEntries];
    WndSplitInfo m_recordSplits[kEntries];
};
