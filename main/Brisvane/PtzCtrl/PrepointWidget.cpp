/*
 * Shows one preset as a row and turns mouse presses on it into preset requests. The event filter
 * maps a press to a type number, OnBtnClick refuses it during a cruise or else asks the user, and
 * OnPrepointCtrl takes over what the edit dialog returns. m_info is the preset shown; m_saved is
 * the copy taken before a rename, which RestorePrepoint brings back.
 */
#include "PtzCtrl/PrepointWidget.h"

#include "CommonModule/SkinStyleSheet.h"
#include "PtzCtrl/IPrepointPanel.h"
#include "PtzCtrl/QPreSetPosDlg.h"
#include "VogGUI/VogMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOption>
#include <QToolButton>

namespace {

const int kNameWidth = 80;

QToolButton *MakeButton(QWidget *parent, const char *name, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMaximumSize(16, 16);
    button->setToolTip(tip);
    return button;
}

} // namespace

PrepointWidget::PrepointWidget(QWidget *parent, const QList<Prepoint_Info_t> &presets)
    : QWidget(parent)
    , m_presets(presets)
{
    setObjectName(QStringLiteral("PrepointWidget"));
    setProperty("objName", QStringLiteral("PrepointWidget"));
    resize(232, 38);
    setMaximumHeight(38);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pStacked = new QStackedWidget(this);
    m_pStacked->setObjectName(QStringLiteral("stackedWidget"));
    outer->addWidget(m_pStacked);
    m_pPage = new QWidget;
    m_pPage->setObjectName(QStringLiteral("page"));
    m_pStacked->addWidget(m_pPage);

    auto *row = new QHBoxLayout(m_pPage);
    m_pName = new QLabel(m_pPage);
    m_pName->setObjectName(QStringLiteral("editPrepointName"));
    m_pModify = MakeButton(m_pPage, "bntModify", tr("Modify"));
    m_pDelete = MakeButton(m_pPage, "btnDelete", tr("Delete"));
    m_pLocate = MakeButton(m_pPage, "btnLocate", tr("Locate"));
    row->addWidget(m_pName, 1);
    row->addWidget(m_pModify);
    row->addWidget(m_pDelete);
    row->addWidget(m_pLocate);

    // The sheet is read by object name, so the name set above has to come first.
    setStyleSheet(SkinStyleSheet::Read(objectName()));
    for (QWidget *watched : { static_cast<QWidget *>(m_pName), static_cast<QWidget *>(m_pModify),
             static_cast<QWidget *>(m_pDelete), static_cast<QWidget *>(m_pLocate) })
        watched->installEventFilter(this);
    connect(this, &PrepointWidget::sgnPrepointEditPrivate, this, &PrepointWidget::OnBtnClick);
}

void PrepointWidget::SetPrepointInfo(const Prepoint_Info_t &info, bool isNew)
{
    m_info = info;
    m_bNew = isNew;
    ShowLabel(m_info);
}

void PrepointWidget::ShowLabel(const Prepoint_Info_t &info)
{
    // The text is measured with the application font and cut to 80 pixels with an ellipsis; the
    // tooltip keeps the whole name.
    const QFontMetrics metrics(QApplication::font());
    m_pName->setText(
        metrics.elidedText(info.pointCode + QLatin1Char(' ') + info.pointName, Qt::ElideRight, kNameWidth));
    m_pName->setToolTip(info.pointName);
}

void PrepointWidget::SetEditable(bool editable)
{
    m_bEditable = editable;
    if (!editable) {
        m_pModify->hide();
        m_pDelete->hide();
    }
}

void PrepointWidget::RestorePrepoint()
{
    // Relies on an earlier rename, as m_saved is filled in OnPrepointCtrl for editState 2.
    m_info = m_saved;
    ShowLabel(m_info);
}

bool PrepointWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The row acts on the press, whichever mouse button it was. Returning true swallows the event,
    // so the tool buttons do not see it and their clicked signal plays no part. A single press on
    // the name is swallowed without a request.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_pModify)
            emit sgnPrepointEditPrivate(2);
        else if (watched == m_pDelete)
            emit sgnPrepointEditPrivate(5);
        else if (watched == m_pLocate)
            emit sgnPrepointEditPrivate(6);
        else if (watched != m_pName)
            return QWidget::eventFilter(watched, event);
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_pName) {
        emit sgnPrepointEditPrivate(2);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PrepointWidget::OnBtnClick(int type)
{
    // The test comes before the switch, so it covers rename, delete and locate alike.
    if (m_pPanel && m_pPanel->IsCruising()) {
        VogGUI::VogMessageBox::ShowInformation(
            this, tr("Notice"), tr("Is currently cruising,please stop cruising first!"));
        return;
    }
    switch (type) {
    case 2: {
        // show() returns at once; the outcome arrives later through sgnPrepointCtrl. The dialog
        // gets the preset list as it was when the row was built.
        auto *dialog = new QPreSetPosDlg(this, m_presets);
        dialog->SetPrepointInfo(m_info, true);
        connect(dialog, &QPreSetPosDlg::sgnPrepointCtrl, this, &PrepointWidget::OnPrepointCtrl);
        dialog->show();
        break;
    }
    case 6:
        // The signal carries m_info by non-const reference, so a connected slot can change the
        // row's own record.
        emit sgnPrepointEdit(m_info, 6);
        break;
    case 5:
        if (VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"), tr(" Are you sure to delete prepoint?"),
                VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel)
            == VogGUI::VogMessageBox::Ok)
            emit sgnPrepointEdit(m_info, 5);
        break;
    default:
        break;
    }
}

void PrepointWidget::OnPrepointCtrl(Prepoint_Info_t &info)
{
    // A new row is named after its number: code 12 gives "PrePointWidget12".
    if (m_bNew)
        setObjectName(QStringLiteral("PrePointWidget") + info.pointCode);
    ShowLabel(info);
    // The copy must precede the two assignments below. Renaming "Gate" to "Door" leaves "Gate" in
    // m_saved and "Door" in m_info, so a failed rename can be undone.
    if (info.editState == 2)
        m_saved = m_info;
    // Number and name are taken over; the other fields of m_info, such as the record id, stay.
    m_info.pointCode = info.pointCode;
    m_info.pointName = info.pointName;
    switch (info.editState) {
    case 3:
        emit sgnPrepointEdit(info, 3);
        // From here on the row counts as a stored preset, so a later type 7 no longer removes it.
        m_bNew = false;
        break;
    case 4:
        emit sgnPrepointEdit(info, 4);
        // The preset of that number has its own row already.
        deleteLater();
        break;
    case 2:
        emit sgnPrepointEdit(info, 2);
        break;
    case 7:
        m_pStacked->setCurrentWidget(m_pPage);
        // A row that was not added yet goes away, and the panel shows its empty hint again.
        // Deletion is deferred because this slot is still running on the row.
        if (m_bNew) {
            if (m_pPanel)
                m_pPanel->ShowEmptyHint(true);
            deleteLater();
        }
        break;
    default:
        break;
    }
}

void PrepointWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // A plain QWidget subclass does not paint its style sheet background by itself; drawing
    // PE_Widget does it.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
