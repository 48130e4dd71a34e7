#include "UICommonModule/QTableOperateWidget.h"

#include <QHBoxLayout>
#include <QSpacerItem>

QTableOperateWidget::QTableOperateWidget(QWidget *parent)
    : QWidget(parent)
    , m_pLayout(new QHBoxLayout)
{
    m_pLayout->setSpacing(4);
    m_pLayout->setContentsMargins(0, 4, 0, 0);
    setLayout(m_pLayout);
    m_pLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void QTableOperateWidget::AddWidget(QWidget *widget)
{
    if (!widget)
        return;
    ++m_nCount;
    // Position m_nCount: after the first spacer and the widgets before, before the last spacer.
    m_pLayout->insertWidget(m_nCount, widget, 0);
}
