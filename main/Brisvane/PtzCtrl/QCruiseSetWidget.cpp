/*
 * Edits one cruise: the user ticks presets on the left, and the tour grows on the right in the
 * order of ticking. The check boxes drive the state: m_selected holds the chosen presets by id,
 * m_order their sequence and m_rows the widgets shown. OnBtnOk checks the input and emits the
 * request with the editor itself, so that a receiver can read the points back and call ShowFailure
 * or WaitForReply before the emit returns. A later platform reply updates the cruise and closes
 * the dialog.
 */
#include "PtzCtrl/QCruiseSetWidget.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/SkinStyleSheet.h"
#include "PtzCtrl/CruisePointWidget.h"
#include "PtzCtrl/PtzNameRules.h"
#include "PtzCtrl/PtzReplyJson.h"
#include "PtzCtrl/QPtzControlEx2.h"
#include "VogGUI/VogDialog.h"
#include "VogGUI/VogMessageBox.h"
#include "vbl/DPrintLog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const int kNameWidth = 250;
const int kPresetIdRole = 256;
const int kDialogFlags = 1;

} // namespace

QCruiseSetWidget::QCruiseSetWidget(QWidget *parent, bool bAddCruise)
    : QWidget(parent)
    , m_bAddCruise(bAddCruise)
{
    // Set first, because the style sheet below is looked up by this name.
    setObjectName(QStringLiteral("QCruiseSetWidget"));
    setFixedSize(768, 500);
    // The fields must exist before the name rule and the connections below are attached to them.
    BuildForm();
    setStyleSheet(SkinStyleSheet::Read(objectName()));

    PtzNameRules::KeepToNamePattern(m_pNameEdit);
    connect(m_pBtnOk, &QPushButton::clicked, this, &QCruiseSetWidget::OnBtnOk);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &QCruiseSetWidget::OnBtnCancel);
    connect(m_pChkAll, &QCheckBox::stateChanged, this, &QCruiseSetWidget::OnSelectAllCheckBox);
    connect(m_pBtnDeleteAll, &QPushButton::clicked, this, &QCruiseSetWidget::OnDeleteAllSelectedPrepoint);
    connect(m_pNameEdit, &QLineEdit::textChanged, this, &QCruiseSetWidget::OnEditChanged);
    // Fires once per wait. Without it a platform that does not answer would leave the hidden
    // dialog waiting for good.
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setInterval(kReplyWaitMs);
    connect(&m_replyTimer, &QTimer::timeout, this, [this] {
        VBL_FAILURE("QCruiseSetWidget: no platform answer for cruise %s", m_info.number.toUtf8().constData());
        EndWait();
    });
}

// Builds the form in four bands: number and name, list headings, the two lists, and the buttons.
// The headings are placed by coordinates, the other bands by layouts.
void QCruiseSetWidget::BuildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("widget"));
    top->setFixedHeight(50);
    auto *topRow = new QHBoxLayout(top);
    topRow->setSpacing(6);
    auto *label = new QLabel(tr("Number"), top);
    label->setObjectName(QStringLiteral("label"));
    m_pNumEdit = new QLineEdit(top);
    m_pNumEdit->setObjectName(QStringLiteral("lineEditNum"));
    m_pNumEdit->setFixedSize(200, 27);
    m_pNumEdit->setReadOnly(true);
    auto *label2 = new QLabel(QStringLiteral("<html><head/><body><p>%1</p></body></html>").arg(tr("Name")), top);
    label2->setObjectName(QStringLiteral("label_2"));
    m_pNameEdit = new QLineEdit(top);
    m_pNameEdit->setObjectName(QStringLiteral("lineEditName"));
    m_pNameEdit->setFixedSize(200, 27);
    topRow->addWidget(label);
    topRow->addWidget(m_pNumEdit);
    topRow->addWidget(label2);
    topRow->addWidget(m_pNameEdit);
    topRow->addStretch(1);
    outer->addWidget(top);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("widget_2"));
    header->setFixedHeight(35);
    auto *all = new QLabel(tr("All Prepoint"), header);
    all->setObjectName(QStringLiteral("label_4"));
    all->setGeometry(9, 9, 72, 16);
    auto *added = new QLabel(tr("add prepoint"), header);
    added->setObjectName(QStringLiteral("label_3"));
    added->setGeometry(390, 10, 72, 16);
    m_pChkAll = new QCheckBox(tr("Select All"), header);
    m_pChkAll->setObjectName(QStringLiteral("chkAll"));
    m_pChkAll->setGeometry(320, 10, 83, 16);
    // The texts keep their places but take the room this system's font needs: the form's widths
    // cut "add prepoint" short and let "Select All" run into it.
    m_pChkAll->resize(qMax(83, m_pChkAll->sizeHint().width()), 16);
    added->resize(qMax(72, added->sizeHint().width()), 16);
    // QRect::right() is left + width - 1. A box 83 wide ends at 402, so the label starts at 410;
    // one 100 wide ends at 419 and moves it to 427.
    added->move(qMax(390, m_pChkAll->geometry().right() + 8), 10);
    m_pBtnDeleteAll = new QPushButton(header);
    m_pBtnDeleteAll->setObjectName(QStringLiteral("btnDeletAll"));
    m_pBtnDeleteAll->setGeometry(741, 9, 16, 16);
    m_pBtnDeleteAll->setToolTip(tr("Delete All"));
    outer->addWidget(header);

    auto *lists = new QHBoxLayout;
    lists->setSpacing(0);
    m_pListWidget = new QListWidget(this);
    m_pListWidget->setObjectName(QStringLiteral("listWidget"));
    m_pListWidget->setSpacing(5);
    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setObjectName(QStringLiteral("scrollArea"));
    // Lets the contents widget follow the width of the area and grow with its rows.
    m_pScrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("cruiseScrollAreaWidgetContents"));
    m_pPointList = new QVBoxLayout(contents);
    m_pPointList->setObjectName(QStringLiteral("prepointList"));
    // Keeps a few rows together at the top instead of spreading them over the height.
    m_pPointList->setAlignment(Qt::AlignTop);
    m_pScrollArea->setWidget(contents);
    lists->addWidget(m_pListWidget, 1);
    lists->addWidget(m_pScrollArea, 1);
    outer->addLayout(lists, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widget_4"));
    bottom->setFixedHeight(50);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 15, 0);
    bottomRow->addStretch(1);
    m_pBtnOk = new QPushButton(tr("Ok"), bottom);
    m_pBtnOk->setObjectName(QStringLiteral("btnOk"));
    m_pBtnOk->setFixedSize(80, 35);
    m_pBtnCancel = new QPushButton(tr("Cancel"), bottom);
    m_pBtnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_pBtnCancel->setFixedSize(80, 35);
    bottomRow->addWidget(m_pBtnOk);
    bottomRow->addWidget(m_pBtnCancel);
    outer->addWidget(bottom);
}

// Returns without waiting for the user. The dialog deletes itself on close and the editor sits
// inside it, so a caller must not keep the returned pointer beyond that.
QCruiseSetWidget *QCruiseSetWidget::OpenInDialog(QWidget *dialogParent, const QString &title, bool bAddCruise,
    const QList<Prepoint_Info_t> &presets, const Cruiset_Info_t &info, QPtzControlEx2 *panel)
{
    auto *dialog = new VogGUI::VogDialog(dialogParent, Qt::WindowFlags(kDialogFlags));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->SetTitle(title);
    auto *editor = new QCruiseSetWidget(dialog->GetCentralWidget(), bAddCruise);
    // The presets go in before the cruise: SetCruiseInfo ticks boxes that this call creates.
    editor->SetPrepointList(presets);
    editor->SetCruiseInfo(info);
    editor->SetPtzPanel(panel);
    connect(editor, &QCruiseSetWidget::sgnCloseDialog, dialog, &QWidget::close);
    // The title bar's close only hides a dialog: it goes as Cancel does.
    connect(dialog, &QDialog::finished, dialog, &QWidget::close);
    // The request signal is forwarded to the panel's own signal. Without a panel OnBtnOk just
    // closes the dialog.
    if (panel)
        connect(editor, &QCruiseSetWidget::sgnAddPrepointToCruise, panel, &QPtzControlEx2::sgnCruiseControl);
    dialog->AddCentralWidget(editor);
    dialog->raise();
    dialog->show();
    return editor;
}

QList<CruisePointWidget *> QCruiseSetWidget::PointRows() const
{
    QList<CruisePointWidget *> rows;
    // Layout order is the order on screen; the cast skips an item that holds no point row.
    for (int i = 0; i < m_pPointList->count(); ++i) {
        if (auto *row = qobject_cast<CruisePointWidget *>(m_pPointList->itemAt(i)->widget()))
            rows << row;
    }
    return rows;
}

void QCruiseSetWidget::SetPrepointList(const QList<Prepoint_Info_t> &presets)
{
    m_presets = presets;
    m_pListWidget->clear();
    // Clearing the list drops its boxes, so the pointers to them must go as well.
    m_boxes.clear();
    for (int i = 0; i < m_presets.size(); ++i) {
        const Prepoint_Info_t &preset = m_presets.at(i);
        auto *box = new QCheckBox;
        box->setProperty("type", QStringLiteral("prepoint"));
        // The index into m_presets, by which OnSelectPrepointStateChanged finds the preset again.
        box->setProperty("number", i);
        // BoxOfCode reads the property under this exact spelling; both places have to agree.
        box->setProperty("ponitCode", preset.pointCode);
        connect(box, &QCheckBox::stateChanged, this, &QCruiseSetWidget::OnSelectPrepointStateChanged);
        box->setText(
            preset.pointCode + QLatin1Char(' ') + CCommonBasis::ElideText(box->font(), preset.pointName, kNameWidth));
        box->setToolTip(preset.pointName);
        m_boxes.append(box);
        auto *item = new QListWidgetItem(m_pListWidget);
        item->setData(kPresetIdRole, preset.id);
        m_pListWidget->setItemWidget(item, box);
    }
}

// Finds a preset's box by its number as text; null when the list has no such preset.
QCheckBox *QCruiseSetWidget::BoxOfCode(const QString &pointCode) const
{
    for (QCheckBox *box : m_boxes) {
        if (box->property("ponitCode").toString() == pointCode)
            return box;
    }
    return nullptr;
}

void QCruiseSetWidget::SetCruiseInfo(const Cruiset_Info_t &info)
{
    m_info = info;
    // Taken over in both modes; rows are built below for an existing cruise.
    m_selected = info.presets;
    m_pNumEdit->setText(info.number);
    m_pNameEdit->setText(info.name);
    if (m_bAddCruise)
        return;
    // The rows in the order of their positions; of two presets at one position the larger id
    // stays. A position below 0 is no place in a tour.
    QMap<int, Prepoint_Info_t> byPosition;
    for (const Prepoint_Info_t &preset : qAsConst(m_selected)) {
        if (preset.position < 0)
            continue;
        const auto taken = byPosition.constFind(preset.position);
        // With ids 5 and 9 both at position 2, the row is made for 9.
        if (taken == byPosition.constEnd() || taken->id < preset.id)
            byPosition.insert(preset.position, preset);
    }
    // A cruise whose presets all stand at position 0 gets no rows; once one has position 1 or
    // more, those at 0 are shown too.
    if (byPosition.isEmpty() || byPosition.lastKey() < 1)
        return;
    for (const Prepoint_Info_t &preset : qAsConst(byPosition)) {
        if (preset.pointCode.isEmpty())
            continue;
        // A preset that is no longer in the list has no box and is left out of the rows.
        QCheckBox *box = BoxOfCode(preset.pointCode);
        if (!box)
            continue;
        {
            // Ticked silently: the slot would work with the list's copy of the preset, while the
            // row is to carry the cruise's own record.
            const QSignalBlocker quiet(box);
            box->setChecked(true);
        }
        AddPointRow(preset, box);
    }
}

// Adds the row to the layout, to m_rows and to the end of m_order. m_selected is the caller's
// part: SetCruiseInfo has filled it beforehand, the check box slot inserts afterwards.
CruisePointWidget *QCruiseSetWidget::AddPointRow(const Prepoint_Info_t &preset, QCheckBox *box)
{
    auto *row = new CruisePointWidget(m_pScrollArea->widget(), box);
    connect(row, &CruisePointWidget::sgnDeleteWidget, this, &QCruiseSetWidget::OnCruisePointWidgetDelete);
    row->SetPrepointInfo(preset);
    row->SetPointText(box->text());
    m_pPointList->addWidget(row);
    m_rows.insert(preset.id, row);
    m_order.append(preset);
    return row;
}

void QCruiseSetWidget::DropPointRow(CruisePointWidget *row)
{
    m_pPointList->removeWidget(row);
    // Leaving the layout does not hide a widget, and deletion waits for the event loop because the
    // row itself may be the sender of the running signal. Its m_rows entry is left to the caller.
    row->hide();
    row->deleteLater();
}

void QCruiseSetWidget::OnSelectPrepointStateChanged(int state)
{
    auto *box = qobject_cast<QCheckBox *>(sender());
    if (!box)
        return;
    const int index = box->property("number").toInt();
    if (index < 0 || index >= m_presets.size())
        return;
    const Prepoint_Info_t preset = m_presets.at(index);
    if (state == Qt::Checked) {
        // A preset already in the cruise gets no second row.
        if (m_selected.contains(preset.id))
            return;
        CruisePointWidget *row = AddPointRow(preset, box);
        m_selected.insert(preset.id, preset);
        QScrollBar *bar = m_pScrollArea->verticalScrollBar();
        // The layout has not yet extended the scroll range for the new row, so the maximum is
        // raised by hand before scrolling to the end.
        bar->setMaximum(bar->maximum() + row->height());
        bar->setValue(bar->maximum());
        // With three presets, ticking the third one ticks "Select All" as well. It is done
        // silently, as nothing is left to select.
        if (m_order.size() >= m_presets.size()) {
            const QSignalBlocker quiet(m_pChkAll);
            m_pChkAll->setChecked(true);
        }
    } else if (state == Qt::Unchecked) {
        {
            // The blocker is essential: a signal from "Select All" going off would untick all the
            // other boxes too.
            const QSignalBlocker quiet(m_pChkAll);
            m_pChkAll->setChecked(false);
        }
        if (CruisePointWidget *row = m_rows.take(preset.id))
            DropPointRow(row);
        box->setChecked(false);
        for (auto it = m_selected.begin(); it != m_selected.end(); ++it) {
            if (it->id == preset.id) {
                m_selected.erase(it);
                break;
            }
        }
        // The order is searched by preset number. Later points move up: taking 7 out of 3, 7, 9
        // makes 9 the second point.
        for (int i = 0; i < m_order.size(); ++i) {
            if (m_order.at(i).pointCode == preset.pointCode) {
                m_order.removeAt(i);
                break;
            }
        }
    }
}

void QCruiseSetWidget::OnCruisePointWidgetDelete(int id)
{
    // An id without an entry is ignored, as when the check box slot has already taken the row out.
    CruisePointWidget *row = m_rows.value(id);
    if (!row)
        return;
    DropPointRow(row);
    m_selected.remove(id);
}

void QCruiseSetWidget::OnSelectAllCheckBox(int state)
{
    // Goes through each box's own signal, so rows and order follow. A box already ticked emits
    // nothing and keeps its place: with 3 ticked first, selecting all of 1, 2, 3 gives the tour 3,
    // 1, 2.
    for (QCheckBox *box : qAsConst(m_boxes))
        box->setChecked(state == Qt::Checked);
}

void QCruiseSetWidget::OnDeleteAllSelectedPrepoint(bool checked)
{
    Q_UNUSED(checked);
    // Works on a copy, since the clicks below can change m_rows while the loop runs.
    const QMap<int, CruisePointWidget *> rows = m_rows;
    for (CruisePointWidget *row : rows) {
        // Presses the row's own delete button, so removing all takes the same path as removing
        // one.
        if (auto *button = row->findChild<QPushButton *>(QStringLiteral("btnDeletePoint")))
            button->click();
    }
    const QSignalBlocker quiet(m_pChkAll);
    m_pChkAll->setChecked(false);
}

void QCruiseSetWidget::OnEditChanged(const QString &text)
{
    // setText emits textChanged again; the second pass sees 20 characters and stops. A pasted name
    // of 23 loses its last three.
    if (text.size() > PtzNameRules::kMaxNameLength)
        m_pNameEdit->setText(text.left(PtzNameRules::kMaxNameLength));
}

void QCruiseSetWidget::Notice(const QString &text)
{
    VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"), text, VogGUI::VogMessageBox::Ok);
}

// The checks run in order and the first that fails shows its notice and leaves the editor open.
// After them the request goes out, and what the receivers did during the emit decides whether the
// dialog stays, hides or closes.
void QCruiseSetWidget::OnBtnOk(bool checked)
{
    Q_UNUSED(checked);
    if (m_info.running) {
        Notice(tr(" Is currently cruising,please stop cruising fisrt! "));
        return;
    }
    m_strName = m_pNameEdit->text();
    m_strNumber = m_pNumEdit->text();
    if (m_strName.isEmpty() || m_strNumber.isEmpty()) {
        Notice(tr(" please input Err_PtzCtrl_Err_UncompleteNumAndName! "));
        return;
    }
    // A tour needs two different presets; they are counted by id in m_selected.
    if (m_selected.size() < 2) {
        Notice(tr("the preset point must be equal or greater than 2 ! "));
        return;
    }
    // The validator judges what is typed, not what setText puts in, so a name loaded with the
    // cruise can still hold such a character.
    if (PtzNameRules::HasForbiddenCharacter(m_strName)) {
        Notice(tr(" the cruise no support of %&\\<>'^") + QStringLiteral("\" "));
        return;
    }
    if (m_strName.size() > PtzNameRules::kMaxNameLength) {
        Notice(tr(" CruiseName should be with in 20! "));
        return;
    }
    if (!m_pPanel) {
        emit sgnCloseDialog();
        return;
    }
    if (m_pPanel->IsCruiseNameUsed(m_strName, m_info.number)) {
        Notice(tr(" CruiseName can't be repeat! "));
        return;
    }
    // Cleared before the emit, because ShowFailure may set it while the receivers run.
    m_bKeepOpen = false;
    // A receiver can close the dialog and the editor with it; members may be touched after an emit
    // only while this pointer is set.
    QPointer<QCruiseSetWidget> self(this);
    emit sgnAddPrepointToCruise(this, m_info, m_bAddCruise ? kAddCruise : kEditCruise);
    if (!self)
        return;
    emit sgnSetCruiseInfo(m_info);
    if (!self || m_bKeepOpen)
        return;
    if (m_bWaitingReply) {
        // The platform's answer still has to find this editor: out of sight until it comes.
        window()->hide();
        return;
    }
    emit sgnCloseDialog();
}

void QCruiseSetWidget::OnBtnCancel(bool checked)
{
    Q_UNUSED(checked);
    emit sgnCloseDialog();
}

// More than a getter: with at least one point it also copies the selection into m_info.presets, so
// the cruise record is current once the count is read.
int QCruiseSetWidget::GetSelectedPointCount()
{
    if (!m_order.isEmpty())
        m_info.presets = m_selected;
    return m_order.size();
}

// Gives the preset number at a 0-based place in the tour, or -1 when the index is out of range or
// the code is no decimal number.
int QCruiseSetWidget::GetSelectedPointNumber(int index) const
{
    if (index < 0 || index >= m_order.size())
        return -1;
    bool ok = false;
    const int number = m_order.at(index).pointCode.toInt(&ok, 10);
    return ok ? number : -1;
}

// Adds the point at one 0-based index to 'out' without clearing it, so a caller can collect the
// tour by going through the indices. Index 0 becomes position 1.
void QCruiseSetWidget::FillPointOrder(int index, QMap<int, Prepoint_Info_t> &out) const
{
    if (index < 0 || index >= m_order.size())
        return;
    const Prepoint_Info_t &ordered = m_order.at(index);
    for (auto it = m_selected.cbegin(); it != m_selected.cend(); ++it) {
        // Matched by preset number; the id then comes from the entry in m_order, the key from
        // m_selected.
        if (it->pointCode != ordered.pointCode)
            continue;
        Prepoint_Info_t placed = it.value();
        placed.position = index + 1;
        placed.id = ordered.id;
        out.insert(it.key(), placed);
    }
}

QString QCruiseSetWidget::GetCruiseName() const { return m_pNameEdit->text(); }

QString QCruiseSetWidget::GetCruiseNumber() const { return m_pNumEdit->text(); }

// Writes the selection and the typed name into m_info, also when it returns false. False means the
// cruise has no positive record id; the user has then been told and the dialog asked to close, so
// the caller should stop.
bool QCruiseSetWidget::CommitCruiseName()
{
    m_info.presets = m_selected;
    m_info.name = m_pNameEdit->text();
    if (m_info.id > 0)
        return true;
    VogGUI::VogMessageBox::ShowInformation(
        this, tr("Notice"), tr(" Cruise information exception!"), VogGUI::VogMessageBox::Ok);
    emit sgnCloseDialog();
    return false;
}

// With close false the notice leaves the editor usable: m_bKeepOpen makes OnBtnOk return before it
// hides or closes the dialog.
void QCruiseSetWidget::ShowFailure(bool close, const QString &text)
{
    VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"), text, VogGUI::VogMessageBox::Ok);
    if (close)
        emit sgnCloseDialog();
    else
        m_bKeepOpen = true;
}

// Called while OnBtnOk is emitting, it makes that method hide the dialog instead of closing it. A
// repeated call starts the waiting time afresh.
void QCruiseSetWidget::WaitForReply()
{
    m_bWaitingReply = true;
    m_replyTimer.start();
}

void QCruiseSetWidget::EndWait()
{
    // Reply and timeout both end here; the first clears the flag, so the other does not close a
    // second time.
    if (!m_bWaitingReply)
        return;
    m_bWaitingReply = false;
    m_replyTimer.stop();
    emit sgnCloseDialog();
}

// The wait ends whatever the reply held, even unreadable text, so the hidden dialog does not
// linger. The pointer guards against a slot in HandleReply having deleted the editor.
void QCruiseSetWidget::OnGetHttpCruiseInfoResult(QString reply)
{
    QPointer<QCruiseSetWidget> self(this);
    HandleReply(reply);
    if (self)
        EndWait();
}

void QCruiseSetWidget::HandleReply(const QString &reply)
{
    QJsonObject object;
    if (!PtzReplyJson::Parse(reply, &object))
        return;
    const QJsonValue dataValue = object.value(QStringLiteral("data"));
    if (!dataValue.isObject())
        return;
    const QJsonObject data = dataValue.toObject();
    // A failure is looked for first; such a reply changes nothing in m_info.
    if (data.contains(QStringLiteral("failType"))) {
        // The platform sends the kind of failure as text; anything else is no known kind.
        const int failType = data.value(QStringLiteral("failType")).toString().toInt(nullptr, 10);
        // The text "9" gives 9. A JSON number 9 reads as empty text and so as 0, which ends in the
        // last branch.
        if (failType == 9)
            CCommonBasis::Toast(tr("Service add cruise exception!"));
        else if (failType == 11)
            CCommonBasis::Toast(tr("Service update cruise exception!"));
        else
            CCommonBasis::Toast(tr("unknow error"));
        return;
    }
    if (!data.contains(QStringLiteral("id")) || !data.contains(QStringLiteral("number"))
        || !data.contains(QStringLiteral("name")))
        return;
    const int id = data.value(QStringLiteral("id")).toInt();
    const QString number = data.value(QStringLiteral("number")).toString();
    const QString name = data.value(QStringLiteral("name")).toString();
    // The reply must name this cruise. It is compared with m_info, not with the text fields, so
    // m_info has to carry the submitted name by now.
    if (name != m_info.name || number != m_info.number)
        return;
    // Stored before the signals, so that their receivers get the cruise with the platform's id.
    m_info.id = id;
    VBL_PROGRESS("now sgnCruiseEdit in QCruiseSetWidget::OnGetHttpCruiseInfoResult");
    const int type = m_bAddCruise ? kAddCruise : kEditCruise;
    // Checked after each emit, since a receiver may close the editor and m_info would be gone with
    // it.
    QPointer<QCruiseSetWidget> self(this);
    emit sgnCruiseEdit(m_info, type);
    if (self)
        emit sgnSetCruiseInfo(m_info);
    if (self)
        emit sgnCruiseSqlIDchanged(m_info);
}

void QCruiseSetWidget::SetPtzPanel(QPtzControlEx2 *panel) { m_pPanel = panel; }
