#pragma once

#include "VogGUI/VogDialog.h"

class WndSplitStore;

// The dialog in which the user edits the custom split layouts of a view's table; it reports the
// layout entry to apply with sgnOnCustomSplit.
class QCustomSplitDlg : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    QCustomSplitDlg(WndSplitStore *store, QWidget *parent, int maxCount, int module);

    // Reads the layouts of the view's table again.
    void Reload();

signals:
    void sgnOnCustomSplit(int entry);

private:
    WndSplitStore *m_pStore = nullptr;
    int m_nMaxCount = 0;
    int m_nModule = 0;
};
