#pragma once

#include <VogGUI/VogDialog.h>

class QLineEdit;
class QPushButton;

// Asks for the rows and columns of a custom window split of the wall. Both fields take digits
// only; OK accepts 1..35 in each and otherwise points at the field that is out of range.
class OpenWidgetDialog : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    explicit OpenWidgetDialog(QWidget *parent = nullptr);
    ~OpenWidgetDialog() override;

    // Runs the dialog modally. Both outputs get the fields' numbers (0 when not a number) whatever
    // the user did; the return value is the dialog's result (1 accepted).
    int Exec(int &rows, int &columns);

public slots:
    void OnOKBtnClicked();

private:
    // Focuses the field and shows the tip at its top-left when its number is outside 1..35.
    bool CheckField(QLineEdit *edit, const QString &tip);

    QLineEdit *m_rowEdit = nullptr;
    QLineEdit *m_columnEdit = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
