#include "VideoWnd/VideoPlayBtn.h"

#include "CommonModule/SkinStyleSheet.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace {

QString PictureStyle(bool paused)
{
    return QStringLiteral("QPushButton{border-image:url(%1);}")
        .arg(SkinStyleSheet::RelativeUrl(paused ? "video_play.png" : "video_pause.png"));
}

} // namespace

VideoPlayBtn::VideoPlayBtn(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("VideoPlayBtn");
    setStyleSheet("QWidget#VideoPlayBtn{background-color:rgba(0,0,0,20%);}");
    m_pButton = new QPushButton(this);
    m_pButton->setStyleSheet(PictureStyle(false));
    connect(m_pButton, &QPushButton::clicked, this, &VideoPlayBtn::OnBtnClicked);
}

void VideoPlayBtn::SetPaused(bool paused)
{
    if (!m_pButton)
        return;
    m_bToggled = paused;
    m_pButton->setStyleSheet(PictureStyle(paused));
}

void VideoPlayBtn::OnBtnClicked()
{
    m_bToggled = !m_bToggled;
    emit sgnPlayBtnClicked(m_bToggled);
}

void VideoPlayBtn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pButton->resize(size());
}

void VideoPlayBtn::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
