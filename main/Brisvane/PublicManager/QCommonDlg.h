#pragma once

#include "VogGUI/VogDialog.h"

// The kit's frameless dialog as a frame for other windows' content. Its close button reports
// the close to the owner, then closes the dialog.
class QCommonDlg : public VogGUI::VogDialog
{
    Q_OBJECT

public:
    // The flags are the kit's dialog flags, handed on unchanged.
    explicit QCommonDlg(QWidget *parent = nullptr, int flags = 0);
    ~QCommonDlg() override;

signals:
    void sgnCloseDlg();

public slots:
    void OnCloseBtmClicked() override;
};
