/*
 * Replaces the kit's close handling with a bare signal.
 */
#include "PublicManager/NVogDialog.h"

NVogDialog::NVogDialog(QWidget *parent, int flags)
    : VogGUI::VogDialog(parent, Qt::WindowFlags(flags))
{
}

NVogDialog::~NVogDialog() = default;

void NVogDialog::OnCloseBtmClicked() { emit sgnCloseDlg(); }
