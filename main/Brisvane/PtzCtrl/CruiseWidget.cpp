/*
 * Shows one cruise as a row and turns the user's presses into sgnCruiseEdit requests carrying the
 * row's own record. Start and stop come from the button's clicked signal, while modify and delete
 * are caught as mouse presses in the event filter. The running flag in m_info ties them together:
 * the start button sets it and the filter reads it. The panel has to be set before modify can open
 * the editor.
 */
#include "PtzCtrl/CruiseWidget.h"

#include "CommonModule/SkinStyleSheet.h"
#include "PtzCtrl/QCruiseSetWidget.h"
#include "PtzCtrl/QPtzControlEx2.h"
#include "VogGUI/VogMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace {

const int kNameWidth = 80;
const int kButtonOk = 1024;
const int kButtonCancel = 8192;

} // namespace

CruiseWidget::CruiseWidget(QWidget *parent, const QList<Prepoint_Info_t> &presets)
    : QWidget(parent)
    , m_presets(presets)
{
    setObjectName(QStringLiteral("CruiseWidget"));
    resize(377, 30);
    setFixedHeight(30);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(6);
    row->setContentsMargins(10, 0, 10, 0);
    m_pName = new QLabel(this);
    m_pName->setObjectName(QStringLiteral("labCruiseName"));
    m_pEdit = new QPushButton(this);
    m_pEdit->setObjectName(QStringLiteral("btnCruiseEdit"));
    m_pEdit->setFixedSize(16, 16);
    m_pEdit->setToolTip(tr("Modify"));
    m_pDelete = new QPushButton(this);
    m_pDelete->setObjectName(QStringLiteral("btnCruiseDelte"));
    m_pDelete->setFixedSize(16, 16);
    m_pDelete->setToolTip(tr("Delete"));
    m_pStart = new QPushButton(this);
    m_pStart->setObjectName(QStringLiteral("checkStart"));
    m_pStart->setFixedSize(16, 16);
    m_pStart->setCheckable(true);
    m_pStart->setChecked(false);
    m_pStart->setToolTip(tr("Start"));
    row->addWidget(m_pName, 1);
    row->addWidget(m_pEdit);
    row->addWidget(m_pDelete);
    row->addWidget(m_pStart);

    setStyleSheet(SkinStyleSheet::Read(objectName()));
    m_pEdit->installEventFilter(this);
    m_pDelete->installEventFilter(this);
    m_pStart->installEventFilter(this);
    connect(m_pStart, &QPushButton::clicked, this, &CruiseWidget::OnPlayCruise);
}

// Reads the stored record, so call it after SetCruiseInfo(), which leaves the label alone.
void CruiseWidget::UpdateCruiseName()
{
    const QFontMetrics metrics(QApplication::font());
    m_pName->setText(metrics.elidedText(m_info.name, Qt::ElideRight, kNameWidth));
    m_pName->setToolTip(m_info.name);
}

void CruiseWidget::SetEditable(bool editable)
{
    m_bEditable = editable;
    if (!editable) {
        m_pEdit->hide();
        m_pDelete->hide();
    }
}

// setChecked() does not emit clicked, so changing the button sends no request by itself. Only the
// call to OnPlayCruise() at the end does, and silent skips it.
void CruiseWidget::SetCruiseState(bool running, bool silent)
{
    m_info.running = running;
    m_pStart->setChecked(running);
    m_pStart->setToolTip(running ? tr("Stop") : tr("Start"));
    if (!silent)
        OnPlayCruise(running);
}

// The flag changes before the request has been answered. Putting it back after a refusal takes
// SetCruiseState(false, true); with silent false a second request would go out.
void CruiseWidget::OnPlayCruise(bool checked)
{
    m_info.running = checked;
    m_pStart->setToolTip(checked ? tr("Stop") : tr("Start"));
    emit sgnCruiseEdit(m_info, 13);
}

// The record and label are updated before the signal, so a receiver that calls GetCruiseInfo()
// gets the new values.
void CruiseWidget::OnCruiseEdit(Cruiset_Info_t &info, int type)
{
    m_info = info;
    UpdateCruiseName();
    emit sgnCruiseEdit(info, type);
}

bool CruiseWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the press, so the button does not react. That happens without a
    // panel, with any login result other than 1, and while the cruise runs.
    if (watched == m_pEdit && event->type() == QEvent::MouseButtonPress) {
        // The device is asked first: its messages come before the row's own.
        if (!m_pPanel || m_pPanel->CheckPtzLogin(false, false) != 1)
            return true;
        if (m_info.running) {
            VogGUI::VogMessageBox::ShowInformation(
                this, tr("Notice"), tr("Is currently cruising, please stop cruising first!"), kButtonOk);
            return true;
        }
        OpenEditor();
    }
    if (watched == m_pDelete && event->type() == QEvent::MouseButtonPress) {
        if (m_info.running) {
            VogGUI::VogMessageBox::ShowInformation(
                this, tr("Notice"), tr("Is currently cruising, please stop cruising first!"), kButtonOk);
            return true;
        }
        // The buttons are 1024 | 8192 = 9216, and only the answer 1024 sends the request. The row
        // stays in place either way.
        if (VogGUI::VogMessageBox::ShowInformation(
                this, tr("Notice"), tr(" Are you sure to delete cruise? "), kButtonOk | kButtonCancel)
            == kButtonOk)
            emit sgnCruiseEdit(m_info, 38);
    }
    return QWidget::eventFilter(watched, event);
}

// Both editor signals replace m_info, but only sgnCruiseEdit also refreshes the name and is passed
// on.
void CruiseWidget::OpenEditor()
{
    QCruiseSetWidget *editor
        = QCruiseSetWidget::OpenInDialog(this, tr("Eidt Cruise"), false, m_presets, m_info, m_pPanel);
    connect(editor, &QCruiseSetWidget::sgnCruiseEdit, this, &CruiseWidget::OnCruiseEdit);
    connect(editor, &QCruiseSetWidget::sgnSetCruiseInfo, this, &CruiseWidget::OnSetCrueisetInfo);
}

void CruiseWidget::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Without drawing this primitive, a background from the style sheet would not appear on a
    // QWidget subclass.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

// The panel is held by QPointer, so one that has been destroyed reads as null in the event filter.
void CruiseWidget::SetPtzPanel(QPtzControlEx2 *panel) { m_pPanel = panel; }
