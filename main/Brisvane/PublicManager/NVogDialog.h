#pragma once

#include "VogGUI/VogDialog.h"

// The kit's frameless dialog as a frame for other windows' content. Its close button only reports
// the wish to close: the owner decides whether the dialog goes.
class NVogDialog : public VogGUI::VogDialog
{
    Q_OBJECT

public:
    // The flags are the kit's dialog flags, handed on unchanged.
    explicit NVogDialog(QWidget *parent = nullptr, int flags = 0);
    ~NVogDialog() override;

signals:
    void sgnCloseDlg();

public slots:
    void OnCloseBtmClicked() override;
};
