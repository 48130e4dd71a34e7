/*
 * Puts the wall canvas into a scroll area and turns the tool bar's clicks into canvas calls. The
 * constructor builds only the frame and the buttons; Init creates and connects the canvas, and
 * until then the methods that need it do nothing or return false. All clicks arrive in
 * OnBtnClicked, and the canvas answers with two signals, one to scroll to a point and one that is
 * passed on as sgnScreenInfoChangeEx. The screens live in the canvas, while LoadWall and SaveWall
 * translate between its size and the view size and scale of the wall's record. The two checks tell
 * the user their reason themselves, so a caller needs just the result.
 */
#include "TV-Matrix/Composition/QtMatrixWndComposition.h"

#include "TV-Matrix/Composition/CompositionRecords.h"
#include "TV-Matrix/Composition/QUserDefinedDlg.h"
#include "TV-Matrix/Composition/QtMatrixWidgetCompostition.h"
#include "UICommonModule/PixmapButtonEx.h"
#include "UICommonModule/SkinFiles.h"

#include "VogGUI/VogMessageBox.h"

#include <QPainter>
#include <QScrollArea>

namespace {

// A strip of four frames of the given size at the given x positions: normal, under the mouse,
// pressed, disabled; the selected look repeats the one under the mouse.
void SetStripPixmaps(PixmapButtonEx *button, const QString &file, const int (&x)[4], const QSize &frame)
{
    QPixmap strip;
    strip.load(UICommonMdl::GetSkinFilePath("TV-Matrix", file), "PNG");
    // If the file cannot be loaded the strip is null, and the button gets empty pixmaps instead of
    // copies from nothing.
    QPixmap frames[4];
    for (int k = 0; k < 4; ++k)
        frames[k] = strip.isNull() ? QPixmap() : strip.copy(QRect(QPoint(x[k], 0), frame));
    button->SetPixmaps(frames[0], frames[1], frames[2], frames[3], frames[1]);
}

} // namespace

QtMatrixWndComposition::QtMatrixWndComposition(QWidget *parent, qint64 deviceId)
    : QWidget(parent)
    , m_nDeviceId(deviceId)
{
    setObjectName("QtMatrixWndComposition");
    resize(791, 552);
    m_ScrollArea = new QScrollArea(this);
    m_ScrollArea->setObjectName("m_ScrollArea");
    m_ScrollArea->setMinimumWidth(749);
    m_ScrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_ScrollArea->setWidgetResizable(true);
    // The scroll area takes ownership of the widget it is given, so this one needs no parent, and
    // it is deleted when Init sets the canvas in its place.
    auto *contents = new QWidget;
    contents->setObjectName("scrollAreaWidgetContents");
    contents->resize(789, 512);
    m_ScrollArea->setWidget(contents);

    // The buttons are children of this widget, which deletes them. Their fixed sizes matter to
    // resizeEvent, which adds up the widths to place the row.
    const auto make = [this](const char *name, const QSize &size) {
        auto *button = new PixmapButtonEx(this);
        button->setObjectName(name);
        button->setFixedSize(size);
        return button;
    };
    m_btnAdd1 = make("m_btnAdd1", QSize(21, 17));
    m_btnAdd4 = make("m_btnAdd4", QSize(21, 17));
    m_btnAdd9 = make("m_btnAdd9", QSize(21, 17));
    m_btnAdd16 = make("m_btnAdd16", QSize(21, 17));
    m_btnAddUserDefine = make("m_btnAddUserDefine", QSize(21, 17));
    m_btnUnfuse = make("m_btnUnfuse", QSize(18, 18));
    m_btnFuse = make("m_btnFuse", QSize(18, 18));
    m_btnClearAll = make("m_btnClearAll", QSize(18, 18));
}

// Meant to run once: a second call would replace the canvas and connect each button again, so that
// one click would act twice.
void QtMatrixWndComposition::Init(KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization)
{
    m_pWallLogic = wallLogic;
    m_pOrgLogic = organization;
    // Created without a parent, since setWidget below hands it to the scroll area, which then owns
    // and deletes it.
    m_pCanvas = new QtMatrixWidgetCompostition;
    m_pCanvas->SetLogic(m_pWallLogic, m_pOrgLogic);
    m_ScrollArea->setWidget(m_pCanvas); // the form's placeholder goes
    connect(
        m_pCanvas, &QtMatrixWidgetCompostition::sgnPointPosNeedToShow, this, &QtMatrixWndComposition::OnShowPointPos);
    connect(m_pCanvas, &QtMatrixWidgetCompostition::sgnScreenInfoChanged, this,
        &QtMatrixWndComposition::OnScreenInfoChangedEx);

    // The fourth frame of the presets' strips starts at 65: the strips carry two spare columns.
    const int presetX[4] = { 0, 21, 42, 65 };
    const int toolX[4] = { 0, 18, 36, 54 };
    SetStripPixmaps(m_btnAdd1, "wideoWallPostion/Win1.png", presetX, QSize(21, 17));
    SetStripPixmaps(m_btnAdd4, "wideoWallPostion/Win4.png", presetX, QSize(21, 17));
    SetStripPixmaps(m_btnAdd9, "wideoWallPostion/Win9.png", presetX, QSize(21, 17));
    SetStripPixmaps(m_btnAdd16, "wideoWallPostion/Win16.png", presetX, QSize(21, 17));
    SetStripPixmaps(m_btnAddUserDefine, "wideoWallPostion/WinUser.png", presetX, QSize(21, 17));
    SetStripPixmaps(m_btnClearAll, "wideoWallPostion/ToolbarScreenClean.png", toolX, QSize(18, 18));
    SetStripPixmaps(m_btnFuse, "wideoWallPostion/ToolbarScreenSeparate.png", toolX, QSize(18, 18));
    SetStripPixmaps(m_btnUnfuse, "wideoWallPostion/ToolbarScreenADD.png", toolX, QSize(18, 18));

    m_btnAdd1->setToolTip(tr("1 Screen"));
    m_btnAdd4->setToolTip(tr("4 Screens"));
    m_btnAdd9->setToolTip(tr("9 Screens"));
    m_btnAdd16->setToolTip(tr("16 Screens"));
    m_btnAddUserDefine->setToolTip(tr("User Define"));
    m_btnUnfuse->setToolTip(tr("Unfuse"));
    m_btnFuse->setToolTip(tr("Fuse"));
    m_btnClearAll->setToolTip(tr("Clear All"));
    // The eight buttons share one slot, which tells them apart by sender().
    for (PixmapButtonEx *button : ToolbarButtons())
        connect(button, &QPushButton::clicked, this, &QtMatrixWndComposition::OnBtnClicked);
}

// The list behind connecting, hiding and showing: a new button that is missing here gets no click
// and stays visible in the bind step.
QList<PixmapButtonEx *> QtMatrixWndComposition::ToolbarButtons() const
{
    return { m_btnAdd1, m_btnAdd4, m_btnAdd9, m_btnAdd16, m_btnAddUserDefine, m_btnClearAll, m_btnFuse, m_btnUnfuse };
}

// Works only as a slot: called directly, sender() is null and no branch matches. Before Init there
// is no canvas and a click does nothing.
void QtMatrixWndComposition::OnBtnClicked()
{
    if (!m_pCanvas)
        return;
    QObject *button = sender();
    if (button == m_btnFuse) {
        m_pCanvas->Fuse();
    } else if (button == m_btnUnfuse) {
        m_pCanvas->Unfuse();
    } else if (button == m_btnClearAll) {
        // Any answer other than Ok keeps the screens.
        if (VogGUI::VogMessageBox::ShowInformation(nullptr, tr("Prompt"), tr("Are you sure to clear all screens?"),
                VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel)
            == VogGUI::VogMessageBox::Ok)
            m_pCanvas->ClearAll();
    } else if (button == m_btnAdd1) {
        m_pCanvas->CreateLayout(1, 1);
    } else if (button == m_btnAdd4) {
        m_pCanvas->CreateLayout(2, 2);
    } else if (button == m_btnAdd9) {
        m_pCanvas->CreateLayout(3, 3);
    } else if (button == m_btnAdd16) {
        m_pCanvas->CreateLayout(4, 4);
    } else if (button == m_btnAddUserDefine) {
        QUserDefinedDlg dialog(this);
        dialog.setModal(true);
        // The size is read only after the dialog was accepted; a cancelled one leaves the layout
        // alone.
        if (dialog.exec() == QDialog::Accepted) {
            int rows = 0;
            int columns = 0;
            dialog.GetSize(rows, columns);
            m_pCanvas->CreateLayout(rows, columns);
        }
    }
}

// The point is in the canvas's coordinates. The view scrolls until 50 pixels around it show, or as
// far as the canvas reaches.
void QtMatrixWndComposition::OnShowPointPos(QPoint point) { m_ScrollArea->ensureVisible(point.x(), point.y(), 50, 50); }

void QtMatrixWndComposition::OnScreenInfoChangedEx() { emit sgnScreenInfoChangeEx(); }

// Overlap is reported before the count, so a wall of 90 screens with two overlapping hears of the
// overlap first. 80 screens pass, 81 do not. Without a canvas the answer is false with no message.
bool QtMatrixWndComposition::CheckLayout()
{
    if (!m_pCanvas)
        return false;
    if (m_pCanvas->HasOverlap()) {
        Say(tr("Overlapped!"));
        return false;
    }
    if (m_pCanvas->HasScreens()) {
        if (m_pCanvas->ScreenCount() <= kMaxScreens)
            return true;
        Say(tr("The max num of screen is 80!"));
        return false;
    }
    Say(tr("Please draw the TVWall layout!"));
    return false;
}

bool QtMatrixWndComposition::CheckFusedBound()
{
    if (m_pCanvas && m_pCanvas->FusedMembersBound())
        return true;
    Say(tr("Some widgets of the fused screen haven't bind device!"));
    return false;
}

// Returns what the canvas's Save reports, or false before Init. No check is made at this level, so
// the caller runs CheckLayout and CheckFusedBound beforehand.
bool QtMatrixWndComposition::Commit(const QString &name, bool singleWall, bool useNow)
{
    return m_pCanvas && m_pCanvas->Save(name, singleWall, useNow);
}

void QtMatrixWndComposition::SetBindStep(bool binding)
{
    if (m_pCanvas)
        m_pCanvas->SetBindStep(binding);
}

void QtMatrixWndComposition::ShowScreenIds(bool show)
{
    if (m_pCanvas)
        m_pCanvas->ShowScreenId(show);
}

void QtMatrixWndComposition::HideToolbar()
{
    for (PixmapButtonEx *button : ToolbarButtons())
        button->hide();
}

void QtMatrixWndComposition::ShowToolbar()
{
    for (PixmapButtonEx *button : ToolbarButtons())
        button->show();
}

// Rebuilds the canvas size from the stored view size and scale: a view of 1000 by 500 with scales
// 1.5 and 1.0 gives 1500 by 500. It is set as a minimum because the scroll area resizes its widget
// to the view; the minimum holds the canvas larger and brings up the scroll bars.
void QtMatrixWndComposition::LoadWall(const TVWallInfo &info, int wallId)
{
    if (!m_pCanvas)
        return;
    const float width = float(info.nViewWidth) * info.scale.fHorizontal;
    const float height = float(info.nViewHeight) * info.scale.fVertical;
    m_pCanvas->setMinimumSize(int(width), int(height));
    m_pCanvas->SetTVWallInfo(info, wallId);
}

void QtMatrixWndComposition::SaveWall(TVWallInfo &info)
{
    if (!m_pCanvas)
        return;
    const QRect canvas = m_pCanvas->rect();
    const QRect view = m_ScrollArea->geometry();
    info.scale.fHorizontal
        = canvas.right() < view.width() ? 1.0f : float(double(canvas.right()) / double(view.width()));
    info.scale.fVertical
        = canvas.bottom() < view.height() ? 1.0f : float(double(canvas.bottom()) / double(view.height()));
    info.nViewWidth = view.width();
    info.nViewHeight = view.height();
    m_pCanvas->GetTVWallInfo(info);
}

void QtMatrixWndComposition::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // Pen and brush share one colour, so the filled background shows no outline.
    painter.setPen(QColor(42, 46, 51));
    painter.setBrush(QColor(42, 46, 51));
    painter.drawRect(rect());
}

void QtMatrixWndComposition::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scroll area lies 20 pixels down, the tool bar's row under it.
    m_ScrollArea->setGeometry(0, 20, width(), qMax(0, height() - 20 - kToolbarHeight));
    // With a height of 600 the scroll area is 535 high and ends at 554, which puts the buttons at
    // 562. Below 65 pixels its height is held at 0.
    const int top = m_ScrollArea->geometry().bottom() + 8;
    // Returns the x just past the button, from which the next gap is counted. The row starts at
    // 170 whatever the width: the presets stand at 170, 201, 232 and 263, the user's grid at 299,
    // and the three tools at 390, 418 and 446.
    const auto place = [top](PixmapButtonEx *button, int x) {
        button->move(x, top);
        return x + button->width();
    };
    int right = place(m_btnAdd1, 170);
    right = place(m_btnAdd4, right + 10);
    right = place(m_btnAdd9, right + 10);
    right = place(m_btnAdd16, right + 10);
    right = place(m_btnAddUserDefine, right + 15);
    right = place(m_btnClearAll, right + 70);
    right = place(m_btnFuse, right + 10);
    place(m_btnUnfuse, right + 10);
}

void QtMatrixWndComposition::Say(const QString &text)
{
    VogGUI::VogMessageBox::ShowInformation(nullptr, tr("Prompt"), text, VogGUI::VogMessageBox::Confirm);
}
