/*
 * A small dialog that asks for a grid size. A validator keeps anything but digits out of the two
 * edits, and the range is checked only when OK is pressed, in OnBtnOKClicked, which reads both
 * numbers through GetSize. The caller uses the same GetSize to fetch the result once the dialog
 * has been accepted.
 */
#include "TV-Matrix/Composition/QUserDefinedDlg.h"

#include "VogGUI/VogLineEdit.h"
#include "VogGUI/VogMessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegExpValidator>
#include <QVBoxLayout>

QUserDefinedDlg::QUserDefinedDlg(QWidget *parent)
    : VogGUI::VogCustomDialog(parent, OkButton | CancelButton, CloseButtonFlag)
{
    auto *form = new QWidget(this);
    form->setObjectName("QUserDefinedDlg");
    form->resize(228, 101);
    auto *column = new QVBoxLayout(form);
    column->setObjectName("verticalLayout");

    auto *rowLine = new QWidget(form);
    rowLine->setObjectName("widget");
    auto *rowLayout = new QHBoxLayout(rowLine);
    rowLayout->setObjectName("horizontalLayout_2");
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *rowLabel = new QLabel(tr("Row Number "), rowLine);
    rowLabel->setObjectName("label");
    rowLabel->setFixedWidth(90);
    m_editRowNum = new VogGUI::VogLineEdit(rowLine);
    m_editRowNum->setObjectName("m_editRowNum");
    rowLayout->addWidget(rowLabel);
    rowLayout->addWidget(m_editRowNum);

    auto *columnLine = new QWidget(form);
    columnLine->setObjectName("widget_2");
    auto *columnLayout = new QHBoxLayout(columnLine);
    columnLayout->setObjectName("horizontalLayout");
    columnLayout->setContentsMargins(0, 0, 0, 0);
    auto *columnLabel = new QLabel(tr("Colu Number"), columnLine);
    columnLabel->setObjectName("label_2");
    columnLabel->setFixedWidth(90);
    m_editColumnNum = new VogGUI::VogLineEdit(columnLine);
    m_editColumnNum->setObjectName("m_editColumnNum");
    columnLayout->addWidget(columnLabel);
    columnLayout->addWidget(m_editColumnNum);

    column->addWidget(rowLine);
    column->addWidget(columnLine);
    AddCentralWidget(form);

    resize(245, 130);
    SetTitle(tr("User Define"));
    // Digits only; the empty text stays allowed while typing.
    auto *digits = new QRegExpValidator(QRegExp("^[0-9]*$"), this);
    // Both edits share one validator. An edit does not own its validator; the dialog does, as its
    // parent.
    m_editRowNum->setValidator(digits);
    m_editColumnNum->setValidator(digits);
    // 1 by 1 is within the range, so OK works without any typing.
    m_editRowNum->setText("1");
    m_editColumnNum->setText("1");
    connect(this, &VogGUI::VogCustomDialog::SignalOkButtonClicked, this, &QUserDefinedDlg::OnBtnOKClicked);
    connect(this, &VogGUI::VogCustomDialog::SignalCancelButtonClicked, this, &QDialog::reject);
}

// toInt gives 0 for an empty text and also for a number too large for an int, so both fall below
// the lower bound in OnBtnOKClicked. The base is fixed at 10, so "010" reads as 10. The values are
// not limited here: "35" gives 35.
void QUserDefinedDlg::GetSize(int &rows, int &columns) const
{
    rows = m_editRowNum->text().toInt(nullptr, 10);
    columns = m_editColumnNum->text().toInt(nullptr, 10);
}

// Rows are checked before columns, and the first failure returns without accept, so one message
// appears at a time and the typed texts stay. Both limits belong to the range: 20 passes, 21 and 0
// do not. The messages spell out 20, so they must change along with kMaxRows and kMaxColumns.
void QUserDefinedDlg::OnBtnOKClicked()
{
    int rows = 0;
    int columns = 0;
    GetSize(rows, columns);
    if (rows < 1 || rows > kMaxRows) {
        Say(tr("The row number must be between 1 and 20!"));
        return;
    }
    if (columns < 1 || columns > kMaxColumns) {
        Say(tr("The column number must be between 1 and 20!"));
        return;
    }
    accept();
}

void QUserDefinedDlg::Say(const QString &text)
{
    VogGUI::VogMessageBox::ShowInformation(this, tr("Prompt"), text, VogGUI::VogMessageBox::Confirm);
}
