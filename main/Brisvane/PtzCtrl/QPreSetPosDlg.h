#pragma once

#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"
#include "VogGUI/VogDialog.h"

#include <QList>

namespace VogGUI {
class VogLineEdit;
class VogPushButton;
} // namespace VogGUI

// The small dialog in which a preset's number and name are entered, for a rename (the number
// stays) or a new preset. It reports its outcome to the row as the preset's edit state: 2 renamed,
// 3 new number, 4 overwrite an existing number, 7 closed without a successful OK.
class QPreSetPosDlg : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    QPreSetPosDlg(QWidget *parent, const QList<Prepoint_Info_t> &presets);

    void SetPrepointInfo(const Prepoint_Info_t &info, bool modify);

signals:
    void sgnPrepointCtrl(Prepoint_Info_t &info);

public slots:
    void OnBnClickedOk();
    void OnEditChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

protected slots:
    void OnCloseBtmClicked() override;

private:
    // Hides the dialog and hands the preset over with its new state; the dialog then goes.
    void Finish(int editState, const QString &name, const QString &number);
    void Notice(const QString &text);

    VogGUI::VogLineEdit *m_pOrderEdit = nullptr;
    VogGUI::VogLineEdit *m_pNameEdit = nullptr;
    VogGUI::VogPushButton *m_pOkButton = nullptr;
    VogGUI::VogPushButton *m_pCancelButton = nullptr;
    bool m_bModify = false;
    int m_nStartNumber = -1;
    QString m_strNumber;
    QString m_strName;
    Prepoint_Info_t m_info;
    QList<Prepoint_Info_t> m_presets;
    bool m_bReported = false;
};
