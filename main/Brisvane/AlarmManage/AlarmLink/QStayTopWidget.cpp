/*
 * Sets up a frameless, translucent tool window and fits its shape to its content whenever it is
 * shown or resized. Both event handlers let QWidget finish first and then call Reshape, which
 * settles the layout before handing the window to TranslucentWindow.
 */
#include "AlarmManage/AlarmLink/QStayTopWidget.h"

#include "PublicManager/TranslucentWindow.h"
#include "VideoWnd/StyledBackground.h"

#include <QLayout>
#include <QPainter>

QStayTopWidget::QStayTopWidget(QWidget *parent)
    : QWidget(parent)
{
    // A Qt::Tool window stays above its parent, so the parent given to the constructor decides
    // what it floats over.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("QStayTopWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("QStayTopWidget"));
    setStyleSheet(QStringLiteral(
        "QWidget#QStayTopWidget{background-color:rgba(0,0,0,0%);}\tQScrollBar:vertical{border: "
        "none;background:rgba(0,0,0,0%);width:6px;margin: 6px 0 6px 0;}QScrollBar::handle:vertical{background: "
        "rgba(124,124,123,90%);min-height: 0px;min-width:6px;max-width:6px;border-radius:3px;}\tQScrollBar::add-"
        "page:vertical,QScrollBar::sub-page:vertical{background-color:rgba(0,0,0,0%);}\tQScrollBar::up-arrow:"
        "vertical,QScrollBar::down-arrow:vertical{border:none;background:none;min-width:0px;max-width:0px;min-"
        "height:0px;max-height:0px;}"));
}

void QStayTopWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    PaintStyledBackground(this, painter);
}

// A window without a layout is shaped with its children where they stand.
void QStayTopWidget::Reshape()
{
    // The children must stand where the window's new size puts them before it is shaped to them.
    if (layout())
        layout()->activate();
    TranslucentWindow::ShapeToContent(this);
}

void QStayTopWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Reshape();
}

// The new size changes what the shape must cover, so the one computed earlier cannot be kept.
void QStayTopWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Reshape();
}
