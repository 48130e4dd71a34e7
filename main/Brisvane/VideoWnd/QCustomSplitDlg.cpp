/*
 * Edits the custom split layouts of one module's table through working copies. Reload copies the
 * store's entries into m_layouts, the editor changes the current one, and the result is taken back
 * from the editor when another preset is picked or OK is pressed. OnOK then sorts the copies,
 * hands them to the store and reports the entry to apply; Cancel leaves the copies unused. The
 * current button and the current entry number name the same preset and have to move together. The
 * spin boxes and the editor are kept in step through m_rows and m_cols.
 */
#include "QCustomSplitDlg.h"

#include "QEditSplitControl.h"
#include "QThumbSplitButton.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/SkinStyleSheet.h"
#include "CommonModule/TextFit.h"

#include <VogGUI/VogPushButton.h>
#include <VogGUI/VogSpinBox.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A one-based preset number: 4 means m_buttons[3] and the entry three after the first custom one.
constexpr int kFirstPresetShown = 4;

QWidget *FixedWidget(QWidget *parent, const char *name, int width, int height)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setFixedSize(width, height);
    return widget;
}

} // namespace

// The longest side is the whole part of the square root of maxCount, so 36 panes give 6 and 50
// give 7. A count of zero or less is taken as 1, which keeps the side at 1 or more.
QCustomSplitDlg::QCustomSplitDlg(WndSplitStore *store, QWidget *parent, int maxCount, int module)
    : VogGUI::VogDialog(parent, Qt::Window)
    , m_store(store)
    , m_maxSide(int(std::sqrt(double(qMax(1, maxCount)))))
    , m_module(module)
{
    resize(625, 515);
    SetTitle(tr("Custom Layout"));
    setWindowFlags(windowFlags() | Qt::Dialog);
    setFocusPolicy(Qt::StrongFocus);
    // Creates the buttons, spin boxes and editor that the rest of the constructor uses, so it has
    // to run first.
    BuildForm();

    // Has to come before Reload, which copies the entries as they are at that moment.
    TrimCustomEntries();

    // The name is set first because it is the key the style sheet is read by.
    setObjectName(QStringLiteral("QCustomSplitDlg"));
    setStyleSheet(SkinStyleSheet::Read(objectName()));
    // The last preset is offered only when the side limit is the full kMaxSide. While hidden it is
    // still loaded, sorted and handed to the store with the others.
    m_buttons[kPresets - 1]->setHidden(m_maxSide != WndSplitInfo::kMaxSide);

    // Reload selects the preset that m_currentEntry names, so both values need their start before
    // it runs.
    m_currentButton = m_buttons[kFirstPresetShown - 1];
    m_currentEntry = WndSplitStore::kFirstCustomEntry - 1 + kFirstPresetShown;
    Reload();

    using Slot = void (QCustomSplitDlg::*)();
    // Position i holds the slot of preset i + 1, matching the button at the same index.
    const Slot presets[kPresets]
        = { &QCustomSplitDlg::OnSplit_1, &QCustomSplitDlg::OnSplit_2, &QCustomSplitDlg::OnSplit_3,
              &QCustomSplitDlg::OnSplit_4, &QCustomSplitDlg::OnSplit_5, &QCustomSplitDlg::OnSplit_6,
              &QCustomSplitDlg::OnSplit_7, &QCustomSplitDlg::OnSplit_8, &QCustomSplitDlg::OnSplit_9,
              &QCustomSplitDlg::OnSplit_10, &QCustomSplitDlg::OnSplit_11, &QCustomSplitDlg::OnSplit_12 };
    for (int i = 0; i < kPresets; ++i)
        connect(m_buttons[i], &QThumbSplitButton::sgnClicked, this, presets[i]);
    connect(m_btnOK, &QPushButton::clicked, this, &QCustomSplitDlg::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &QCustomSplitDlg::OnCancel);
    // valueChanged can have more than one form, so the int one is picked explicitly.
    connect(m_spinRow, QOverload<int>::of(&QSpinBox::valueChanged), this, &QCustomSplitDlg::OnRowChanged);
    connect(m_spinCol, QOverload<int>::of(&QSpinBox::valueChanged), this, &QCustomSplitDlg::OnColChanged);
    connect(m_editor, &QEditSplitControl::sgnSplitCountChanged, this, &QCustomSplitDlg::OnSplitCountChanged);
}

QCustomSplitDlg::~QCustomSplitDlg() = default;

// The fixed parts fill the 585 by 475 area: 20 + 396 + 59 in height, and 65 for the buttons plus
// 520 for the editor in width. A change to one of these sizes needs a matching change to its
// neighbours.
void QCustomSplitDlg::BuildForm()
{
    QWidget *central = GetCentralWidget();
    central->setFixedSize(625, 475);
    auto *centralLayout = new QHBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);

    QWidget *widget = FixedWidget(central, "widget", 585, 475);
    centralLayout->addWidget(widget);
    auto *rows = new QVBoxLayout(widget);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    QWidget *top = FixedWidget(widget, "widget_6", 585, 20);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->addStretch();
    rows->addWidget(top);

    auto *middle = new QWidget(widget);
    middle->setObjectName(QStringLiteral("widget_s2"));
    middle->setFixedWidth(585);
    middle->setMaximumHeight(396);
    auto *columns = new QHBoxLayout(middle);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    rows->addWidget(middle);

    auto *buttons = new QWidget(middle);
    buttons->setObjectName(QStringLiteral("wgtSplitBtns"));
    buttons->setFixedWidth(65);
    auto *buttonLayout = new QVBoxLayout(buttons);
    buttonLayout->setContentsMargins(1, 4, 0, 1);
    buttonLayout->setSpacing(1);
    for (int i = 0; i < kPresets; ++i) {
        m_buttons[i] = new QThumbSplitButton(buttons);
        m_buttons[i]->setObjectName(QStringLiteral("btnSplit_%1").arg(i + 1));
        m_buttons[i]->setMinimumSize(64, 30);
        m_buttons[i]->setMaximumHeight(34);
        buttonLayout->addWidget(m_buttons[i]);
    }
    columns->addWidget(buttons);

    auto *editColumn = new QVBoxLayout;
    editColumn->setContentsMargins(0, 0, 0, 0);
    editColumn->setSpacing(0);
    auto *size = new QWidget(middle);
    size->setObjectName(QStringLiteral("widget_2"));
    size->setMinimumHeight(45);
    // Each label keeps its form's width where its text fits; a longer one pushes what follows.
    m_lblRow = new QLabel(tr("Row:"), size);
    m_lblRow->setObjectName(QStringLiteral("lblRow"));
    m_lblRow->setGeometry(10, 15, TextFit::LabelWidth(m_lblRow, 30), 16);
    m_spinRow = new VogGUI::VogSpinBox(size);
    m_spinRow->setObjectName(QStringLiteral("spinRow"));
    // QRect::right() is left + width - 1. With a row label 30 wide it is 39, so this box starts at
    // 45 and ends at 144, the column label starts at 172, and its box at 204 if that label is 30
    // wide too.
    m_spinRow->setGeometry(m_lblRow->geometry().right() + 6, 11, 100, 30);
    m_lblCol = new QLabel(tr("Col:"), size);
    m_lblCol->setObjectName(QStringLiteral("lblCol"));
    m_lblCol->setGeometry(m_spinRow->geometry().right() + 28, 15, TextFit::LabelWidth(m_lblCol, 30), 16);
    m_spinCol = new VogGUI::VogSpinBox(size);
    m_spinCol->setObjectName(QStringLiteral("spinCol"));
    m_spinCol->setGeometry(m_lblCol->geometry().right() + 3, 11, 100, 30);
    // The range goes one step past kMaxSide and down to 0, so a step over a limit still reaches
    // ChangeSize, which sets the value back. The 0 also lets a layout without rows or columns be
    // shown as it is.
    for (VogGUI::VogSpinBox *spin : { m_spinRow, m_spinCol })
        spin->setRange(0, WndSplitInfo::kMaxSide + 1);
    editColumn->addWidget(size);
    m_editor = new QEditSplitControl(middle);
    m_editor->setObjectName(QStringLiteral("pEditSplitCtrl"));
    m_editor->setMinimumSize(520, 350);
    m_editor->setMaximumSize(1000, 1000);
    editColumn->addWidget(m_editor);
    columns->addLayout(editColumn);

    QWidget *bottom = FixedWidget(widget, "widget_4", 585, 59);
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 10);
    bottomLayout->setSpacing(11);
    bottomLayout->addStretch();
    m_btnOK = new VogGUI::VogPushButton(bottom);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setText(tr("OK"));
    m_btnCancel = new VogGUI::VogPushButton(bottom);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setText(tr("Cancel"));
    for (VogGUI::VogPushButton *button : { m_btnOK, m_btnCancel }) {
        button->setFixedSize(70, 30);
        bottomLayout->addWidget(button);
    }
    rows->addWidget(bottom);
}

// TrimCustomEntries edits the entry through this pointer and Reload reads it back the same way.
// The index counts from the table's start, so custom entries need kFirstCustomEntry added.
WndSplitInfo *QCustomSplitDlg::Entry(int index) const { return m_store->GetSplit(m_module, index); }

// Works on the store's entries, not on the copies in m_layouts, so pressing Cancel does not bring
// the trimmed rows and columns back.
void QCustomSplitDlg::TrimCustomEntries()
{
    for (int i = 0; i < kPresets; ++i) {
        WndSplitInfo *entry = Entry(WndSplitStore::kFirstCustomEntry + i);
        // A grid the 64 cells cannot hold has nothing to trim: it is no layout at all.
        if (!entry->FitsCells()) {
            *entry = WndSplitInfo();
            continue;
        }
        // With a side limit of 4, a layout of 6 by 5 loses two rows here and one column below.
        while (entry->row > m_maxSide && entry->row > 1)
            entry->RemoveLastRow();
        while (entry->col > m_maxSide && entry->col > 1)
            entry->RemoveLastColumn();
    }
}

// Replaces all working copies, so edits not yet confirmed with OK are dropped.
void QCustomSplitDlg::Reload()
{
    for (int i = 0; i < kPresets; ++i) {
        m_layouts[i] = *Entry(WndSplitStore::kFirstCustomEntry + i);
        m_buttons[i]->SetSplitInfo(m_layouts[i]);
        m_buttons[i]->SetCount(m_layouts[i].count);
    }
    // Turns the entry back into a one-based preset number. Edits are not kept here: the editor
    // still holds the earlier layout and would overwrite the copy just read.
    SelectPreset(m_currentEntry - WndSplitStore::kFirstCustomEntry + 1, false);
}

// n is one-based, from 1 to kPresets.
void QCustomSplitDlg::SelectPreset(int n, bool keepEdits)
{
    for (QThumbSplitButton *button : m_buttons)
        button->SetSelected(false);
    m_buttons[n - 1]->SetSelected(true);
    // Has to happen before the current button and entry change, or the edits would land in the
    // newly picked preset.
    if (keepEdits)
        m_editor->GetSplitInfo(&CurrentLayout());
    m_currentButton = m_buttons[n - 1];
    m_currentEntry = WndSplitStore::kFirstCustomEntry - 1 + n;
    ShowCurrentPreset();
}

void QCustomSplitDlg::ShowCurrentPreset()
{
    // With signals on, a layout of 0 rows would reach ChangeSize, be set to 1 and grow the editor
    // while it still holds the previous layout.
    const QSignalBlocker rowBlocker(m_spinRow);
    const QSignalBlocker colBlocker(m_spinCol);
    const WndSplitInfo &layout = CurrentLayout();
    m_rows = layout.row;
    m_cols = layout.col;
    m_spinRow->setValue(m_rows);
    m_spinCol->setValue(m_cols);
    m_editor->SetSplitInfo(layout);
}

// This slot and the eleven after it differ only in their number; passing true stores the edits of
// the preset being left.
void QCustomSplitDlg::OnSplit_1() { SelectPreset(1, true); }

void QCustomSplitDlg::OnSplit_4() { SelectPreset(4, true); }

void QCustomSplitDlg::OnSplit_6() { SelectPreset(6, true); }

void QCustomSplitDlg::OnSplit_8() { SelectPreset(8, true); }

void QCustomSplitDlg::OnSplit_9() { SelectPreset(9, true); }

void QCustomSplitDlg::OnSplit_12() { SelectPreset(12, true); }

void QCustomSplitDlg::OnSplit_2() { SelectPreset(2, true); }

void QCustomSplitDlg::OnSplit_3() { SelectPreset(3, true); }

void QCustomSplitDlg::OnSplit_5() { SelectPreset(5, true); }

void QCustomSplitDlg::OnSplit_7() { SelectPreset(7, true); }

void QCustomSplitDlg::OnSplit_10() { SelectPreset(10, true); }

void QCustomSplitDlg::OnSplit_11() { SelectPreset(11, true); }

void QCustomSplitDlg::OnOK()
{
    // The edits are collected and the choice is remembered before sorting, because sorting can
    // move the chosen layout to another entry.
    m_editor->GetSplitInfo(&CurrentLayout());
    m_chosen = CurrentLayout();

    // Ascending by pane count; only a strictly smaller count moves, so equal layouts keep their order.
    for (int i = 0; i < kPresets - 1; ++i) {
        // Counts of 9, 4, 1 become 1, 4, 9 in the first pass, as the smallest changes places with
        // the first.
        int smallest = i;
        for (int j = i + 1; j < kPresets; ++j)
            if (m_layouts[j].count < m_layouts[smallest].count)
                smallest = j;
        if (smallest != i)
            std::swap(m_layouts[i], m_layouts[smallest]);
    }

    // Stays 0 when no entry matches the choice; when several match, the last one is reported.
    int result = 0;
    for (int i = 0; i < kPresets; ++i) {
        const int entry = WndSplitStore::kFirstCustomEntry + i;
        // Module 0 writes to the video table, any other value to the record table; the save below
        // follows the same rule.
        if (m_module == 0)
            m_store->SetVideoSplit(m_layouts[i], entry);
        else
            m_store->SetRecordSplit(m_layouts[i], entry);
        if (m_layouts[i].SameLayout(m_chosen))
            result = entry;
    }

    // The store logs a failed write; the user must hear of it too, or the layouts vanish at the
    // next start unnoticed. The layouts stay in use until then.
    const bool saved = m_module == 0 ? m_store->SaveVideoSplits() : m_store->SaveRecordSplits();
    if (!saved)
        CCommonBasis::Toast(tr("Fail to save the custom layouts!"));

    // The dialog is accepted even after a failed save, and before the signal, so directly
    // connected receivers run after that.
    accept();
    emit sgnOnCustomSplit(result);
}

void QCustomSplitDlg::OnCancel() { reject(); }

// current is m_rows or m_cols and holds the size the editor has now. Going from 3 to 5 calls grow
// twice, and after each step the editor's signal refreshes the thumbnail button.
void QCustomSplitDlg::ChangeSize(VogGUI::VogSpinBox *spin, int value, int &current, void (QEditSplitControl::*grow)(),
    void (QEditSplitControl::*shrink)())
{
    // The spin box's own change signal then brings the value back here.
    if (value <= 0) {
        spin->setValue(1);
        return;
    }
    if (value > m_maxSide) {
        spin->setValue(m_maxSide);
        return;
    }
    // Also ends a refused step: at a limit of 6, a step to 7 is set back to 6, which equals
    // current, and the editor stays untouched.
    if (value == current)
        return;
    const auto edit = value > current ? grow : shrink;
    for (int steps = std::abs(value - current); steps > 0; --steps)
        (m_editor->*edit)();
    current = value;
}

void QCustomSplitDlg::OnRowChanged(int value)
{
    ChangeSize(m_spinRow, value, m_rows, &QEditSplitControl::AddRow, &QEditSplitControl::RemoveRow);
}

void QCustomSplitDlg::OnColChanged(int value)
{
    ChangeSize(m_spinCol, value, m_cols, &QEditSplitControl::AddColumn, &QEditSplitControl::RemoveColumn);
}

// Only the button's picture follows the edit at once; the working copy is updated when the preset
// is left or OK is pressed.
void QCustomSplitDlg::OnSplitCountChanged(int count)
{
    WndSplitInfo layout;
    m_editor->GetSplitInfo(&layout);
    m_currentButton->SetSplitInfo(layout);
    m_currentButton->SetCount(count);
}
