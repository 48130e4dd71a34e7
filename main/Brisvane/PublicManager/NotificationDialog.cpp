/*
 * Builds a notice window and takes it through slide, stay and fade. The constructor derives the
 * start and end points from the screen, SetText may then raise the end point, and ShowAnimation
 * reads both, so the text has to be set first. ShowAnimation also starts the timer that leads to
 * OnCloseDialog, whose finished fade closes the window.
 */
#include "PublicManager/NotificationDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The kit's dialog flag for a plain dialog.
constexpr int kKitDialogFlags = 1;

} // namespace

NotificationDialog::NotificationDialog(QWidget *parent)
    : VogGUI::VogDialog(parent, Qt::WindowFlags(kKitDialogFlags))
{
    // The close() after the fade thus frees the dialog and its children, so it must be created
    // with new, and a pointer to it is stale afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    SetTitle(tr("Prompt"));

    m_pTitleLab = new QLabel(GetCentralWidget());
    m_pTitleLab->setObjectName("titleLab");
    m_pTextLab = new QLabel(GetCentralWidget());
    m_pTextLab->setObjectName("textLab");
    m_pTextLab->setWordWrap(true);
    auto *layout = new QVBoxLayout(GetCentralWidget());
    layout->setContentsMargins(18, 10, 18, 20);
    layout->setSpacing(0);
    layout->addWidget(m_pTitleLab);
    layout->addWidget(m_pTextLab);

    QScreen *screen = QGuiApplication::screenAt(QPoint(0, 0));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // The work area's size serves as coordinates: the toast belongs to the screen at the origin.
    m_nStartX = available.width() - width();
    m_nStartY = available.height();
    m_nEndX = m_nStartX;
    // A work area of 1920 by 1040 gives a start at (1620, 1040) and an end at (1620, 910).
    m_nEndY = available.height() - height();
    move(m_nStartX, m_nStartY);

    m_pCloseTimer = new QTimer(this);
    m_pCloseTimer->setInterval(kShowMs);
    connect(m_pCloseTimer, &QTimer::timeout, this, &NotificationDialog::OnCloseDialog);

    setStyleSheet("QLabel{font-size:10pt;};");
}

NotificationDialog::~NotificationDialog() = default;

void NotificationDialog::SetText(const QString &title, const QString &text)
{
    m_pTitleLab->setText(title);
    m_pTextLab->setText(text);
    // The dialog's height, or what a longer text needs at its width; it slides up as far.
    ensurePolished();
    const int needed = hasHeightForWidth() ? heightForWidth(kWidth) : sizeHint().height();
    setFixedSize(kWidth, qMax(kHeight, needed));
    // If the text needs 180 pixels, the end moves from 910 up to 860; the start does not depend on
    // the height.
    m_nEndY = m_nStartY - height();
}

QPoint NotificationDialog::StartPosition() const { return QPoint(m_nStartX, m_nStartY); }

QPoint NotificationDialog::EndPosition() const { return QPoint(m_nEndX, m_nEndY); }

void NotificationDialog::ShowAnimation()
{
    if (!m_pSlideAnimation)
        m_pSlideAnimation = new QPropertyAnimation(this, "geometry", this);
    m_pSlideAnimation->setDuration(kSlideMs);
    m_pSlideAnimation->setStartValue(QRect(m_nStartX, m_nStartY, width(), height()));
    m_pSlideAnimation->setEndValue(QRect(m_nEndX, m_nEndY, width(), height()));
    m_pSlideAnimation->setEasingCurve(QEasingCurve::Linear);
    m_pSlideAnimation->start();
    // Both clocks start together, so the notice rests for about 9 of the 10 seconds.
    m_pCloseTimer->start();
}

void NotificationDialog::OnCloseDialog()
{
    // Made once, so a repeated call does not connect close() a second time.
    if (!m_pFadeAnimation) {
        m_pFadeAnimation = new QPropertyAnimation(this, "windowOpacity", this);
        connect(m_pFadeAnimation, &QPropertyAnimation::finished, this, &QWidget::close);
    }
    m_pFadeAnimation->setDuration(kFadeMs);
    m_pFadeAnimation->setStartValue(1.0);
    m_pFadeAnimation->setEndValue(0.0);
    m_pFadeAnimation->setEasingCurve(QEasingCurve::Linear);
    m_pFadeAnimation->start();
}
