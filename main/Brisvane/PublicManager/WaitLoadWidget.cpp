/*
 * Plays an animated picture from the current skin in a small frameless window with a see-through
 * background; Start and Stop switch animation and visibility together.
 */
#include "WaitLoadWidget.h"

#include "VogGUI/VogGui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

WaitLoadWidget::WaitLoadWidget(QWidget *parent)
    : QWidget(parent)
{
    // Qt::Tool makes this a window of its own even with a parent, so it is not clipped to the
    // parent's area.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(100, 100);

    m_pWaitLab = new QLabel(this);
    m_pWaitLab->setObjectName("waitLab");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pWaitLab);

    // An empty format lets the reader tell the format from the file; a missing file leaves the
    // indicator empty.
    m_pMovie = new QMovie(QString("./Skin/%1/startLoading.gif").arg(VogGUI::GetSkinVersion()), QByteArray(), this);
    m_pWaitLab->setMovie(m_pMovie);

    setObjectName("WaitLoadWidget");
    setStyleSheet("QWidget#WaitLoadWidget{ background:none;}");
}

WaitLoadWidget::~WaitLoadWidget() = default;

void WaitLoadWidget::Start()
{
    m_pMovie->start();
    show();
}

void WaitLoadWidget::Stop()
{
    m_pMovie->stop();
    hide();
}

// A QWidget subclass has to draw PE_Widget itself for its style sheet background to take effect.
void WaitLoadWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
