#pragma once

#include "WndSplitStore.h"

#include <VogGUI/VogDialog.h>

class QEditSplitControl;
class QLabel;
class QThumbSplitButton;
namespace VogGUI {
class VogPushButton;
class VogSpinBox;
} // namespace VogGUI

// The "Custom Layout" dialog of a video view: the twelve custom layouts of the view's table (entries
// 12..23) as preset buttons, the chosen one's grid size in two spin boxes and its cells in the grid
// editor. OK stores all twelve sorted by pane count, writes the table's file and reports the entry
// that now holds the confirmed layout.
class QCustomSplitDlg : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    static constexpr int kPresets = 12;

    // module 0 edits the store's first table, any other the second. maxCount is the largest pane
    // count of the view; its square root bounds the rows and columns.
    QCustomSplitDlg(WndSplitStore *store, QWidget *parent, int maxCount, int module);
    ~QCustomSplitDlg() override;

    // Takes the twelve layouts from the store again (unconfirmed edits are dropped) and shows the
    // selected preset.
    void Reload();
    // The split table the dialog edits (0 live, 1 record).
    int GetModule() const { return m_module; }

signals:
    void sgnOnCustomSplit(int entry);

public slots:
    void OnSplit_1();
    void OnSplit_4();
    void OnSplit_6();
    void OnSplit_8();
    void OnSplit_9();
    void OnSplit_12();
    void OnSplit_2();
    void OnSplit_3();
    void OnSplit_5();
    void OnSplit_7();
    void OnSplit_10();
    void OnSplit_11();
    void OnOK();
    void OnCancel();
    void OnRowChanged(int value);
    void OnColChanged(int value);
    void OnSplitCountChanged(int count);

private:
    void BuildForm();
    void TrimCustomEntries();
    // Selects preset n (1..12); keepEdits first stores the editor's layout in the preset left.
    void SelectPreset(int n, bool keepEdits);
    void ShowCurrentPreset();
    // Brings the editor to value rows or columns, the spin box pulled back into 1..max side first.
    void ChangeSize(VogGUI::VogSpinBox *spin, int value, int &current, void (QEditSplitControl::*grow)(),
        void (QEditSplitControl::*shrink)());
    WndSplitInfo *Entry(int index) const;
    WndSplitInfo &CurrentLayout() { return m_layouts[m_currentEntry - WndSplitStore::kFirstCustomEntry]; }

    // The form.
    QThumbSplitButton *m_buttons[kPresets] = {};
    QLabel *m_lblRow = nullptr;
    QLabel *m_lblCol = nullptr;
    VogGUI::VogSpinBox *m_spinRow = nullptr;
    VogGUI::VogSpinBox *m_spinCol = nullptr;
    QEditSplitControl *m_editor = nullptr;
    VogGUI::VogPushButton *m_btnOK = nullptr;
    VogGUI::VogPushButton *m_btnCancel = nullptr;

    WndSplitStore *m_store = nullptr;
    WndSplitInfo m_layouts[kPresets];
    WndSplitInfo m_chosen;
    QThumbSplitButton *m_currentButton = nullptr;
    int m_currentEntry = 15;
    int m_rows = 1;
    int m_cols = 1;
    int m_maxSide = WndSplitInfo::kMaxSide;
    int m_module = 0;
};
