#include "VideoWnd/QCustomSplitDlg.h"

QCustomSplitDlg::QCustomSplitDlg(WndSplitStore *store, QWidget *parent, int maxCount, int module)
    : VogGUI::VogDialog(parent)
    , m_pStore(store)
    , m_nMaxCount(maxCount)
    , m_nModule(module)
{
    setObjectName("QCustomSplitDlg");
    hide();
}

void QCustomSplitDlg::Reload() { }
