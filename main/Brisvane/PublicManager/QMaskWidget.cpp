#include "QMaskWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOption>

QMaskWidget::QMaskWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(400, 300);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet("QWidget{background-color:rgba(0,0,0,50%);}");
    setObjectName("QMaskWidget");
}

QMaskWidget::~QMaskWidget() = default;

void QMaskWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    m_backdrop.Paint(painter);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void QMaskWidget::showEvent(QShowEvent *event)
{
    // Taken before the cover is mapped: the screen still shows what it is to dim. A spontaneous
    // show (the window restored) finds the cover itself on the screen.
    if (!event->spontaneous())
        m_backdrop.Take(this);
    QWidget::showEvent(event);
}

void QMaskWidget::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        m_backdrop.Drop();
    QWidget::hideEvent(event);
}

void QMaskWidget::mousePressEvent(QMouseEvent *event) { event->accept(); }
