#include "WndSplitStore.h"

WndSplitInfo::WndSplitInfo()
{
    for (WndSplitCell &c : cell)
        c = WndSplitCell{false, 0, 0, 0, 0, 0};
}

bool WndSplitInfo::SameLayout(const WndSplitInfo &other) const
{
    if (row != other.row || col != other.col || count != other.count)
        return false;
    const int cells = row * col;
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

WndSplitStore::WndSplitStore() = default;

WndSplitStore *WndSplitStore::Instance()
{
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
