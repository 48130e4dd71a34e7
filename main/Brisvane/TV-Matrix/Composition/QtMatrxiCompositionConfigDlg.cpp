/*
 * Guides the user through setting up a TV wall and saves the result. Init builds the pages and
 * must come before the record or the names are handed in. After that either SwitchStep leads from
 * the name and layout to the device bindings, or, for a decoder that IsSplitOnlyDecoder accepts,
 * ShowDirectLayout puts the work on one page. SetTVWallInfo spreads a stored record over the pages
 * and GetTVWallInfo collects it again. OnFinish runs the remaining checks, has the composition
 * widget commit the wall and closes the dialog only if that succeeded.
 */
#include "TV-Matrix/Composition/QtMatrxiCompositionConfigDlg.h"

#include "CommonModule/TextFit.h"
#include "TV-Matrix/SplitDecoder.h"

#include "TV-Matrix/Composition/QTreeWidgetCtrlEx.h"
#include "TV-Matrix/Composition/QtMatrixCompositionBaseInfo.h"
#include "TV-Matrix/Composition/QtMatrixWndComposition.h"
#include "UICommonModule/PixmapButtonEx.h"
#include "UICommonModule/SkinFiles.h"

#include "KeltoLogic/IDevice.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "VogGUI/VogCheckBox.h"
#include "VogGUI/VogMessageBox.h"
#include "VogGUI/VogPushButton.h"

#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Width and height in pixels of one frame in the step number strips, and of the labels that show
// them.
const int kStepFrame = 24;

// The style sheet removes the frame's border and fills its area, so the geometry alone decides how
// the line runs. That is why a rectangle 1 wide and 900 high works as a vertical line despite the
// HLine shape.
QFrame *MakeSeparator(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setGeometry(geometry);
    line->setFrameShape(QFrame::HLine); // 4
    line->setFrameShadow(QFrame::Sunken); // 48
    line->setStyleSheet("QFrame{border:none;background-color:#d8d8d8;}");
    return line;
}

} // namespace

// Creates no child widgets; these come with Init, and SetExistingNames, SetTVWallInfo and
// GetTVWallInfo test for them. The signal is connected to the dialog's own slot, so emitting it
// changes m_nDeviceId and m_nSpare.
QtMatrxiCompositionConfigDlg::QtMatrxiCompositionConfigDlg(QWidget *parent)
    : VogGUI::VogDialog(parent)
{
    resize(1000, 740);
    SetTitle(tr("TV-Matrix Composition Config"));
    m_pixStep1.load(UICommonMdl::GetSkinFilePath("TV-Matrix", "Num1.png"), "PNG");
    m_pixStep2.load(UICommonMdl::GetSkinFilePath("TV-Matrix", "Num2.png"), "PNG");
    connect(
        this, &QtMatrxiCompositionConfigDlg::sgnSendTVWallInfo, this, &QtMatrxiCompositionConfigDlg::OnSendTVWallInfo);
}

// Both values are set again by Init, which has the last word.
QtMatrxiCompositionConfigDlg::QtMatrxiCompositionConfigDlg(QWidget *parent, qint64 deviceId, int mode)
    : QtMatrxiCompositionConfigDlg(parent)
{
    m_nDeviceId = deviceId;
    m_nMode = mode;
}

// Undoes the AddObserver of Init, so that the wall logic keeps no pointer to a dialog that is
// gone. The tree frame may be deleted by hand although it is a child: Qt takes a deleted child off
// its parent's list, and a null pointer, as before Init, is harmless.
QtMatrxiCompositionConfigDlg::~QtMatrxiCompositionConfigDlg()
{
    if (m_pWallLogic)
        m_pWallLogic->RemoveObserver(this);
    // The tree frame's model unregisters from the organisation module as it goes.
    delete m_pTreeFrame;
}

// The other Init sets m_nMode again from the flag, so any mode but ModeEdit ends as ModeNew. The
// type of the second argument picks the overload: an int comes here, a bool goes to the other one.
void QtMatrxiCompositionConfigDlg::Init(
    qint64 deviceId, int mode, KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization)
{
    m_nMode = mode;
    Init(deviceId, mode == ModeEdit, wallLogic, organization);
}

// Meant to run once: a second call would register the observer again and build a second set of
// widgets over the first.
void QtMatrxiCompositionConfigDlg::Init(
    qint64 deviceId, bool edit, KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization)
{
    m_nMode = edit ? ModeEdit : ModeNew;
    m_pWallLogic = wallLogic;
    m_pOrgLogic = organization;
    if (m_pWallLogic)
        m_pWallLogic->AddObserver(this);
    m_nDeviceId = deviceId;
    // Decides between the two steps and the single page at the end of this method, and later
    // whether OnFinish has to run the layout and name checks itself.
    m_bDirectMode = IsSplitOnlyDecoder(m_pOrgLogic, m_nDeviceId);

    m_pLabelStep1 = new QLabel(this);
    m_pLabelStep1->setGeometry(140, 43, kStepFrame, kStepFrame);
    m_pLabelStep1->setPixmap(StepFrame(m_pixStep1, true));
    m_pLabelStep1->show();
    m_pLabelStep2 = new QLabel(this);
    m_pLabelStep2->setGeometry(680, 43, kStepFrame, kStepFrame);
    m_pLabelStep2->setPixmap(StepFrame(m_pixStep2, false));

    // The style sheet selects by object name, so the name passed in has to be the one the tab
    // carries.
    const auto makeTab = [this](const char *name, const QString &text) {
        auto *tab = new PixmapButtonEx(text, this);
        tab->setObjectName(name);
        tab->setFlat(true);
        tab->setFocusPolicy(Qt::NoFocus);
        tab->setStyleSheet(QString("QPushButton#%1{background:transparent;}").arg(name));
        tab->SetTextPlacement(1, 0, -1);
        tab->SetTextColor(QColor(124, 124, 124));
        return tab;
    };
    m_btnStep1 = makeTab("btnStep1", tr("Basic Config"));
    m_btnStep2 = makeTab("btnStep2", tr("Bind Config"));

    m_pWndComposition = new QtMatrixWndComposition(this, m_nDeviceId);
    m_pWndComposition->Init(m_pWallLogic, m_pOrgLogic);
    m_pWndComposition->SetBindStep(false);

    m_pLine = MakeSeparator(this, "line", QRect(0, 72, width(), 1));
    m_pBaseInfo = new QtMatrixCompositionBaseInfo(this);
    m_pTreeFrame = new QTreeWidgetCtrlEx(this, m_nDeviceId, edit, m_pOrgLogic);
    m_pTreeFrame->InitTree(1);
    m_pTreeFrame->hide();
    // It runs from 72 down to 972, past the dialog's 740 pixels, and is cut off at the edge. It
    // therefore still reaches the bottom of a dialog made taller, with no work in resizeEvent.
    m_pLine1 = MakeSeparator(this, "line1", QRect(216, 72, 1, 900));

    const auto makeButton = [this](const char *name, const QString &text) {
        auto *button = new VogGUI::VogPushButton(text, this);
        button->setObjectName(name);
        return button;
    };
    m_btnCancel = makeButton("btnCancel", tr("Cancel"));
    m_btnNextStep = makeButton("btnNextStep", tr("NextStep"));
    m_btnPreStep = makeButton("btnPreStep", tr("PreStep"));
    m_btnScreenIdShow = makeButton("btnScreenIDShow", tr("ScreenIDShow"));
    m_btnHideScreenId = makeButton("btnHideScreenID", tr("HideScreenID"));
    m_btnFinish = makeButton("btnFinish", tr("Finish"));
    // The casts give the list one element type, since the buttons are of two classes. Auto-default
    // is switched off because Enter in a dialog would otherwise press one of these buttons, for
    // example while a name is being typed.
    for (QPushButton *button : { static_cast<QPushButton *>(m_btnCancel), static_cast<QPushButton *>(m_btnNextStep),
             static_cast<QPushButton *>(m_btnPreStep), static_cast<QPushButton *>(m_btnStep1),
             static_cast<QPushButton *>(m_btnStep2), static_cast<QPushButton *>(m_btnScreenIdShow),
             static_cast<QPushButton *>(m_btnHideScreenId), static_cast<QPushButton *>(m_btnFinish) }) {
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, &QtMatrxiCompositionConfigDlg::OnBtnClicked);
    }

    m_pCheckUseNow = new VogGUI::VogCheckBox(tr("Using Right Now"), this);
    m_pCheckUseNow->setObjectName("m_checkUseNow");
    m_pCheckUseNow->setChecked(true);
    m_pCheckUseNow->hide();

    // Place everything for the current size before the first switch positions its buttons.
    resizeEvent(nullptr);
    if (!m_bDirectMode) {
        SwitchStep(1);
    } else {
        m_pLabelStep1->hide();
        m_pLabelStep2->hide();
        m_btnStep1->hide();
        m_btnStep2->hide();
        ShowDirectLayout();
    }
}

// The strip holds two frames side by side, the inactive one at 0 and the active one at 24. A strip
// that did not load gives an empty pixmap.
QPixmap QtMatrxiCompositionConfigDlg::StepFrame(const QPixmap &strip, bool active)
{
    if (strip.isNull())
        return QPixmap();
    return strip.copy(active ? kStepFrame : 0, 0, kStepFrame, kStepFrame);
}

// Call it after Init: before that there is no page to hold the names and they are dropped.
void QtMatrxiCompositionConfigDlg::SetExistingNames(const QStringList &names)
{
    if (m_pBaseInfo)
        m_pBaseInfo->SetExistingNames(names);
}

// The record is kept in any case, since GetTVWallInfo takes the wall's id from it, and the use-now
// box follows it too. With keepLayout the screens and the name already on the pages stay.
void QtMatrxiCompositionConfigDlg::SetTVWallInfo(const TVWallInfo &info, int wallId, bool keepLayout)
{
    m_wallInfo = info;
    if (m_pCheckUseNow)
        m_pCheckUseNow->setChecked(info.nEnable != 0);
    if (keepLayout || !m_pWndComposition)
        return;
    m_pWndComposition->LoadWall(info, wallId);
    m_pBaseInfo->SetName(RecordText(info.szName), QString());
}

// Fills the caller's record from several places: the id from the record last set, the view and
// screens from the composition widget, the name from the base page and the flag from the check
// box.
void QtMatrxiCompositionConfigDlg::GetTVWallInfo(TVWallInfo &info)
{
    info.nId = m_wallInfo.nId;
    if (m_pWndComposition)
        m_pWndComposition->SaveWall(info);
    // The description leaves here empty. GetName below wants a place for one, but only the name is
    // written on.
    info.szDescription[0] = '\0';
    QString name;
    QString description;
    if (m_pBaseInfo)
        m_pBaseInfo->GetName(name, description);
    SetRecordText(info.szName, name); // cut to the field at a character boundary
    info.nEnable = m_pCheckUseNow && m_pCheckUseNow->isChecked() ? 1 : 0;
}

// Returns true if the step is reached or already current, and false if there is no composition
// widget or a check refuses. m_nCurrentStep changes at the very end, so after a refusal the dialog
// still counts as being in the old step and the user can try again.
bool QtMatrxiCompositionConfigDlg::SwitchStep(int step)
{
    if (step == m_nCurrentStep)
        return true;
    if (!m_pWndComposition)
        return false;
    // Going back runs no checks and discards nothing: the widgets are only hidden, and the canvas
    // leaves its bind step.
    if (step == 1) {
        m_pTreeFrame->hide();
        m_pLabelStep1->setPixmap(StepFrame(m_pixStep1, true));
        m_pLabelStep2->setPixmap(StepFrame(m_pixStep2, false));
        for (QWidget *hidden : { static_cast<QWidget *>(m_btnPreStep), static_cast<QWidget *>(m_btnScreenIdShow),
                 static_cast<QWidget *>(m_btnHideScreenId), static_cast<QWidget *>(m_btnFinish),
                 static_cast<QWidget *>(m_pCheckUseNow) })
            hidden->hide();
        m_btnNextStep->show();
        m_pBaseInfo->show();
        m_pWndComposition->show();
        m_pWndComposition->ShowToolbar();
        m_pWndComposition->SetBindStep(false);
    } else if (step == 2) {
        // The page is tested with isHidden, not isVisible, because a child of a dialog not yet on
        // screen is not visible even after show(). Of the checks, CheckNameExists works the other
        // way round: true means the name is taken and refuses the step.
        m_pTreeFrame->hide();
        // The checks run from the name step only; each says its own refusal.
        if (!m_pBaseInfo->isHidden()
            && (!m_pWndComposition->CheckLayout() || !m_pBaseInfo->CheckNameLength() || m_pBaseInfo->CheckNameExists()))
            return false;
        m_pLabelStep1->setPixmap(StepFrame(m_pixStep1, false));
        m_pLabelStep2->setPixmap(StepFrame(m_pixStep2, true));
        m_pBaseInfo->hide();
        m_pTreeFrame->show();
        m_btnPreStep->show();
        m_btnNextStep->hide();
        if (m_pBaseInfo->IsSingleWall()) {
            m_btnScreenIdShow->show();
            m_btnHideScreenId->show();
        }
        m_btnFinish->show();
        // For an NVD whose device is not found the box is left as it is, which means hidden, since
        // Init and step 1 both hide it.
        if (m_pOrgLogic && m_pOrgLogic->GetDeviceType(m_nDeviceId) == KeltoLogic::DEVICE_TYPE_NVD) {
            // A decoder of this type that exists takes its walls as they come: no use-now choice.
            if (KeltoLogic::IDevice *device = m_pOrgLogic->GetDevice(m_nDeviceId)) {
                // Only the device's existence matters here, so the reference is given back at
                // once; the pointer must not be used afterwards.
                device->Release();
                m_pCheckUseNow->hide();
            }
        } else {
            m_pCheckUseNow->show();
        }
        m_pWndComposition->show();
        m_pWndComposition->HideToolbar();
        m_pWndComposition->SetBindStep(true);
        // These places follow from the composition widget's geometry, so resizeEvent must have
        // laid it out before. In a dialog 1000 wide its left edge is at 216, which puts the back
        // button at 236 and the screen id buttons from 366 on.
        const int left = m_pWndComposition->geometry().left();
        const int bottom = rect().bottom();
        m_btnPreStep->setGeometry(left + 20, bottom - 32, 80, 25);
        PlaceScreenIdButtons(left + 150, bottom - 32);
    }
    m_nCurrentStep = step;
    update();
    return true;
}

// The single page shows the name, the layout tools and Finish together. Unlike step 2 it offers
// the screen id buttons whether or not a single wall is chosen, and it leaves m_nCurrentStep
// alone.
void QtMatrxiCompositionConfigDlg::ShowDirectLayout()
{
    m_pWndComposition->show();
    m_pWndComposition->ShowToolbar();
    m_btnFinish->show();
    m_btnPreStep->hide();
    const int left = m_pWndComposition->geometry().left();
    const int bottom = rect().bottom();
    PlaceScreenIdButtons(left + 215, bottom - 32);
    m_btnScreenIdShow->show();
    m_btnHideScreenId->show();
    m_pBaseInfo->show();
    update();
}

void QtMatrxiCompositionConfigDlg::OnBtnClicked()
{
    QObject *button = sender();
    if (button == m_btnNextStep) {
        // From step 2 the next would be 3, which does not exist and is ignored, just as going back
        // from step 1 is. The result of SwitchStep is not needed: on a refusal the user has been
        // told and the step stays.
        const int next = m_nCurrentStep + 1;
        if (next != 3)
            SwitchStep(next);
    } else if (button == m_btnPreStep) {
        if (m_nCurrentStep != 1)
            SwitchStep(m_nCurrentStep - 1);
    } else if (button == m_btnStep1) {
        SwitchStep(1);
    } else if (button == m_btnStep2) {
        SwitchStep(2);
    } else if (button == m_btnScreenIdShow) {
        m_pWndComposition->ShowScreenIds(true);
    } else if (button == m_btnHideScreenId) {
        m_pWndComposition->ShowScreenIds(false);
    } else if (button == m_btnCancel) {
        AskDiscard();
    } else if (button == m_btnFinish) {
        OnFinish();
    }
}

// Fused screens are checked on both ways, since their members can lose or lack an output up to the
// last moment.
void QtMatrxiCompositionConfigDlg::OnFinish()
{
    if (!m_pWndComposition->CheckFusedBound())
        return;
    if (m_bDirectMode) {
        // The direct way has no step 2 whose checks would have run: run the same checks here (the
        // layout, then the trimmed name), so that no overlapping or oversized layout and no
        // empty, oversized or taken name is sent.
        if (!m_pWndComposition->CheckLayout() || !m_pBaseInfo->CheckNameLength()
            || m_pBaseInfo->CheckStoredNameExists())
            return;
    }
    // A commit that fails leaves the dialog open with the whole configuration in place, so Finish
    // can be pressed again.
    if (m_pWndComposition->Commit(m_pBaseInfo->StoredName(), m_pBaseInfo->IsSingleWall(), m_pCheckUseNow->isChecked()))
        accept();
}

// The one way out without saving, shared by Cancel, the close button and Escape. Any answer but Ok
// returns to the configuration.
void QtMatrxiCompositionConfigDlg::AskDiscard()
{
    if (VogGUI::VogMessageBox::ShowInformation(nullptr, tr("Prompt"),
            tr("Are you sure to discard the current configuration?"),
            VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel)
        == VogGUI::VogMessageBox::Ok)
        reject();
}

void QtMatrxiCompositionConfigDlg::OnCloseBtmClicked() { AskDiscard(); }

void QtMatrxiCompositionConfigDlg::keyPressEvent(QKeyEvent *event)
{
    // Escape throws the configuration away only as Cancel does: after asking.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        AskDiscard();
        // The event must not go on to the base class: QDialog answers Escape with reject, which
        // would close the dialog without the question.
        return;
    }
    VogGUI::VogDialog::keyPressEvent(event);
}

void QtMatrxiCompositionConfigDlg::OnSendTVWallInfo(int deviceId, int spare)
{
    m_nDeviceId = deviceId;
    m_nSpare = spare;
}

// The dialog is registered as an observer, but neither this nor NotifyEvent acts on a message;
// both return 0.
int QtMatrxiCompositionConfigDlg::ResponseEvent(const KeltoLogic::LogicMessage &message)
{
    Q_UNUSED(message);
    return 0;
}

int QtMatrxiCompositionConfigDlg::NotifyEvent(const KeltoLogic::LogicMessage &message)
{
    Q_UNUSED(message);
    return 0;
}

void QtMatrxiCompositionConfigDlg::paintEvent(QPaintEvent *event) { VogGUI::VogDialog::paintEvent(event); }

// Init calls this with a null event to place the new widgets, hence the test before the base class
// gets it. Resizing before Init finds no widgets and stops early. At 1000 by 740 the left column
// ends at 206 and the composition widget takes 216 to 989 across and 72 to 691 down.
void QtMatrxiCompositionConfigDlg::resizeEvent(QResizeEvent *event)
{
    if (event)
        VogGUI::VogDialog::resizeEvent(event);
    if (!m_pWndComposition)
        return;
    const int w = width();
    const int h = height();
    m_pBaseInfo->setGeometry(10, 66, 197, h - 100);
    m_pTreeFrame->setGeometry(10, 66, 197, h - 100);
    const int right = m_pBaseInfo->geometry().right();
    m_pWndComposition->setGeometry(right + 10, 72, w - right - 20, h - 120);
    const QRect layout = m_pWndComposition->geometry();
    const QRect cancel(layout.right() - 80, h - 32, 80, 25);
    m_btnCancel->setGeometry(cancel);
    // NextStep and Finish share this place, because each step shows one of them and hides the
    // other.
    m_btnNextStep->setGeometry(cancel.translated(-85, 0));
    m_btnFinish->setGeometry(cancel.translated(-85, 0));
    const QRect next = m_btnNextStep->geometry();
    m_pCheckUseNow->setGeometry(next.left() - 160, next.top(), 150, next.height());
    m_btnPreStep->setGeometry(layout.left(), h - 35, 80, 25);
    PlaceTabs();
}

void QtMatrxiCompositionConfigDlg::PlaceScreenIdButtons(int x, int y)
{
    // 100 pixels each, 12 apart, or as wide as their texts need.
    m_btnScreenIdShow->setGeometry(x, y, TextFit::ButtonWidth(m_btnScreenIdShow, 100), 25);
    // right() is the last pixel inside the button, so adding 13 leaves 12 free: a button at 366
    // and 100 wide ends at 465, and the next starts at 478.
    m_btnHideScreenId->setGeometry(
        m_btnScreenIdShow->geometry().right() + 13, y, TextFit::ButtonWidth(m_btnHideScreenId, 100), 25);
}

void QtMatrxiCompositionConfigDlg::PlaceTabs()
{
    // The text's width and 20 pixels, at most 100, unless the text needs more in the style's frame.
    const auto place = [](PixmapButtonEx *tab, int x) {
        const int textWidth = QFontMetrics(tab->font()).horizontalAdvance(tab->text());
        tab->setGeometry(x, 43, TextFit::ButtonWidth(tab, textWidth >= 100 ? 100 : textWidth + 20), 24);
    };
    // Each tab starts one pixel after its step number: the labels stand at 140 and 680 and are 24
    // wide, so they end before 164 and 704.
    place(m_btnStep1, 165);
    place(m_btnStep2, 705);
}
