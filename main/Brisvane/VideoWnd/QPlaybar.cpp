#include "VideoWnd/QPlaybar.h"

namespace {
constexpr int kFirstSliderEntry = 12;
}

QPlaybar::QPlaybar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("QPlayBar");
}

void QPlaybar::UpdateSplitTips() { setToolTip(tr("%1 panes").arg(GetSplitCount(m_nSplitValue))); }

void QPlaybar::SetSplitValue(int position)
{
    if (position == m_nSplitValue)
        return;
    m_nSplitValue = position;
    emit sgnSlipChanged(kFirstSliderEntry + position);
}
