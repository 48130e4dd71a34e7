#include "VideoWnd/PlayVideo.h"

#include "CommonModule/SkinStyleSheet.h"
#include "VideoWnd/LocalMediaPaths.h"
#include "VideoWnd/NativeVideoSurface.h"
#include "VideoWnd/VideoGeometry.h"
#include "vbl/DPrintLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QTextOption>

namespace {

// Stills of a replaced stream are written to the program's "tmp" folder; only those are ours
// to delete.
bool IsApplicationTempFile(const QString &path)
{
    const QString folder = QDir(LocalMediaPaths::PaneStillFolder()).canonicalPath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !folder.isEmpty() && !file.isEmpty() && file.startsWith(folder + "/");
}

} // namespace

PlayVideo::PlayVideo(QWidget *parent)
    : QWidget(parent)
{
    // The player draws into this widget's own native window (made when the pane hands its id to
    // a player); Qt paints it only while no stream plays. The pane and the view stay alien.
    NativeVideoSurface::Prepare(this);
    setMouseTracking(true);

    m_pLoadingLabel = new QLabel(this);
    m_pLoadingLabel->hide();
    m_pLoadingMovie = new QMovie(SkinStyleSheet::FilePath("loading.gif"), QByteArray(), this);
    m_pLoadingLabel->setMovie(m_pLoadingMovie);

    m_pPictureLabel = new QLabel(this);
    m_pPictureLabel->setScaledContents(true);
    m_pPictureLabel->hide();
}

void PlayVideo::SetText(const QString &text)
{
    if (text == m_text)
        return;
    m_bTextPresent = true;
    m_text = text;
    setUpdatesEnabled(true);
    repaint();
}

void PlayVideo::Refresh()
{
    setUpdatesEnabled(true);
    repaint();
}

void PlayVideo::SetBackgroundColor(const QColor &colour, bool repaintNow)
{
    m_background = colour;
    if (repaintNow)
        repaint();
}

void PlayVideo::SetVideoLoading(bool loading, const QString &picture)
{
    m_bLoading = loading;
    if (picture.isEmpty()) {
        m_pPictureLabel->clear();
        m_pPictureLabel->hide();
    } else {
        m_pPictureLabel->setPixmap(QPixmap(picture));
        m_pPictureLabel->setGeometry(rect());
        m_pPictureLabel->show();
    }
    update();
    if (loading) {
        PlaceLoadingLabel();
        // A pane that has loaded before resumes its animation: starting it afresh reads and scales
        // the file again, which cost more than the rest of an open together.
        if (m_pLoadingMovie->state() == QMovie::Paused)
            m_pLoadingMovie->setPaused(false);
        else
            m_pLoadingMovie->start();
        m_pLoadingLabel->raise();
        m_pLoadingLabel->show();
        return;
    }
    VBL_PROGRESS("clear waiting movie!");
    m_pLoadingMovie->setPaused(true);
    m_pLoadingLabel->hide();
    if (!picture.isEmpty() && QFile::exists(picture)) {
        if (IsApplicationTempFile(picture))
            QFile::remove(picture);
        else
            VBL_WARNING("loading picture kept: not a temporary file of the application");
    }
}

void PlayVideo::PlaceLoadingLabel()
{
    const QSize size = VideoGeometry::LoadingSize(this->size());
    m_pLoadingMovie->setScaledSize(size);
    m_pLoadingLabel->resize(size);
    m_pLoadingLabel->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

void PlayVideo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceLoadingLabel();
    m_pPictureLabel->setGeometry(rect());
}

void PlayVideo::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    ++m_nPaints;
    QPainter painter(this);
    painter.fillRect(rect(), m_background.isValid() ? m_background : QColor(Qt::black));
    if (m_bLoading)
        return;
    if (m_bLogoVisible && !m_logo.isNull())
        painter.drawPixmap(VideoGeometry::LogoRect(size()), m_logo);
    if (m_bTextPresent) {
        QFont font = painter.font();
        font.setPixelSize(VideoGeometry::TextPixelSize(size(), m_nMinFontSize));
        painter.setFont(font);
        painter.setPen(m_textColour);
        QTextOption option(Qt::AlignCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        painter.drawText(QRectF(VideoGeometry::TextRect(size())), m_text, option);
        if (m_text.isEmpty())
            m_bTextPresent = false;
    }
}
