#include "QMaskWidget.h"

#include <QMouseEvent>
#include <QPainter>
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
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void QMaskWidget::mousePressEvent(QMouseEvent *event) { event->accept(); }
