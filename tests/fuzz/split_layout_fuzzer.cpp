// Arbitrary bytes through the split layout reader: every entry it keeps fits its grid, what it
// keeps is written and read back unchanged, and nothing crashes the client.

#include "WndSplitFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool FitsGrid(const WndSplitInfo &layout)
{
    if (layout.row < 0 || layout.row > 8 || layout.col < 0 || layout.col > 8)
        return false;
    // The count is kept as written: the views bound it.
    const int cells = layout.row * layout.col;
    for (int i = 0; i < cells; ++i) {
        const WndSplitCell &c = layout.cell[i];
        if (c.x1 < 0 || c.x2 > layout.col || c.y1 < 0 || c.y2 > layout.row || c.combine < 0 || c.combine >= cells)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    WndSplitFile::Table table;
    QVector<int> refused;
    const bool read = WndSplitFile::Parse(QByteArray(reinterpret_cast<const char *>(data), int(size)), table, &refused);
    if (!read && !refused.isEmpty())
        std::abort();
    for (const WndSplitInfo &layout : table) {
        if (!FitsGrid(layout))
            std::abort();
        // Nothing is kept past the grid.
        for (int i = layout.row * layout.col; i < WndSplitInfo::kMaxCells; ++i)
            if (layout.cell[i].enable || layout.cell[i].x2 != 0)
                std::abort();
    }
    WndSplitFile::Table again;
    QVector<int> refusedAgain;
    if (!WndSplitFile::Parse(WndSplitFile::Format(table), again, &refusedAgain) || !refusedAgain.isEmpty())
        std::abort();
    for (int i = 0; i < WndSplitFile::kEntries; ++i)
        if (!again[i].SameLayout(table[i]))
            std::abort();
    return 0;
}
