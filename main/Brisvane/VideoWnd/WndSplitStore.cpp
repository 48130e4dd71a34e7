/*
 * Holds the split layouts in memory and edits their grids. The store reads two tables through
 * WndSplitFile when constructed, hands out pointers into them and writes a table back only when a
 * save is called. The grid edits move or add cells, mend the combine indices where the column
 * count changed, and end with ClearUnusedCells, which also recounts the panes.
 */
#include "WndSplitStore.h"

#include "WndSplitFile.h"

#include <vbl/DPrintLog.h>

#include <QCoreApplication>

WndSplitInfo::WndSplitInfo()
{
    for (WndSplitCell &c : cell)
        c = WndSplitCell { false, 0, 0, 0, 0, 0 };
}

bool WndSplitInfo::SameLayout(const WndSplitInfo &other) const
{
    if (row != other.row || col != other.col || count != other.count)
        return false;
    const int cells = row * col;
    // Cells past the grid are not compared, and the second bound keeps an oversized grid from
    // running off the array.
    for (int i = 0; i < cells && i < kMaxCells; ++i) {
        const WndSplitCell &a = cell[i];
        const WndSplitCell &b = other.cell[i];
        if (a.enable != b.enable || a.combine != b.combine || a.x1 != b.x1 || a.y1 != b.y1 || a.x2 != b.x2
            || a.y2 != b.y2)
            return false;
    }
    return true;
}

int WndSplitInfo::CountPanes() const
{
    int panes = 0;
    const int cells = row * col;
    for (int i = 0; i < cells && i < kMaxCells; ++i)
        panes += cell[i].enable ? 1 : 0;
    return panes;
}

bool WndSplitInfo::FitsCells() const { return row >= 0 && col >= 0 && row * col <= kMaxCells; }

// Needs the final row and col, and the enable flags already set, because count is taken from them.
void WndSplitInfo::ClearUnusedCells()
{
    for (int i = row * col; i < kMaxCells; ++i)
        cell[i] = WndSplitCell { false, 0, 0, 0, 0, 0 };
    count = CountPanes();
}

// Expects each combine to hold the cell's own index on entry. Row-major order puts a pane's
// top-left cell first, so the first cell with an equal rectangle is the head, and later cells take
// over its index.
void WndSplitInfo::RelinkPanes()
{
    const int cells = row * col;
    for (int k = 1; k < cells; ++k) {
        for (int j = 0; j < k; ++j) {
            const WndSplitCell &a = cell[j];
            WndSplitCell &b = cell[k];
            if (a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2) {
                b.combine = a.combine;
                break;
            }
        }
    }
}

void WndSplitInfo::AddRow()
{
    // FitsCells alone is not enough: 1 x 64 fits the array, but a second row would need 128 cells.
    if (!FitsCells() || row >= kMaxSide || col > kMaxSide)
        return;
    // Each new cell is a pane of its own. The indices use the old row count, so row is raised
    // afterwards; a 2 x 3 grid gets cells 6 to 8. Existing indices do not depend on row, so
    // nothing is relinked.
    for (int x = 0; x < col; ++x)
        cell[row * col + x] = WndSplitCell { true, row * col + x, x, row, x + 1, row + 1 };
    ++row;
    ClearUnusedCells();
}

void WndSplitInfo::RemoveLastRow()
{
    if (!FitsCells() || row <= 1)
        return;
    --row;
    // Panes reaching into the removed row are cut at the new bottom edge; their heads lie higher
    // up and keep their index.
    for (int i = 0; i < row * col; ++i)
        cell[i].y2 = qMin(cell[i].y2, row);
    ClearUnusedCells();
}

void WndSplitInfo::AddColumn()
{
    if (!FitsCells() || col >= kMaxSide || row > kMaxSide)
        return;
    // A wider row shifts every later row, so the cells are taken from a copy; in place, the new
    // cell of row 0 would overwrite the first cell of row 1.
    const WndSplitInfo old = *this;
    ++col;
    for (int y = 0; y < row; ++y) {
        for (int x = 0; x < old.col; ++x) {
            WndSplitCell &moved = cell[y * col + x];
            moved = old.cell[y * old.col + x];
            // Old indices are stale after the shift: from 2 to 3 columns, the cell at row 1,
            // column 0 moves from index 2 to 3. Each cell first names itself, then RelinkPanes
            // joins the panes again.
            moved.combine = y * col + x;
        }
        cell[y * col + old.col] = WndSplitCell { true, y * col + old.col, old.col, y, col, y + 1 };
    }
    RelinkPanes();
    ClearUnusedCells();
}

void WndSplitInfo::RemoveLastColumn()
{
    if (!FitsCells() || col <= 1)
        return;
    const WndSplitInfo old = *this;
    --col;
    for (int y = 0; y < row; ++y) {
        for (int x = 0; x < col; ++x) {
            WndSplitCell &moved = cell[y * col + x];
            moved = old.cell[y * old.col + x];
            moved.combine = y * col + x;
            // Clipped before RelinkPanes, which compares rectangles; all cells of a pane are cut
            // alike and still match.
            moved.x2 = qMin(moved.x2, col);
        }
    }
    RelinkPanes();
    ClearUnusedCells();
}

const char *const WndSplitStore::kVideoFileName = "VideoWndSplit.xml";
const char *const WndSplitStore::kRecordFileName = "RecordWndSplit.xml";

WndSplitStore::WndSplitStore()
    : WndSplitStore(QStringLiteral("."), QCoreApplication::applicationDirPath())
{
}

WndSplitStore::WndSplitStore(const QString &readFolder, const QString &saveFolder)
    : m_saveFolder(saveFolder)
{
    // The results are not checked: a file that cannot be read leaves its table all zero, and the
    // store is still usable.
    WndSplitFile::Read(readFolder + QLatin1Char('/') + QLatin1String(kVideoFileName), m_videoSplits);
    WndSplitFile::Read(readFolder + QLatin1Char('/') + QLatin1String(kRecordFileName), m_recordSplits);
}

WndSplitStore *WndSplitStore::Instance()
{
    // Created on first use and never deleted, so pointers to its entries stay valid until the
    // process ends. The QCoreApplication must exist by then, as the constructor asks for its
    // folder.
    static WndSplitStore *store = nullptr;
    if (!store)
        store = new WndSplitStore;
    return store;
}

WndSplitInfo *WndSplitStore::GetVideoSplit(int index)
{
    return index >= 0 && index < kEntries ? &m_videoSplits[index] : nullptr;
}

WndSplitInfo *WndSplitStore::GetRecordSplit(int index)
{
    return index >= 0 && index < kEntries ? &m_recordSplits[index] : nullptr;
}

WndSplitInfo *WndSplitStore::GetSplit(int module, int index)
{
    return module == 0 ? GetVideoSplit(index) : GetRecordSplit(index);
}

void WndSplitStore::SetVideoSplit(const WndSplitInfo &layout, int index)
{
    if (index >= 0 && index < kEntries)
        m_videoSplits[index] = layout;
}

void WndSplitStore::SetRecordSplit(const WndSplitInfo &layout, int index)
{
    if (index >= 0 && index < kEntries)
        m_recordSplits[index] = layout;
}

bool WndSplitStore::SaveVideoSplits() { return Save(m_videoSplits, kVideoFileName); }

bool WndSplitStore::SaveRecordSplits() { return Save(m_recordSplits, kRecordFileName); }

// Taking the array by reference keeps its length in the type, as WndSplitFile::Write requires.
bool WndSplitStore::Save(const WndSplitInfo (&table)[kEntries], const char *fileName) const
{
    const QString path = m_saveFolder + QLatin1Char('/') + QLatin1String(fileName);
    QString error;
    if (WndSplitFile::Write(path, table, &error))
        return true;
    VBL_FAILURE("cannot write the layouts to %s: %s", qUtf8Printable(path), qUtf8Printable(error));
    return false;
}
