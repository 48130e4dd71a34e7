/*
 * Runs the waiting dialog in one of two forms, which the constructor settles for good: the GIF
 * played by a movie inside a label, or a spinner painted here step by step. StartWaiting starts
 * the animation and, unless the time-out is -1, the timer. Time-out and Escape both go through
 * StopWaiting(false), so they stop the same timers as the owner's own call and add the signal.
 */
#include "UICommonModule/WaitingWidget.h"

#include "CommonModule/LocalConfig.h"
#include "vbl/DPrintLog.h"

#include <QBitmap>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QTimer>

#include <atomic>

namespace {

// The spinner that stands in for a missing picture.
constexpr int kSpinnerSide = 72;
// Twelve steps of 80 ms make one full turn in 960 ms.
constexpr int kSpinnerSteps = 12;
constexpr int kSpinnerStepMs = 80;

} // namespace

WaitingWidget::WaitingWidget(QWidget *parent)
    : QDialog(parent)
    , m_pLabel(new QLabel(this))
    , m_pMovie(new QMovie(LoadingPicturePath()))
    , m_pTimer(new QTimer(this))
{
    connect(m_pTimer, &QTimer::timeout, this, &WaitingWidget::OnTimeOutToStopWaiting);

    const QString path = LoadingPicturePath();
    const QImage firstFrame(path);
    if (!firstFrame.isNull()) {
        setMinimumSize(firstFrame.size());
        setMaximumSize(firstFrame.size());
        // The window takes the picture's shape: its transparent pixels are not part of it.
        const QPixmap shape(path, "gif");
        const QBitmap mask = shape.mask();
        if (!mask.isNull())
            setMask(mask);
    } else {
        static std::atomic<bool> logged { false };
        if (!logged.exchange(true))
            VBL_WARNING("loading picture %s cannot be read; a drawn spinner shows instead", path.toUtf8().constData());
        m_bSpinner = true;
        setFixedSize(kSpinnerSide, kSpinnerSide);
        setMask(QRegion(rect(), QRegion::Ellipse));
        m_pSpinTimer = new QTimer(this);
        m_pSpinTimer->setInterval(kSpinnerStepMs);
        connect(m_pSpinTimer, &QTimer::timeout, this, [this] {
            m_nSpinStep = (m_nSpinStep + 1) % kSpinnerSteps;
            update();
        });
    }
    m_pLabel->setMovie(m_pMovie);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    hide();
}

WaitingWidget::~WaitingWidget()
{
    // The movie was created without a parent, so nothing else would delete it. The spin timer is
    // left to its QObject parent, this dialog.
    m_pTimer->stop();
    delete m_pTimer;
    delete m_pMovie;
    delete m_pLabel;
}

QString WaitingWidget::LoadingPicturePath()
{
    return QStringLiteral("./Skin/%1/TV-Matrix/loading.gif").arg(LocalConfig::Instance()->GetSkinPath());
}

void WaitingWidget::SetTimeout(int seconds) { m_nTimeout = seconds < 0 ? -1 : seconds; }

void WaitingWidget::StartWaiting()
{
    m_pLabel->setGeometry(rect());
    m_pLabel->show();
    m_pMovie->start();
    if (m_pSpinTimer)
        m_pSpinTimer->start();
    // Starting a running timer begins its interval again. The timer repeats, so StopWaiting has to
    // stop it or it would fire once more after every interval.
    if (m_nTimeout != -1)
        m_pTimer->start(m_nTimeout * 1000);
    setModal(true);
    show();
}

void WaitingWidget::StopWaiting(bool normal)
{
    m_pMovie->stop();
    m_pLabel->hide();
    m_pTimer->stop();
    if (m_pSpinTimer)
        m_pSpinTimer->stop();
    close();
    if (!normal)
        emit sgnUnNormalExit();
}

void WaitingWidget::OnTimeOutToStopWaiting() { StopWaiting(false); }

void WaitingWidget::keyPressEvent(QKeyEvent *event)
{
    if (m_bEscEnabled && !isHidden() && event->key() == Qt::Key_Escape)
        StopWaiting(false);
    // Accepted even when nothing was done, and QDialog's own handler is not called: it would
    // reject the dialog on Escape although Escape is disabled here.
    event->accept();
}

void WaitingWidget::paintEvent(QPaintEvent *event)
{
    if (!m_bSpinner) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0x1f, 0x2a, 0x3a));
    const QPointF centre = QRectF(rect()).center();
    const qreal inner = width() * 0.18;
    const qreal outer = width() * 0.34;
    for (int i = 0; i < kSpinnerSteps; ++i) {
        // The lead stroke is brightest; the ones behind it fade.
        const int age = (m_nSpinStep - i + kSpinnerSteps) % kSpinnerSteps;
        QColor colour(0xff, 0xff, 0xff);
        // Age 0 gives alpha 255; the oldest stroke, age 11, gives 255 - 2200 / 12 = 72, so it
        // stays faintly visible.
        colour.setAlpha(255 - age * 200 / kSpinnerSteps);
        painter.setPen(QPen(colour, 4.0, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.translate(centre);
        painter.rotate(i * 360.0 / kSpinnerSteps);
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer));
        painter.restore();
    }
}
