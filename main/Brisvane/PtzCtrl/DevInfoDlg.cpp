/*
 * Builds a small login form for one device and emits the typed account and password through
 * sgnSetDeviceInfo. One event filter handles the buttons and keys in place of clicked signals, and
 * both the Ok button and Return lead to Submit(). Submit() keeps the dialog open when a field is
 * empty; otherwise it emits and then accepts. The account and password given from outside are
 * stored but not written into the edit fields.
 */
#include "PtzCtrl/DevInfoDlg.h"

#include "CommonModule/SkinStyleSheet.h"
#include "VogGUI/VogMessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

DevInfoDlg::DevInfoDlg(QWidget *parent, const QString &deviceId, const QString &account, const QString &password)
    : VogGUI::VogDialog(parent, Qt::WindowFlags(1))
    , m_strDeviceId(deviceId)
    , m_strAccount(account)
    , m_strPassword(password)
{
    // Has to come first, because the label text and the event filters below use the widgets it
    // creates.
    BuildForm(GetCentralWidget());
    resize(360, 206);
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    SetTitle(tr("Device Infomation"));
    m_pLabDeviceId->setText(m_strDeviceId);
    for (QObject *watched : std::initializer_list<QObject *> { m_pBtnOk, m_pBtnCancel, m_pUserEdit, m_pPasswordEdit })
        watched->installEventFilter(this);
    // The name is set before the style sheet is read, since it is the key for the lookup.
    setObjectName("DevInfoDlg");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    // An empty result is skipped, so a style sheet already set on the dialog stays in force.
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

// Captions stand in column 1 and fields in column 2, with expanding spacers in columns 0 and 3;
// the tip and the button row span all four. The expanding spacers in rows 0 and 8 share the spare
// height and hold the form in the middle.
void DevInfoDlg::BuildForm(QWidget *central)
{
    central->setWindowTitle("DevInfoDlg");
    central->setBaseSize(349, 237);
    auto *grid = new QGridLayout(central);
    grid->setObjectName("gridLayout");
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    auto rightLabel = [central](const char *name, const QString &text) {
        auto *label = new QLabel(text, central);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };

    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 2);
    // One text for an account not given yet and one the device refused: both times the device
    // asks for its login account again.
    m_pTip = new QLabel(tr("Device login account error,please re-enter!"), central);
    m_pTip->setObjectName("tipLab");
    m_pTip->setAlignment(Qt::AlignCenter);
    m_pTip->setStyleSheet(QString());
    grid->addWidget(m_pTip, 1, 0, 1, 4);
    grid->addWidget(rightLabel("lab", tr("DeviceID:")), 2, 1);
    m_pLabDeviceId = new QLabel(central);
    m_pLabDeviceId->setObjectName("labDeviceID");
    grid->addWidget(m_pLabDeviceId, 2, 2);
    grid->addItem(new QSpacerItem(40, 5, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 4, 0);
    grid->addWidget(rightLabel("labUserName", tr("Account:")), 4, 1);
    m_pUserEdit = new QLineEdit(central);
    m_pUserEdit->setObjectName("userEdit");
    grid->addWidget(m_pUserEdit, 4, 2);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 4, 3);
    grid->addWidget(rightLabel("labPassword", tr("Password:")), 5, 1);
    m_pPasswordEdit = new QLineEdit(central);
    m_pPasswordEdit->setObjectName("passwordEdit");
    m_pPasswordEdit->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_pPasswordEdit, 5, 2);
    grid->addItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 6, 2);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    buttons->setSpacing(6);
    // The left and bottom margins stay as the layout had them. The right one adds 20 to the grid's
    // 11, so the button row ends 31 pixels from the form's edge, and the spacer in front pushes
    // the buttons there.
    const QMargins margins = buttons->contentsMargins();
    buttons->setContentsMargins(margins.left(), 0, 20, margins.bottom());
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnOk = new QPushButton(tr("Ok"), central);
    m_pBtnOk->setObjectName("btnOk");
    m_pBtnCancel = new QPushButton(tr("Cancel"), central);
    m_pBtnCancel->setObjectName("btnCancel");
    buttons->addWidget(m_pBtnOk);
    buttons->addWidget(m_pBtnCancel);
    grid->addLayout(buttons, 7, 0, 1, 4);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 2);
}

// Points an existing dialog at another device. GetAccount() and GetPassword() return the values
// given here until Submit() replaces them with typed text.
void DevInfoDlg::SetDeviceInfo(const QString &deviceId, const QString &account, const QString &password)
{
    m_strDeviceId = deviceId;
    m_strAccount = account;
    m_strPassword = password;
    m_pLabDeviceId->setText(m_strDeviceId);
}

// The members take the typed text before it is checked, so after a refused submit the getters
// return what was typed, even if it is empty.
void DevInfoDlg::Submit()
{
    m_strAccount = m_pUserEdit->text();
    m_strPassword = m_pPasswordEdit->text();
    // The text is not trimmed, so a single space counts as filled in.
    if (m_strAccount.isEmpty() || m_strPassword.isEmpty()) {
        VogGUI::VogMessageBox::ShowInformation(
            parentWidget(), tr("Notice"), tr("User name or password cannot be empty!"), VogGUI::VogMessageBox::Ok);
        return;
    }
    // Emitted before accept(), so directly connected receivers run while the dialog is still open.
    // The arguments are non-const references to the members, so a receiver that changes them
    // changes what the getters return.
    emit sgnSetDeviceInfo(m_strAccount, m_strPassword);
    accept();
}

bool DevInfoDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The press itself acts, with whichever mouse button, and is consumed, so these buttons do not
    // emit clicked for it.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_pBtnOk) {
            Submit();
            return true;
        }
        if (watched == m_pBtnCancel) {
            reject();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress
        && (watched == m_pPasswordEdit || watched == m_pUserEdit || watched == m_pBtnOk)) {
        // The event type tested above makes this cast valid. Cancel is not among the objects
        // tested, so a key pressed on it goes on to the base class.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return) {
            Submit();
            return true;
        }
        // The keypad's Enter does not submit, and it must not reach the dialog either, which
        // would press its first button (the title bar's close).
        if (key == Qt::Key_Enter)
            return true;
    }
    return VogGUI::VogDialog::eventFilter(watched, event);
}
