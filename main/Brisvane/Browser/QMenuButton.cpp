#include "Browser/QMenuButton.h"

#include "CommonModule/SkinStyleSheet.h"

#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>

QMenuButton::QMenuButton(QWidget *parent, const QString &text)
    : QPushButton(parent)
    , m_strText(text)
{
    m_pCloseBtn = new QPushButton(this);
    m_pCloseBtn->setObjectName("closeBtn");
    m_pCloseBtn->setFixedSize(16, 16);
    m_pCloseBtn->hide();
    connect(m_pCloseBtn, &QPushButton::clicked, this, &QMenuButton::onBtnCloseClicked);

    setProperty("selected", false);
    style()->unpolish(this);
    style()->polish(this);

    setObjectName("QMenuButton");
    setStyleSheet(SkinStyleSheet::Read(objectName()));
}

QMenuButton::~QMenuButton() = default;

void QMenuButton::SetBtnID(const QString &id) { m_strId = id; }

QString QMenuButton::GetBtnID() const { return m_strId; }

void QMenuButton::SetSelected(bool selected)
{
    m_bSelected = selected;
    setProperty("selected", selected);
    style()->unpolish(this);
    style()->polish(this);
    update();
}

bool QMenuButton::IsSelected() const { return m_bSelected; }

void QMenuButton::SetShowClose(bool show) { m_bShowClose = show; }

QPushButton *QMenuButton::CloseButton() const { return m_pCloseBtn; }

void QMenuButton::onBtnCloseClicked() { emit sgnCloseBtnClicked(m_strId); }

void QMenuButton::paintEvent(QPaintEvent *)
{
    // The skin draws the whole tab through its style sheet; the push button's own bevel would
    // fight with it, so only the background primitive and the centred text are painted.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_strText);
}

void QMenuButton::enterEvent(QEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    if ((option.state & QStyle::State_MouseOver) && m_bShowClose)
        m_pCloseBtn->show();
    QPushButton::enterEvent(event);
}

void QMenuButton::leaveEvent(QEvent *event)
{
    m_pCloseBtn->hide();
    QPushButton::leaveEvent(event);
}

void QMenuButton::resizeEvent(QResizeEvent *event)
{
    m_pCloseBtn->move(width() - 18, 2);
    QPushButton::resizeEvent(event);
}

void QMenuButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A receiver may tear the tab set down; the base handling must not touch a deleted tab.
    QPointer<QMenuButton> self(this);
    emit sgnMenuBtnClicked(m_strId);
    if (self)
        QPushButton::mouseReleaseEvent(event);
}
