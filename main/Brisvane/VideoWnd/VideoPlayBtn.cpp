/*
 * Shows a button that fills its widget and reports clicks as a toggle. A click flips m_bToggled
 * and emits it but leaves the picture alone; SetPaused sets both flag and picture without
 * emitting, so bringing the button in line with the stream does not look like another click. The
 * window is shaped again after a change of picture or size and when it is shown.
 */
#include "VideoWnd/VideoPlayBtn.h"

#include "CommonModule/SkinStyleSheet.h"
#include "PublicManager/TranslucentWindow.h"

#include "VideoWnd/StyledBackground.h"

#include <QPainter>
#include <QPushButton>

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
    TranslucentWindow::ShapeToContent(this);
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
    TranslucentWindow::ShapeToContent(this);
}

void VideoPlayBtn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    TranslucentWindow::ShapeToContent(this);
}

void VideoPlayBtn::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // A QWidget subclass does not draw its style sheet background by itself.
    PaintStyledBackground(this, painter);
    QWidget::paintEvent(event);
}
