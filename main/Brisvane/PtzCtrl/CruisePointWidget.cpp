/*
 * Builds a row that shows one preset's name beside a delete button. The row keeps a copy of the
 * preset record; pressing delete emits the record's id and then clears the check box given at
 * construction. The row does not remove itself.
 */
#include "PtzCtrl/CruisePointWidget.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/SkinStyleSheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Serves both as the label's fixed width and as the limit for shortening the name, so the two must
// stay equal.
const int kNameWidth = 250;

} // namespace

CruisePointWidget::CruisePointWidget(QWidget *parent, QCheckBox *checkBox)
    : QWidget(parent)
    , m_pCheckBox(checkBox)
{
    setObjectName(QStringLiteral("CruisePointWidget"));
    resize(307, 41);
    setMinimumHeight(30);
    setMaximumHeight(41);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    m_pName = new QLabel(this);
    m_pName->setObjectName(QStringLiteral("labPrepointName"));
    m_pName->setFixedWidth(kNameWidth);
    m_pStay = new QLineEdit(this);
    m_pStay->setObjectName(QStringLiteral("lineEdit"));
    m_pStay->setReadOnly(true);
    m_pStay->setText(QStringLiteral("Default"));
    m_pStay->hide();
    auto *unit = new QLabel(QStringLiteral("<html><head/><body><p>Sec</p></body></html>"), this);
    unit->setObjectName(QStringLiteral("label"));
    unit->hide();
    m_pDelete = new QPushButton(this);
    m_pDelete->setObjectName(QStringLiteral("btnDeletePoint"));
    m_pDelete->setFixedSize(16, 16);
    row->addWidget(m_pName);
    row->addWidget(m_pStay);
    row->addWidget(unit);
    row->addStretch(1);
    row->addWidget(m_pDelete);
    // The object name picks the style sheet, so it has to be set before this line.
    setStyleSheet(SkinStyleSheet::Read(objectName()));
    connect(m_pDelete, &QPushButton::clicked, this, &CruisePointWidget::OnDeleteWidget);
}

void CruisePointWidget::SetPrepointInfo(const Prepoint_Info_t &info)
{
    m_info = info;
    SetPointText(info.pointName);
    m_pStay->setText(QStringLiteral("Default"));
}

// Only the label is shortened; the tool tip and PointText() keep the full text.
void CruisePointWidget::SetPointText(const QString &text)
{
    m_strText = text;
    m_pName->setText(CCommonBasis::ElideText(m_pName->font(), text, kNameWidth));
    m_pName->setToolTip(text);
}

void CruisePointWidget::OnDeleteWidget(bool checked)
{
    Q_UNUSED(checked);
    // A receiver of the signal may delete this row, so the pointer is copied to the stack first
    // and no member is read after the emit.
    QPointer<QCheckBox> box = m_pCheckBox;
    emit sgnDeleteWidget(m_info.id);
    if (box)
        box->setChecked(false);
}
