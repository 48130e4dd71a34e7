/*
 * Turns a rectangle relative to the screen into the place and look of one frameless sub-window. A
 * new rectangle goes through SetRect, which records the old one, lays the window out and emits the
 * change; the resize and move events that follow put the title bar and video area in place.
 * Maximising, fitting and restoring are SetRect calls with different flags, so button clicks and
 * double clicks share that path. The selected state and the rectangle's operable flag together
 * decide on the title and on the room left above the video. The window paints its own text only
 * while it has no video area.
 */
#include "TV-Matrix/wallview/VogTVWallDisplayWindow.h"

#include "TV-Matrix/wallview/VogTVWallDisplayScreen.h"
#include "TV-Matrix/wallview/VogTVWallDisplayTitleItem.h"
#include "TV-Matrix/wallview/VogTVWallDisplayVideo.h"
#include "TV-Matrix/wallview/WallDisplayGeometry.h"
#include "TV-Matrix/wallview/WallViewGeometry.h"
#include "UICommonModule/VogWindowTitleLabel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace UICommonMdl {

namespace {

const QColor kWindowFill(33, 34, 37);
const QColor kWindowBorder(76, 81, 87);
const QColor kSelectedBorder(219, 221, 225);

// The title shows on a selected window only when there is room for it.
constexpr int kTitleMinWidth = 51;
// Both limits are inclusive: a window of 51 by 26 pixels has room, one of 50 by 26 has not.
constexpr int kTitleMinHeight = 26;

} // namespace

// No parent is given to the base class; the screen pointer is kept apart and supplies the viewport
// that LayOut and painting measure against.
VogTVWallDisplayWindow::VogTVWallDisplayWindow(VogTVWallDisplayScreen *screen, bool showTitle, double tolerance)
    : QMdiSubWindow(nullptr, Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_screen(screen)
    , m_tolerance(tolerance)
    , m_showTitle(showTitle)
{
    // Without tracking, Qt would send move events only while a mouse button is down.
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    // The screen decides every size; the sub-window's own minimum would hold small windows open.
    setMinimumSize(1, 1);

    // Made here because resizeEvent and SetTitle use the title item without a null check.
    m_titleItem = new VogTVWallDisplayTitleItem(this);
    // Stays hidden and out of the title layout; code outside reaches it through VolumeButton.
    m_volumeBtn = MakeButton("pWindowVolumeOffBtn", tr("Open Volume"));
    m_volumeBtn->hide();
    m_selfAdaptBtn = MakeButton("pWindowSelfAdaptionBtn", tr("SelfAdaption"));
    m_maxBtn = MakeButton("pWindowMaxBtn", tr("Max"));
    m_closeBtn = MakeButton("pWindowCloseBtn", tr("Close"));
    QHBoxLayout *layout = m_titleItem->Layout();
    layout->setContentsMargins(8, 0, 4, 0);
    layout->setSpacing(2);
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(1);
    layout->addLayout(buttons);
    layout->addWidget(m_selfAdaptBtn);
    layout->addWidget(m_maxBtn);
    layout->addWidget(m_closeBtn);
    // Starting state only: UpdateTitleVisibility sets it anew once the window is selected.
    m_titleItem->setVisible(showTitle);

    connect(m_closeBtn, &QToolButton::clicked, this, &VogTVWallDisplayWindow::SignalCloseBtnClicked);
    connect(m_volumeBtn, &QToolButton::clicked, this, &VogTVWallDisplayWindow::SignalVolemeBtnClicked);
    connect(m_maxBtn, &QToolButton::clicked, this, &VogTVWallDisplayWindow::OnShowMaxOrNormal);
    connect(m_selfAdaptBtn, &QToolButton::clicked, this, &VogTVWallDisplayWindow::OnWindowSelfAdaptionBtnClicked);
}

QToolButton *VogTVWallDisplayWindow::MakeButton(const char *name, const QString &tip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

VogTVWallDisplayVideo *VogTVWallDisplayWindow::CreateVideo()
{
    // Repeated calls give back the same area, so a renderer's native window stays valid until
    // DestroyVideo.
    if (!m_video) {
        m_video = new VogTVWallDisplayVideo(this);
        PlaceVideo();
        // A renderer draws into it: Qt must not paint over the picture.
        m_video->setUpdatesEnabled(false);
        // A child made after its parent is visible stays hidden until it is shown explicitly.
        m_video->show();
    }
    return m_video;
}

void VogTVWallDisplayWindow::DestroyVideo()
{
    // Deleting null is harmless, so a call without a video area is allowed. The repaint brings
    // back the window's own text, which paintEvent leaves out while a video exists.
    delete m_video;
    m_video = nullptr;
    update();
}

void VogTVWallDisplayWindow::SetRect(const VogGUI::StructScaleRect &given, bool maximised, bool fitted)
{
    // A copy: restoring passes the previous rectangle itself, which is overwritten below.
    const VogGUI::StructScaleRect rect = given;
    // This early return leaves both flags, the previous rectangle and the button tips as they were
    // and emits nothing. Callers that need the flags changed regardless must set them themselves,
    // as RestoreRect does.
    if (SameScaleRect(rect, m_rect, m_tolerance))
        return;
    m_maximised = maximised;
    m_fitted = fitted;
    UpdateButtonTips();
    // Only one step of history is kept. Fitting A gives F with A remembered; maximising then
    // remembers F, so restoring returns to F and A is gone.
    m_previousRect = m_rect;
    m_rect = rect;
    LayOut();
    // Emitted last, so a receiver that asks for Rect or the flags gets the new state.
    emit SignalGeoChanged(rect);
}

void VogTVWallDisplayWindow::LayOut()
{
    // Resizing through setGeometry leads to resizeEvent, which places title and video again.
    if (m_screen)
        setGeometry(DisplayWindowGeometry(m_screen->viewport()->size(), m_rect));
}

void VogTVWallDisplayWindow::UpdateButtonTips()
{
    m_maxBtn->setToolTip(m_maximised ? tr("Restore") : tr("Max"));
    m_selfAdaptBtn->setToolTip(m_fitted ? tr("Restore") : tr("SelfAdaption"));
}

void VogTVWallDisplayWindow::Maximize()
{
    if (m_maximised)
        return;
    // The rectangle from 0 to 1 in both directions covers the whole screen.
    SetRect(VogGUI::StructScaleRect(0, 0, 1, 1, 1), true, false);
}

void VogTVWallDisplayWindow::RestoreRect()
{
    if (!m_maximised && !m_fitted)
        return;
    SetRect(m_previousRect, false, false);
    // Also when the old rectangle is within the tolerance of this one and nothing moved.
    m_maximised = false;
    m_fitted = false;
    // SetRect refreshes the tips only when it accepts the rectangle, so they are refreshed here
    // for the other case.
    UpdateButtonTips();
}

void VogTVWallDisplayWindow::SelfAdapt()
{
    if (m_fitted || !m_screen)
        return;
    VogGUI::StructScaleRect fitted = SelfAdaptRect(m_rect, m_screen->RowSpan(), m_screen->ColSpan());
    // Fitting changes the place only; the operable flag carries over because title and video
    // placement depend on it.
    fitted.iOperable = m_rect.iOperable;
    // A window that already fits stays unmarked, so its button keeps offering SelfAdaption rather
    // than Restore.
    if (SameScaleRect(fitted, m_rect, m_tolerance))
        return;
    SetRect(fitted, false, true);
}

void VogTVWallDisplayWindow::OnShowMaxOrNormal()
{
    if (m_maximised)
        RestoreRect();
    else
        Maximize();
}

void VogTVWallDisplayWindow::OnWindowSelfAdaptionBtnClicked()
{
    if (m_fitted)
        RestoreRect();
    else
        SelfAdapt();
}

void VogTVWallDisplayWindow::SetText(const QString &text)
{
    m_text = text;
    // The tool tip carries the full text, which paintEvent may elide.
    setToolTip(text);
    update();
}

void VogTVWallDisplayWindow::SetTitle(const QString &title) { m_titleItem->TitleLabel()->SetTitle(title); }

void VogTVWallDisplayWindow::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    // Set before the next two calls, since both read it.
    m_selected = selected;
    UpdateTitleVisibility();
    PlaceVideo();
    update();
}

void VogTVWallDisplayWindow::SetVolumeState(bool on)
{
    if (m_volumeOn == on)
        return;
    m_volumeOn = on;
    m_volumeBtn->setObjectName(on ? QStringLiteral("pWindowVolumeOnBtn") : QStringLiteral("pWindowVolumeOffBtn"));
    m_volumeBtn->setToolTip(on ? tr("Close Volume") : tr("Open Volume"));
    // The style sheet picks the button's look by its name.
    m_volumeBtn->style()->unpolish(m_volumeBtn);
    m_volumeBtn->style()->polish(m_volumeBtn);
    m_volumeBtn->update();
}

void VogTVWallDisplayWindow::UpdateTitleVisibility()
{
    if (!m_selected)
        return;
    m_titleItem->setVisible(IsOperable() && width() >= kTitleMinWidth && height() >= kTitleMinHeight);
}

void VogTVWallDisplayWindow::PlaceVideo()
{
    if (!m_video)
        return;
    // The area ends at the same row either way. At height 100 a selected, operable window gives it
    // rows 22 to 97, another one rows 2 to 97, leaving two rows for the border.
    const int top = m_selected && IsOperable() ? 22 : 2;
    const int height = m_selected && IsOperable() ? this->height() - 24 : this->height() - 4;
    m_video->setGeometry(1, top, width() - 4, height);
}

void VogTVWallDisplayWindow::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), kWindowFill);
    // The border stops at the screen's edge, where a window reaching past it is cut.
    QRect border = rect().adjusted(0, 0, -1, -1);
    if (m_screen) {
        // The viewport's origin in this window's coordinates: a window placed at x = -10 gets 10
        // here, so its left border is drawn at 10, where it can be seen.
        const QRect screen(mapFrom(m_screen->viewport(), QPoint(0, 0)), m_screen->viewport()->size());
        border = border.intersected(screen.adjusted(0, 0, -1, -1));
    }
    painter.setPen(m_selected ? kSelectedBorder : kWindowBorder);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(border);
    // Three diagonal strokes form a grip in the corner. They start from the cut border, so they
    // stay visible when the window reaches past the screen.
    if (m_selected) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::white);
        const int r = border.right();
        const int b = border.bottom();
        for (int step : { 6, 4, 2 })
            painter.drawLine(QPoint(r - 1, b - step), QPoint(r - step, b - 1));
    }
    if (!m_video && !m_text.isEmpty()) {
        QFont font = painter.font();
        // Qt needs a pixel size above zero, which a tiny window might not yield.
        font.setPixelSize(qMax(1, DisplayTextPixelSize(size())));
        painter.setFont(font);
        painter.setPen(QColor(221, 221, 221));
        painter.drawText(rect(), Qt::AlignCenter, ElidedLines(painter.fontMetrics(), m_text, width()));
    }
}

void VogTVWallDisplayWindow::resizeEvent(QResizeEvent *event)
{
    // The sub-window's own layout of a framed window does not apply here.
    QWidget::resizeEvent(event);
    m_titleItem->setGeometry(2, 2, width() - 4, 24);
    UpdateTitleVisibility();
    PlaceVideo();
}

void VogTVWallDisplayWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Moving a parent sends its children no move event, so the native video window has to be told.
    if (m_video)
        m_video->Place();
}

void VogTVWallDisplayWindow::mousePressEvent(QMouseEvent *event)
{
    // The screen handles the press through its event filter; the sub-window's own moving,
    // resizing and system menu stay out of it.
    event->accept();
}

void VogTVWallDisplayWindow::mouseMoveEvent(QMouseEvent *event) { event->accept(); }

void VogTVWallDisplayWindow::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

void VogTVWallDisplayWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (IsOperable())
        OnWindowSelfAdaptionBtnClicked();
    // Clearing the flag first gets past the early return in SetSelected, so title and video are
    // placed again even if the window was already selected.
    m_selected = false;
    SetSelected(true);
    repaint();
    emit SignalDoubleClickedSelectedChanged();
}

} // namespace UICommonMdl
