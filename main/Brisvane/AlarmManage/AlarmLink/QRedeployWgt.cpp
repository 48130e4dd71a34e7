/*
 * Shows one user name as a row that lights up under the pointer and reports a left press. The
 * label may carry a shortened text, but the full name is kept separately and is what sgnSelected
 * sends. Hover is a dynamic property on both row and label, which a style sheet can select on.
 */
#include "AlarmManage/AlarmLink/QRedeployWgt.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/SkinStyleSheet.h"
#include "VideoWnd/StyledBackground.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kNameWidth = 90;
}

QRedeployWgt::QRedeployWgt(QWidget *parent, const QString &userName)
    : QWidget(parent)
    , m_strName(userName)
{
    setWindowTitle(QStringLiteral("QRedeployWgt"));
    resize(118, 32);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("label"));
    m_pLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pLabel);
    m_pLabel->setText(CCommonBasis::ElideText(m_pLabel->font(), userName, kNameWidth));
    m_pLabel->setToolTip(userName);
    setAutoFillBackground(true);
    // Needs m_pLabel to exist already, as SetHover changes the label too.
    SetHover(false);
    setObjectName(QStringLiteral("QRedeployWgt"));
    setStyleSheet(SkinStyleSheet::Read(objectName()));
}

void QRedeployWgt::SetHover(bool hover)
{
    for (QWidget *widget : { static_cast<QWidget *>(this), static_cast<QWidget *>(m_pLabel) }) {
        widget->setProperty("hoverStatue", hover);
        // A property change alone does not make Qt re-evaluate style sheet selectors; unpolish and
        // polish force it for each of the two widgets.
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
}

void QRedeployWgt::enterEvent(QEvent *event)
{
    SetHover(true);
    QWidget::enterEvent(event);
}

void QRedeployWgt::leaveEvent(QEvent *event)
{
    SetHover(false);
    QWidget::leaveEvent(event);
}

void QRedeployWgt::mousePressEvent(QMouseEvent *event)
{
    // Other buttons select nothing, but their presses still reach the base class.
    if (event->button() == Qt::LeftButton)
        emit sgnSelected(m_strName);
    QWidget::mousePressEvent(event);
}

void QRedeployWgt::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    PaintStyledBackground(this, painter);
}
