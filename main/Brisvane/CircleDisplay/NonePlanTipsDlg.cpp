/*
 * Builds a strip with a text and a flat, underlined button, and passes the button's click on as
 * sgnEnterClicked. It starts hidden, so whoever owns it has to show it.
 */
#include "CircleDisplay/NonePlanTipsDlg.h"

#include "CommonModule/SkinStyleSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

NonePlanTipsDlg::NonePlanTipsDlg(QWidget *parent)
    : QFrame(parent)
{
    resize(891, 143);
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(frame);
    auto *inner = new QVBoxLayout(frame);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout();
    // This spacer and its twin after the button share the spare width equally, which keeps the
    // text and the button centred.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *label = new QLabel(tr("您现在没有计划或任务："), frame);
    label->setObjectName(QStringLiteral("label"));
    row->addWidget(label);
    m_pEnterBtn = new QPushButton(tr("点击添加"), frame);
    m_pEnterBtn->setObjectName(QStringLiteral("pushButton"));
    QFont font = m_pEnterBtn->font();
    font.setPointSize(12);
    font.setUnderline(true);
    m_pEnterBtn->setFont(font);
    row->addWidget(m_pEnterBtn);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    inner->addLayout(row);

    setAttribute(Qt::WA_StyledBackground);
    m_pEnterBtn->setFlat(true);
    hide();
    connect(m_pEnterBtn, &QPushButton::clicked, this, &NonePlanTipsDlg::sgnEnterClicked);
    setObjectName(QStringLiteral("QNonePlanTipsDlg"));
    // The object name is the key of the sheet, so it has to be set first. A sheet that is found
    // replaces the white background set above; an empty one leaves it.
    const QString sheet = SkinStyleSheet::Read(objectName());
    if (!sheet.isEmpty())
        setStyleSheet(sheet);
}
