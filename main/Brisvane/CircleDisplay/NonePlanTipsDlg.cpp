#include "CircleDisplay/NonePlanTipsDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

NonePlanTipsDlg::NonePlanTipsDlg(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("QNonePlanTipsDlg"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *label = new QLabel(tr("您现在没有计划或任务："), this);
    m_pEnterBtn = new QPushButton(tr("点击添加"), this);
    m_pEnterBtn->setFlat(true);
    QFont font = m_pEnterBtn->font();
    font.setPointSize(12);
    font.setUnderline(true);
    m_pEnterBtn->setFont(font);
    connect(m_pEnterBtn, &QPushButton::clicked, this, &NonePlanTipsDlg::sgnEnterClicked);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(label);
    layout->addWidget(m_pEnterBtn);
    layout->addStretch();
    hide();
}
