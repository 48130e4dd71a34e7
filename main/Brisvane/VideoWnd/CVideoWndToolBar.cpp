/*
 * Builds the bar's child controls and turns clicks on them into index signals. The kind decides
 * which buttons exist and which of close and back is shown: kind 13 adds download and record at
 * construction, while AddBackButton switches the bar to kind 9 later. Buttons start hidden, and
 * LayoutButtons, run on a resize, places and shows them. Changes of text, size or check box
 * visibility end in TranslucentWindow::ShapeToContent, which has to come after the change it
 * reflects.
 */
#include "VideoWnd/CVideoWndToolBar.h"

#include "CommonModule/SkinStyleSheet.h"
#include "PublicManager/TranslucentWindow.h"
#include "VideoWnd/VideoGeometry.h"

#include "VideoWnd/StyledBackground.h"
#include <QCheckBox>
#include <QLabel>

#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kButtonSide = 20;
const QColor kTextPlate(22, 24, 29);

// The pressed state uses the hover picture too. The two-argument arg() fills both places in one
// pass, so a percent sign within a path is not taken for a placeholder.
QString ButtonStyle(const QString &picture)
{
    const QString normal = SkinStyleSheet::RelativeUrl("PlayWnd/" + picture + "-normal.png");
    const QString hover = SkinStyleSheet::RelativeUrl("PlayWnd/" + picture + "-hover.png");
    return QStringLiteral("QPushButton{border-image:url(%1);}"
                          "QPushButton:hover{border-image:url(%2);}"
                          "QPushButton:pressed{border-image:url(%2);}")
        .arg(normal, hover);
}

} // namespace

CVideoWndToolBar::CVideoWndToolBar(QWidget *parent, int kind)
    : QWidget(parent)
    , m_nKind(kind)
{
    // The style sheet set below selects the bar by this name, so the gradient falls on the bar and
    // not on its child controls.
    setObjectName("CVideoWndToolBar");
    m_pTextLabel = new QLabel(this);
    m_pTextLabel->setObjectName("LAB_TEXT");
    m_pTextLabel->move(3, 4);
    // For other kinds both pointers stay null, which LayoutButtons tests before it uses them.
    if (m_nKind == 13) {
        m_pDownloadBtn = MakeButton(tr("Download"), "tool-download");
        m_pRecordBtn = MakeButton(tr("Record"), "tool-record");
    }
    setStyleSheet("QWidget#CVideoWndToolBar{background-color:qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1,"
                  " stop:0 rgba(0, 0, 0, 255), stop:0.670455 rgba(0, 0, 0, 51));}");
    m_pCloseBtn = MakeButton(tr("CloseVideo"), "tool-close");

    m_pChkInstantPlayback = new QCheckBox(this);
    m_pChkInstantPlayback->hide();
    // stateChanged also fires when code changes the box, so UncheckInstantReplay emits
    // sgnPlayBackInstanceStateChange(0) if the box was checked.
    connect(m_pChkInstantPlayback, &QCheckBox::stateChanged, this, &CVideoWndToolBar::OnBtnPlayBackInstance);
    m_pChkInstantPlayback->setToolTip(tr("QuickPlayBack"));
    m_pChkInstantPlayback->setObjectName("m_pChkInstantPlayback");
    m_pChkInstantPlayback->setStyleSheet(
        QStringLiteral("QCheckBox::indicator:unchecked{image:url(%1);}"
                       "QCheckBox::indicator:unchecked:hover{image:url(%2);}"
                       "QCheckBox::indicator:checked{image:url(%3);}"
                       "QCheckBox::indicator:checked:hover{image:url(%4);}")
            .arg(SkinStyleSheet::RelativeUrl("tool-pause.png"), SkinStyleSheet::RelativeUrl("tool-pause-hover.png"),
                SkinStyleSheet::RelativeUrl("tool-play.png"), SkinStyleSheet::RelativeUrl("tool-play-hover.png")));
}

// The bar is the parent and so deletes the button. Every button made here shares the slot
// OnBtnClicked, which tells them apart by pointer.
QPushButton *CVideoWndToolBar::MakeButton(const QString &toolTip, const QString &picture)
{
    auto *button = new QPushButton(this);
    button->setToolTip(toolTip);
    button->setStyleSheet(ButtonStyle(picture));
    button->resize(kButtonSide, kButtonSide);
    button->hide();
    connect(button, &QPushButton::clicked, this, &CVideoWndToolBar::OnBtnClicked);
    return button;
}

// Returns 0 when the text is set or already the same, and -1 without a label. Unchanged text skips
// the resizing and reshaping.
int CVideoWndToolBar::SetText(const QString &text)
{
    if (!m_pTextLabel)
        return -1;
    if (m_pTextLabel->text() != text) {
        m_pTextLabel->setText(text);
        m_pTextLabel->adjustSize();
        TranslucentWindow::ShapeToContent(this);
    }
    return 0;
}

// The kind changes even when the button exists already, and a second call makes no second button.
// MakeButton leaves the new button hidden; the next resize event places and shows it and hides the
// close button.
void CVideoWndToolBar::AddBackButton()
{
    m_nKind = 9;
    if (m_pBackBtn)
        return;
    m_pBackBtn = MakeButton(tr("turn back to menu"), "tool-back");
}

void CVideoWndToolBar::SetInstantReplayVisible(bool visible)
{
    if (m_pChkInstantPlayback) {
        m_pChkInstantPlayback->setVisible(visible);
        TranslucentWindow::ShapeToContent(this);
    }
}

void CVideoWndToolBar::UncheckInstantReplay()
{
    if (m_pChkInstantPlayback)
        m_pChkInstantPlayback->setChecked(false);
}

void CVideoWndToolBar::OnBtnClicked()
{
    // sender() is null when the slot is called directly instead of through a signal. Past this
    // test, a button that was never made cannot match, since its pointer is null.
    const QObject *button = sender();
    if (!button)
        return;
    if (button == m_pCloseBtn)
        emit sgnBtnClicked(0);
    else if (button == m_pDownloadBtn)
        emit sgnBtnClicked(1);
    else if (button == m_pRecordBtn)
        emit sgnBtnClicked(2);
    else if (button == m_pBackBtn && m_nKind == 9)
        emit sgnBtnClicked(0);
}

void CVideoWndToolBar::OnBtnPlayBackInstance(int state) { emit sgnPlayBackInstanceStateChange(state); }

void CVideoWndToolBar::LayoutButtons()
{
    // Positions depend on the current width and kind, so both must be up to date before this runs.
    const VideoGeometry::ToolBarButtons at = VideoGeometry::ToolBarButtonPositions(width(), m_nKind);
    m_pCloseBtn->move(at.close);
    // In kind 9 the back button stands in for the close button; both report index 0.
    m_pCloseBtn->setVisible(m_nKind != 9);
    if (m_pDownloadBtn) {
        m_pDownloadBtn->move(at.download);
        m_pDownloadBtn->show();
    }
    if (m_pRecordBtn) {
        m_pRecordBtn->move(at.record);
        m_pRecordBtn->show();
    }
    // The check box is only placed and sized here. Its visibility belongs to
    // SetInstantReplayVisible.
    if (m_pChkInstantPlayback) {
        m_pChkInstantPlayback->move(at.check);
        m_pChkInstantPlayback->resize(kButtonSide, kButtonSide);
    }
    if (m_pBackBtn) {
        m_pBackBtn->move(at.back);
        m_pBackBtn->show();
    }
}

void CVideoWndToolBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The buttons are moved before the shape is taken, so that it follows their new places.
    LayoutButtons();
    TranslucentWindow::ShapeToContent(this);
}

void CVideoWndToolBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    TranslucentWindow::ShapeToContent(this);
}

void CVideoWndToolBar::leaveEvent(QEvent *event)
{
    // The bar disappears with the pointer, except in kind 9, where it stays so that the way back
    // remains in view.
    if (m_nKind != 9)
        hide();
    QWidget::leaveEvent(event);
}

void CVideoWndToolBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // When blending is available, the styled background is painted explicitly. Otherwise only the
    // text gets a plate: a label at (3, 4) measuring 60 by 14 gets one at (0, 2) measuring 66 by
    // 18. Empty text gets none.
    if (TranslucentWindow::Blended()) {
        PaintStyledBackground(this, painter);
    } else if (!m_pTextLabel->text().isEmpty()) {
        // The gradient cannot lie over the video here: the buttons carry plates of their own, the
        // text gets one.
        painter.fillRect(m_pTextLabel->geometry().adjusted(-3, -2, 3, 2), kTextPlate);
    }
    QWidget::paintEvent(event);
}
