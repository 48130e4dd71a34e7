/*
 * Lets the user enter a preset's number and name and reports the outcome through sgnPrepointCtrl
 * as the record's editState. The caller constructs it with the listed presets, calls
 * SetPrepointInfo to fill the fields and choose between rename and new preset, and then shows it.
 * OK validates the input and leaves through Finish, while a close before that reports 7 from
 * closeEvent. Both ways out set m_bReported, so a later close does not report again.
 */
#include "PtzCtrl/QPreSetPosDlg.h"

#include "PtzCtrl/PtzNameRules.h"
#include "VogGUI/VogLineEdit.h"
#include "VogGUI/VogMessageBox.h"
#include "VogGUI/VogPushButton.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>

QPreSetPosDlg::QPreSetPosDlg(QWidget *parent, const QList<Prepoint_Info_t> &presets)
    : VogGUI::VogDialog(parent, Qt::Window)
    , m_presets(presets)
{
    setObjectName(QStringLiteral("QPreSetPosDlg"));
    setWindowFlags(windowFlags() | Qt::Dialog);
    // The dialog deletes itself on close, so a caller must not keep its pointer. Finish only hides
    // it and therefore has to call deleteLater itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    resize(241, 160);
    SetTitle(tr("PrePoint Set"));

    QWidget *central = new QWidget;
    central->setFixedSize(241, 130);
    AddCentralWidget(central);

    QWidget *box = new QWidget(central);
    box->setGeometry(13, 18, 217, 52);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(tr("num"), box);
    label->setObjectName(QStringLiteral("label"));
    label->setMinimumWidth(35);
    m_pOrderEdit = new VogGUI::VogLineEdit(box);
    m_pOrderEdit->setObjectName(QStringLiteral("orderEdit"));
    m_pOrderEdit->setFixedWidth(172);
    m_pOrderEdit->setValidator(new QRegularExpressionValidator(PtzNameRules::NumberPattern(), m_pOrderEdit));
    auto *label2 = new QLabel(tr("name"), box);
    label2->setObjectName(QStringLiteral("label_2"));
    label2->setMinimumWidth(35);
    m_pNameEdit = new VogGUI::VogLineEdit(box);
    m_pNameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_pNameEdit->setFixedWidth(172);
    PtzNameRules::KeepToNamePattern(m_pNameEdit);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_pOrderEdit, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(m_pNameEdit, 1, 1);

    m_pOkButton = new VogGUI::VogPushButton(central);
    m_pOkButton->setObjectName(QStringLiteral("okButton"));
    m_pOkButton->setGeometry(63, 87, 75, 23);
    m_pOkButton->setText(tr("ok"));
    m_pCancelButton = new VogGUI::VogPushButton(central);
    m_pCancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_pCancelButton->setGeometry(146, 87, 75, 23);
    m_pCancelButton->setText(tr("cancel"));

    connect(m_pOkButton, &QPushButton::clicked, this, &QPreSetPosDlg::OnBnClickedOk);
    // The mouse press closes it (event filter); the keyboard's click does the same.
    connect(m_pCancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pNameEdit, &QLineEdit::textChanged, this, &QPreSetPosDlg::OnEditChanged);
    installEventFilter(this);
    m_pCancelButton->installEventFilter(this);
}

void QPreSetPosDlg::SetPrepointInfo(const Prepoint_Info_t &info, bool modify)
{
    m_info = info;
    bool numeric = false;
    // A code that is not a number becomes 0, which still counts as an existing preset in the ">=
    // 0" tests here and in OK. Only a negative code such as "-1" turns a rename into the
    // new-number path.
    m_nStartNumber = info.pointCode.toInt(&numeric, 10);
    if (!numeric)
        m_nStartNumber = 0;
    m_bModify = modify;
    m_pOrderEdit->setReadOnly(modify);
    m_pOrderEdit->setEnabled(!modify);
    m_pOrderEdit->setText(info.pointCode);
    m_pNameEdit->setText(info.pointName);
    if (modify && m_nStartNumber >= 0)
        m_pNameEdit->setFocus();
    else
        m_pOrderEdit->setFocus();
}

void QPreSetPosDlg::Notice(const QString &text) { VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"), text); }

void QPreSetPosDlg::OnBnClickedOk()
{
    m_strName = m_pNameEdit->text();
    m_strNumber = m_pOrderEdit->text();
    // Text that is no number or overflows gives 0, which the range check below rejects.
    const int number = m_strNumber.toInt(nullptr, 10);
    if (m_strNumber.isEmpty()) {
        Notice(tr("please input complate num!"));
        return;
    }
    if (m_strName.isEmpty()) {
        Notice(tr("please input complate name!"));
        return;
    }
    if (number < 1 || number > 255) {
        Notice(tr("the range of prepoint is 1-255!"));
        return;
    }
    if (PtzNameRules::HasForbiddenCharacter(m_strName)) {
        Notice(tr("prepoint name no support of %&\\<>'^") + QLatin1Char('"'));
        return;
    }
    if (m_strName.size() > PtzNameRules::kMaxNameLength) {
        Notice(tr("PrepointName should be with in 20!"));
        return;
    }
    // A rename ends here, before the duplicate check, because its own number is in the list. The
    // old name must be saved before Finish overwrites pointName.
    if (m_bModify && m_nStartNumber >= 0) {
        m_info.previousName = m_info.pointName;
        m_bModify = false;
        m_nStartNumber = -1;
        Finish(2, m_strName, m_info.pointCode);
        return;
    }
    // Numbers are kept as plain decimal text: "007" and "7" are one preset.
    const QString code = QString::number(number);
    for (const Prepoint_Info_t &listed : m_presets) {
        if (listed.pointCode.toInt(nullptr, 10) != number)
            continue;
        const int answer = VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"), tr("Number exists,cover or not!"),
            VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel);
        // Cancel leaves the dialog open so that another number can be tried; a later successful OK
        // replaces the 7.
        if (answer != VogGUI::VogMessageBox::Ok) {
            m_info.editState = 7;
            return;
        }
        // The record takes the name of the preset being overwritten, not the one the dialog was
        // opened with.
        m_info.previousName = listed.pointName;
        Finish(4, m_strName, code);
        return;
    }
    m_info.previousName.clear();
    Finish(3, m_strName, code);
}

// Sets m_bReported before the signal, so a close caused by a receiver cannot report a second time.
// Deletion is deferred because the click or key handler that led here is still running on this
// object.
void QPreSetPosDlg::Finish(int editState, const QString &name, const QString &number)
{
    m_info.editState = editState;
    m_info.pointName = name;
    m_info.pointCode = number;
    m_bReported = true;
    hide();
    emit sgnPrepointCtrl(m_info);
    deleteLater();
}

void QPreSetPosDlg::OnEditChanged(const QString &text)
{
    // setText fires textChanged again; the shortened text then passes the test, so the recursion
    // ends after one extra call.
    if (text.size() > PtzNameRules::kMaxNameLength)
        m_pNameEdit->setText(text.left(PtzNameRules::kMaxNameLength));
}

bool QPreSetPosDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::KeyPress) {
        // Escape never closes it; the main Return key confirms, the keypad's Enter does not.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return)
            OnBnClickedOk();
        // Swallows every key press that reaches the dialog itself, which keeps QDialog from
        // turning Escape into a reject.
        return true;
    }
    if (watched == m_pCancelButton && event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return VogGUI::VogDialog::eventFilter(watched, event);
}

// Covers cancel, the title bar's close and any other close before a successful OK. The receiver
// gets the record with the name and number it was given, since only Finish replaces them.
void QPreSetPosDlg::closeEvent(QCloseEvent *event)
{
    if (!m_bReported) {
        m_bReported = true;
        m_info.editState = 7;
        emit sgnPrepointCtrl(m_info);
    }
    VogGUI::VogDialog::closeEvent(event);
}

void QPreSetPosDlg::OnCloseBtmClicked() { close(); }
