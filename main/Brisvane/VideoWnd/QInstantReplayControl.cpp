/*
 * Draws a strip of recent time that ends at a given instant and turns clicks into seek, pause,
 * resume and close signals; it plays nothing itself. The setters store the instant, position, span
 * and records. The position is kept as seconds back from the instant, so the instant has to be set
 * first. Resizing fixes the area between the buttons, painting derives pixels per second from that
 * area and the span, and the drawing steps share this scale. A press maps pixels back to a time
 * and asks for a seek only inside a recorded stretch.
 */
#include "VideoWnd/QInstantReplayControl.h"

#include "CommonModule/SkinStyleSheet.h"
#include "VideoWnd/CPixmapButtonEx.h"
#include "vbl/DPrintLog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kButtonWidth = 20;
constexpr int kFallbackSpan = 30;
// Below this span the minor step (span / divisions / 5) is 0 seconds.
constexpr int kShortestSpan = 25;

struct ScaleStyle
{
    int span;
    int divisions;
    // Label units per major interval: the 600 s row has 5 intervals of 120 s, each worth 2 Min.
    int labelStep;
    const char *unit;
};

// The units are only marked for translation here; ScaleTicks passes them to tr(), so the context
// has to stay the class name.
const ScaleStyle kScaleStyles[] = {
    { 30, 6, 5, QT_TRANSLATE_NOOP("QInstantReplayControl", "S") },
    { 60, 6, 10, QT_TRANSLATE_NOOP("QInstantReplayControl", "S") },
    { 180, 3, 1, QT_TRANSLATE_NOOP("QInstantReplayControl", "Min") },
    { 300, 5, 1, QT_TRANSLATE_NOOP("QInstantReplayControl", "Min") },
    { 600, 5, 2, QT_TRANSLATE_NOOP("QInstantReplayControl", "Min") },
    { 900, 5, 3, QT_TRANSLATE_NOOP("QInstantReplayControl", "Min") },
    { 1800, 6, 5, QT_TRANSLATE_NOOP("QInstantReplayControl", "Min") },
    { 3600, 6, 10, QT_TRANSLATE_NOOP("QInstantReplayControl", "Min") },
};

ScaleStyle StyleFor(int span)
{
    for (const ScaleStyle &style : kScaleStyles) {
        if (style.span == span)
            return style;
    }
    // A span outside the table gets five intervals numbered 1 to 5 without a unit: 100 s has a
    // major tick every 20 s and a minor one every 4 s.
    return { span, 5, 1, nullptr };
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &tip)
{
    auto *button = new CPixmapButtonEx(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    return button;
}

} // namespace

QInstantReplayControl::QInstantReplayControl(QWidget *parent)
    : QWidget(parent)
{
    m_pBtnResume = MakeButton(this, "m_pBtnResume", tr("Resume"));
    m_pBtnPause = MakeButton(this, "m_pBtnPause", tr("Pause"));
    m_pBtnClose = MakeButton(this, "m_pBtnClose", tr("Close"));
    connect(m_pBtnResume, &QPushButton::clicked, this, &QInstantReplayControl::OnBtnResumeClicked);
    connect(m_pBtnPause, &QPushButton::clicked, this, &QInstantReplayControl::OnBtnPauseClicked);
    connect(m_pBtnClose, &QPushButton::clicked, this, &QInstantReplayControl::OnBtnCloseClicked);

    setObjectName("QInstantReplayControl");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(54, 62, 77));
    setPalette(pal);
    m_recordPixmap = QPixmap(SkinStyleSheet::RelativeUrl("color_red.png"));
    // The sheet is looked up by object name, so setObjectName has to come first.
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

int QInstantReplayControl::UsableSpan(int seconds)
{
    if (seconds >= kShortestSpan)
        return seconds;
    VBL_WARNING("instant replay span %d s is too short for a time scale, %d s used", seconds, kFallbackSpan);
    return kFallbackSpan;
}

void QInstantReplayControl::SetTimeInstant(uint64_t instant)
{
    m_nInstant = instant;
    VBL_PROGRESS("%lld", static_cast<long long>(instant));
}

void QInstantReplayControl::SetTimeCurrent(uint64_t time)
{
    // Worked out once: a later SetTimeInstant neither changes this distance nor repaints, so the
    // position has to be set again after it.
    m_nBack = static_cast<int>(m_nInstant - time);
    VBL_PROGRESS("%d %lld %lld", m_nBack, static_cast<long long>(m_nInstant), static_cast<long long>(time));
    update();
}

void QInstantReplayControl::SetTimeSpan(int seconds)
{
    m_nSpan = UsableSpan(seconds);
    update();
}

void QInstantReplayControl::SetRecordList(const RecordList &records)
{
    m_records = records;
    update();
}

void QInstantReplayControl::ResetButtons()
{
    // Resume and Pause share one rectangle (see resizeEvent), so showing one goes with hiding the
    // other.
    m_pBtnResume->hide();
    m_pBtnPause->show();
}

void QInstantReplayControl::OnBtnResumeClicked()
{
    m_pBtnResume->hide();
    m_pBtnPause->show();
    emit sgnResumeInstantReplay(m_nWndID);
}

void QInstantReplayControl::OnBtnPauseClicked()
{
    m_pBtnResume->show();
    m_pBtnPause->hide();
    emit sgnPauseInstantReplay(m_nWndID);
}

void QInstantReplayControl::OnBtnCloseClicked() { emit sgnCloseInstantReplay(m_nWndID); }

void QInstantReplayControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QRect r = rect();
    m_pBtnResume->setGeometry(0, r.top(), kButtonWidth, r.height());
    m_pBtnPause->setGeometry(0, r.top(), kButtonWidth, r.height());
    m_pBtnClose->setGeometry(r.width() - kButtonWidth, r.top(), kButtonWidth, r.height());
    // A width of 640 leaves 600 pixels from x 20. At 40 or less nothing is left, and painting and
    // presses return early.
    m_rcSpan = QRect(kButtonWidth, r.top(), r.width() - 2 * kButtonWidth, r.height());
}

void QInstantReplayControl::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // Paused: the position stays where it is until Resume.
    if (m_pBtnPause->isHidden() || m_rcSpan.width() <= 0)
        return;
    const double scale = double(m_rcSpan.width()) / m_nSpan;
    // With 600 pixels for 300 s the scale is 2: a press 400 pixels into the area gives 300 - 200 =
    // 100 s back. The 0.5 rounds to the nearest second.
    const int back = static_cast<int>(m_nSpan + m_nOffset - (event->pos().x() - m_rcSpan.left()) / scale + 0.5);
    const uint64_t time = m_nInstant - static_cast<uint64_t>(static_cast<int64_t>(back));
    for (const QPair<int, int> &record : qAsConst(m_records)) {
        // Both ends count as recorded. The first match returns, so overlapping records still give
        // one signal.
        if (static_cast<uint64_t>(record.first) <= time && time <= static_cast<uint64_t>(record.second)) {
            emit sgnSeekInstantReplay(m_nWndID, time, m_nInstant);
            return;
        }
    }
}

void QInstantReplayControl::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_rcSpan.width() <= 0)
        return;
    m_dScale = double(m_rcSpan.width()) / m_nSpan;
    QPainter painter(this);
    DrawRecords(painter);
    DrawThumb(painter);
    DrawScale(painter);
}

void QInstantReplayControl::DrawRecords(QPainter &painter)
{
    const QRect &a = m_rcSpan;
    const int64_t far = m_nOffset + m_nSpan;
    for (const QPair<int, int> &record : qAsConst(m_records)) {
        // Distances back from the instant, so the start s is larger than the end e. They are
        // signed because a record may end after the instant.
        int64_t s = static_cast<int64_t>(m_nInstant) - record.first;
        int64_t e = static_cast<int64_t>(m_nInstant) - record.second;
        if (!(e < far && s > m_nOffset))
            continue;
        s = qMin(s, far);
        e = qMax(e, static_cast<int64_t>(m_nOffset));
        // A start clipped to the far edge is set to 0 by hand, since with offset 0 the remainder
        // would be 0 and put it at the right end.
        const int x0 = s == far ? 0 : static_cast<int>(a.width() - (s % m_nSpan) * m_dScale + 0.5);
        const int x1 = static_cast<int>(a.width() - (e % m_nSpan) * m_dScale + 0.5);
        painter.drawPixmap(QRect(a.left() + x0, a.bottom() - 15, x1 - x0, 12), m_recordPixmap);
    }
}

void QInstantReplayControl::DrawThumb(QPainter &painter)
{
    const QRect &a = m_rcSpan;
    const int x = static_cast<int>(a.left() + (m_nSpan - m_nBack) * m_dScale + 0.5);
    painter.setPen(m_thumbColor);
    painter.drawLine(x, a.top(), x, a.bottom());
    VBL_PROGRESS("%d %d %d %d %lf", x, a.left(), m_nSpan, m_nBack, m_dScale);
}

QVector<QInstantReplayControl::Tick> QInstantReplayControl::ScaleTicks(int span, int offset)
{
    QVector<Tick> ticks;
    span = UsableSpan(span);
    const ScaleStyle style = StyleFor(span);
    const int major = span / style.divisions;
    const int minor = major / 5;
    const QString unit = style.unit ? tr(style.unit) : QString();
    // UsableSpan keeps minor at 1 or more; with a step of 0 this loop would not end.
    for (int t = span; t >= 0; t -= minor) {
        Tick tick { span - t, t % major == 0, QString() };
        // The tick at the right edge stays unlabelled. For 300 s, t = 240 gives (5 + 0 - 4) * 1,
        // so "1Min" stands 60 s before the edge.
        if (tick.major && t < span)
            tick.label
                = QString("%1%2").arg((style.divisions + offset / major - t / major) * style.labelStep).arg(unit);
        ticks << tick;
    }
    return ticks;
}

void QInstantReplayControl::DrawScale(QPainter &painter)
{
    const QRect &a = m_rcSpan;
    painter.setPen(m_scaleColor);
    for (const Tick &tick : ScaleTicks(m_nSpan, m_nOffset)) {
        const int x = static_cast<int>(a.right() - tick.seconds * m_dScale + 0.5);
        painter.drawLine(x, a.bottom(), x, a.bottom() - (tick.major ? 10 : 5));
        if (!tick.label.isEmpty())
            painter.drawText(QPoint(x + 1, a.bottom() - 8), tick.label);
    }
}
