/*
 * Lays out a fixed-size panel with a text line above a bar and its count label, and keeps the bar
 * and the label in step. SetRange stores the bounds and shows the starting position; SetValue
 * moves the bar and rewrites the label against the stored maximum. SetRange therefore comes first:
 * without it SetValue(3) would read "3/0". On closing, the panel returns to its minimum.
 */
#include "DeviceConfigure/QSetDevTimingProgressDlg.h"

#include "CommonModule/SkinStyleSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStyleOption>
#include <QVBoxLayout>

QSetDevTimingProgressDlg::QSetDevTimingProgressDlg(QWidget *parent)
    : QWidget(parent)
{
    // Set before the style sheet is read below, because the name is also the key it is looked up
    // by.
    setObjectName(QStringLiteral("QSetDevTimingProgressDlg"));
    setFixedSize(500, 150);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->addStretch(1);
    m_pText = new QLabel(this);
    m_pText->setObjectName(QStringLiteral("label_2"));
    m_pText->setMinimumHeight(20);
    layout->addWidget(m_pText);
    auto *row = new QHBoxLayout;
    m_pBar = new QProgressBar(this);
    m_pBar->setObjectName(QStringLiteral("progressBar"));
    m_pBar->setFixedSize(400, 10);
    m_pBar->setTextVisible(false);
    row->addWidget(m_pBar);
    m_pCount = new QLabel(this);
    m_pCount->setObjectName(QStringLiteral("label"));
    m_pCount->setMinimumSize(50, 20);
    row->addWidget(m_pCount);
    layout->addLayout(row);
    layout->addStretch(1);

    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

QSetDevTimingProgressDlg::~QSetDevTimingProgressDlg() = default;

void QSetDevTimingProgressDlg::SetRange(int min, int max)
{
    m_nMin = min;
    m_nMax = max;
    // The range goes in before the value, since QProgressBar ignores a value outside its current
    // range. SetRange(0, 10) leaves the bar at 0 and the label at "0/10".
    m_pBar->setRange(min, max);
    m_pBar->setValue(min);
    m_pCount->setText(QStringLiteral("%1/%2").arg(min).arg(max));
}

// The value is the absolute position, not a step, and belongs within the range last set.
void QSetDevTimingProgressDlg::SetValue(int value)
{
    m_pBar->setValue(value);
    m_pCount->setText(QStringLiteral("%1/%2").arg(value).arg(m_nMax));
}

void QSetDevTimingProgressDlg::SetText(const QString &text) { m_pText->setText(text); }

QString QSetDevTimingProgressDlg::Text() const { return m_pText->text(); }

QString QSetDevTimingProgressDlg::CountText() const { return m_pCount->text(); }

int QSetDevTimingProgressDlg::Value() const { return m_pBar->value(); }

int QSetDevTimingProgressDlg::Maximum() const { return m_nMax; }

void QSetDevTimingProgressDlg::OnCloseDlg()
{
    // Hidden first: the bar paints at once when its value changes, and the reset would show an
    // empty bar beside the finished count until the dialog is gone.
    close();
    SetValue(m_nMin);
}

void QSetDevTimingProgressDlg::paintEvent(QPaintEvent *event)
{
    // A plain widget draws no style-sheet background of its own.
    QStyleOption option;
    // Gives the style this widget's rectangle, palette and state, which it needs to pick and place
    // the background.
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
