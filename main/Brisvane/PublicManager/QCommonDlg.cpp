/*
 * Signals before closing, so a directly connected owner still finds the dialog open.
 */
#include "PublicManager/QCommonDlg.h"

QCommonDlg::QCommonDlg(QWidget *parent, int flags)
    : VogGUI::VogDialog(parent, Qt::WindowFlags(flags))
{
}

QCommonDlg::~QCommonDlg() = default;

void QCommonDlg::OnCloseBtmClicked()
{
    emit sgnCloseDlg();
    close();
}
