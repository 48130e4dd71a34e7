#pragma once

#include "VogGUI/VogCustomDialog.h"

namespace VogGUI {
class VogLineEdit;
}

// The layout step's "User Define" dialog: a number of rows and of columns, each 1 to 20, for a
// grid of screen templates. OK checks both and stays open on a value out of range; Cancel and the
// close button give up.
class QUserDefinedDlg : public VogGUI::VogCustomDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxRows = 20;
    static constexpr int kMaxColumns = 20;

    explicit QUserDefinedDlg(QWidget *parent = nullptr);

    // The two texts as decimal numbers; an empty text gives 0.
    void GetSize(int &rows, int &columns) const;

    VogGUI::VogLineEdit *RowEdit() const { return m_editRowNum; }
    VogGUI::VogLineEdit *ColumnEdit() const { return m_editColumnNum; }

public slots:
    void OnBtnOKClicked();

private:
    void Say(const QString &text);

    VogGUI::VogLineEdit *m_editRowNum;
    VogGUI::VogLineEdit *m_editColumnNum;
};
