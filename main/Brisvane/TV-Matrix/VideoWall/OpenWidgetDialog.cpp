/*
 * Builds a small modal form with a row and a column field and gives both numbers back through
 * Exec. The validators let in digits only, and the range is tested when OK is pressed: CheckField
 * looks at the rows, then at the columns, and accept() is reached when both pass. Exec reads the
 * fields whatever the outcome, so a caller must look at its result before using the numbers.
 */
#include "OpenWidgetDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The wall's split counts go up to 35 each way, although the fields' tooltips say 36.
constexpr int kMaxCount = 35;

int FieldNumber(const QLineEdit *edit)
{
    // toInt fails on an empty field and on digits too large for an int, such as 99999999999; both
    // become 0, which CheckField refuses.
    bool ok = false;
    const int value = edit->text().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

OpenWidgetDialog::OpenWidgetDialog(QWidget *parent)
    : VogGUI::VogDialog(parent, Qt::WindowFlags(1))
{
    auto *form = new QWidget(GetCentralWidget());
    form->setObjectName("OpenWidgetDialog");
    form->resize(270, 118);
    auto *grid = new QGridLayout(form);
    grid->setVerticalSpacing(6);

    auto *rowLabel = new QLabel(tr("Row No."), form);
    rowLabel->setObjectName("label");
    auto *columnLabel = new QLabel(tr("Column No."), form);
    columnLabel->setObjectName("label_2");
    m_rowEdit = new QLineEdit(form);
    m_rowEdit->setObjectName("lineEditRow");
    m_rowEdit->setToolTip(tr("The row number must be between 1 and 36."));
    m_columnEdit = new QLineEdit(form);
    m_columnEdit->setObjectName("lineEditColumn");
    m_columnEdit->setToolTip(tr("The column number must be between 1 and 36."));
    m_okButton = new QPushButton(tr("OK"), form);
    m_okButton->setObjectName("m_pOKBtn");
    m_okButton->setMinimumSize(80, 24);
    m_cancelButton = new QPushButton(tr("Cancel"), form);
    m_cancelButton->setObjectName("m_pCancelBtn");
    m_cancelButton->setMinimumSize(80, 24);

    grid->addWidget(rowLabel, 0, 0);
    grid->addWidget(m_rowEdit, 0, 1);
    grid->addWidget(columnLabel, 1, 0);
    grid->addWidget(m_columnEdit, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    grid->addLayout(buttons, 2, 0, 1, 2);
    AddCentralWidget(form);

    SetTitle(tr("Set Window Number"));
    setFixedSize(250, 150);

    connect(m_okButton, &QPushButton::clicked, this, &OpenWidgetDialog::OnOKBtnClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::close);
    // The pattern also matches an empty text, so a field can be cleared while typing. Both start
    // at 1, so OK without typing gives one row and one column.
    for (QLineEdit *edit : { m_rowEdit, m_columnEdit }) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("^[0-9]*$"), edit));
        edit->setText("1");
    }
}

OpenWidgetDialog::~OpenWidgetDialog() = default;

int OpenWidgetDialog::Exec(int &rows, int &columns)
{
    // The fields outlive the modal loop, so they can still be read once it has ended.
    const int result = exec();
    rows = FieldNumber(m_rowEdit);
    columns = FieldNumber(m_columnEdit);
    return result;
}

bool OpenWidgetDialog::CheckField(QLineEdit *edit, const QString &tip)
{
    const int value = FieldNumber(edit);
    if (value > 0 && value <= kMaxCount)
        return true;
    edit->setFocus();
    QToolTip::showText(edit->mapToGlobal(QPoint(0, 0)), tip, edit);
    return false;
}

void OpenWidgetDialog::OnOKBtnClicked()
{
    // The first field that fails ends the check, so one tip shows at a time and the dialog stays
    // open.
    if (!CheckField(m_rowEdit, tr("The row number must be between 1 and 35.")))
        return;
    if (!CheckField(m_columnEdit, tr("The column number must be between 1 and 35.")))
        return;
    accept();
}
