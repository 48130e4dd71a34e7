/*
 * Collects the name, address, port, user name and password of a decoder, checks them, and hands an
 * add or modify request to the organization logic. SetLogic has to come before SetDevice, which
 * fills the form for one of the two modes. A submit goes through Run to CheckInput and then
 * SendRequest. A host name interrupts this path: StartLookup begins a job, and OnLookedUp starts
 * Run again with the submit remembered in m_waitingSubmit, while m_resolvedHost keeps the same
 * name from being looked up twice.
 */
#include "TV-Matrix/ManulAddDevice.h"

#include "CommonModule/CCommonBasis.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "TV-Matrix/AddressLookupJob.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "UICommonModule/KitTextUtils.h"
#include "VogGUI/VogCheckBox.h"
#include "VogGUI/VogLineEdit.h"
#include "VogGUI/VogSkin.h"
#include "vbl/DPrintLog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegExpValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Both limits apply to a name. 32 Latin letters fit, but an ideograph takes three bytes in UTF-8,
// so ten of them (30 bytes) are the most that fit.
constexpr int kNameBytes = 32;
constexpr int kNameCharacters = 32;
constexpr int kAddressCharacters = 259;
constexpr int kUserCharacters = 32;
constexpr int kPasswordCharacters = 32;
constexpr int kMaxPort = 65535;
constexpr int kMaxDecoders = 10;
// The base library's look-up takes the host in a 260-byte buffer, converted through one of 1024.
constexpr int kConvertedLimit = 1023;
// One byte less than the buffer, for the terminating null; kConvertedLimit is derived in the same
// way from 1024.
constexpr int kHostLimit = 259;
constexpr int kStoreNameWidth = 200;
constexpr int kCaptionWidth = 135;
constexpr int kFieldWidth = 220;
constexpr int kRowHeight = 24;
constexpr int kTipHeight = 20;

// Letters, digits, a few marks and every character from "?" up to the end of the unified
// ideographs, but none of the controls DEL to U+009F that lie in that range.
QString NamePattern()
{
    // The range from "?" to "~" also admits marks such as the backslash and the vertical bar. Of
    // the printable ASCII characters these stay out: double quote, #, $, *, /, :, < and >. The
    // closing star admits an empty name, which CheckInput refuses.
    return QStringLiteral("^[a-zA-Z0-9._!@()\\[\\]{};',=+&^%~`\\- ?-~") + QChar(0x00A0) + QLatin1Char('-')
        + QChar(0x9FA5) + QStringLiteral("]*$");
}

// The validator belongs to the given parent, so callers need not delete it. It must match the
// whole text, with or without anchors in the pattern.
QRegExpValidator *Validator(const QString &pattern, QObject *parent)
{
    return new QRegExpValidator(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp), parent);
}

// The star marks a field that must be filled. The caption is escaped because the label renders the
// result as rich text, where a "<" in a translation would be read as markup.
QString Starred(const QString &caption)
{
    return QStringLiteral("<span style=\"color:#ff0000\">*</span>") + caption.toHtmlEscaped();
}

} // namespace

// The dialog's form, on the kit dialog's central widget.
class Ui_ManulAddDevice
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *widget = nullptr;
    QLabel *label = nullptr;
    QLabel *storeName = nullptr;
    QWidget *widget_3 = nullptr;
    QLabel *lblTitle = nullptr;
    VogGUI::VogLineEdit *editDevName = nullptr;
    VogGUI::VogCheckBox *cbOnvif = nullptr;
    QLabel *devNameTip = nullptr;
    QWidget *widget_7 = nullptr;
    QLabel *labIPaddress = nullptr;
    VogGUI::VogLineEdit *editTxtIP = nullptr;
    QLabel *ipTip = nullptr;
    QWidget *wgtPort = nullptr;
    QLabel *lblPort = nullptr;
    VogGUI::VogLineEdit *editDevPort = nullptr;
    QLabel *portTip = nullptr;
    QWidget *widget_10 = nullptr;
    QLabel *lblUser = nullptr;
    VogGUI::VogLineEdit *editUserName = nullptr;
    QLabel *uerNameTip = nullptr;
    QWidget *widget_11 = nullptr;
    QLabel *lblPsw = nullptr;
    VogGUI::VogLineEdit *editPassWord = nullptr;

    // Stacks the store line and four rows made by Row, then the password row, which is built by
    // hand because it has no error label.
    void setupUi(QWidget *form)
    {
        form->resize(451, 308);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);

        widget = new QWidget(form);
        widget->setObjectName("widget");
        auto *horizontalLayout = new QHBoxLayout(widget);
        horizontalLayout->setObjectName("horizontalLayout");
        horizontalLayout->setSpacing(6);
        horizontalLayout->setContentsMargins(0, 20, 0, 0);
        label = new QLabel(widget);
        label->setObjectName("label");
        label->setFixedSize(kCaptionWidth, kRowHeight);
        storeName = new QLabel(widget);
        storeName->setObjectName("storeName");
        storeName->setFixedHeight(kRowHeight);
        horizontalLayout->addWidget(label);
        horizontalLayout->addWidget(storeName, 1);
        verticalLayout->addWidget(widget);

        widget_3 = Row(
            form, "widget_3", "gridLayout", lblTitle, "lblTitle", editDevName, "editDevName", devNameTip, "devNameTip");
        // Row installs a QGridLayout, which makes the static cast valid.
        auto *grid = static_cast<QGridLayout *>(widget_3->layout());
        grid->setSpacing(6);
        grid->setVerticalSpacing(0);
        cbOnvif = new VogGUI::VogCheckBox(QStringLiteral("Onvif"), widget_3);
        cbOnvif->setObjectName("cbOnvif");
        cbOnvif->setFixedSize(60, 20);
        cbOnvif->setFocusPolicy(Qt::NoFocus);
        // Column 2 lies between the field and the expanding spacer that Row puts into column 3.
        grid->addWidget(cbOnvif, 1, 2);
        verticalLayout->addWidget(widget_3);

        widget_7 = Row(
            form, "widget_7", "gridLayout_2", labIPaddress, "labIPaddress", editTxtIP, "editTxtIP", ipTip, "ipTip");
        widget_7->setMinimumHeight(20);
        verticalLayout->addWidget(widget_7);
        wgtPort
            = Row(form, "wgtPort", "gridLayout_3", lblPort, "lblPort", editDevPort, "editDevPort", portTip, "portTip");
        verticalLayout->addWidget(wgtPort);
        widget_10 = Row(form, "widget_10", "gridLayout_4", lblUser, "lblUser", editUserName, "editUserName", uerNameTip,
            "uerNameTip");
        verticalLayout->addWidget(widget_10);

        widget_11 = new QWidget(form);
        widget_11->setObjectName("widget_11");
        auto *horizontalLayout_8 = new QHBoxLayout(widget_11);
        horizontalLayout_8->setObjectName("horizontalLayout_8");
        horizontalLayout_8->setContentsMargins(0, 6, 0, 0);
        lblPsw = Caption(widget_11, "lblPsw");
        editPassWord = Field(widget_11, "editPassWord");
        editPassWord->setEchoMode(QLineEdit::Password);
        // The context menu of a line edit offers Paste; without it the menu cannot get round the
        // event filter on this field.
        editPassWord->setContextMenuPolicy(Qt::NoContextMenu);
        horizontalLayout_8->addWidget(lblPsw);
        horizontalLayout_8->addWidget(editPassWord);
        horizontalLayout_8->addStretch(1);
        verticalLayout->addWidget(widget_11);
        verticalLayout->addStretch(1);

        // The texts are looked up in the context of ManulAddDevice, because this plain class has
        // no translation context of its own.
        lblTitle->setText(Starred(ManulAddDevice::tr("Device Name:")));
        labIPaddress->setText(Starred(ManulAddDevice::tr("IP:")));
        lblPort->setText(Starred(ManulAddDevice::tr("Port:")));
        lblUser->setText(Starred(ManulAddDevice::tr("User Name:")));
        // No star here: CheckInput lets an empty password pass.
        lblPsw->setText(ManulAddDevice::tr("Password:"));
    }

private:
    static QLabel *Caption(QWidget *parent, const char *name)
    {
        auto *caption = new QLabel(parent);
        caption->setObjectName(name);
        caption->setFixedSize(kCaptionWidth, kRowHeight);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return caption;
    }

    static VogGUI::VogLineEdit *Field(QWidget *parent, const char *name)
    {
        auto *field = new VogGUI::VogLineEdit(parent);
        field->setObjectName(name);
        field->setFixedSize(kFieldWidth, kRowHeight);
        return field;
    }

    // A grid row: the field's last error above it, its starred caption and the field.
    static QWidget *Row(QWidget *form, const char *rowName, const char *gridName, QLabel *&caption,
        const char *captionName, VogGUI::VogLineEdit *&field, const char *fieldName, QLabel *&tip, const char *tipName)
    {
        // Creates the label and the field and hands them back through the reference parameters, so
        // the members of the form are set by this call.
        auto *row = new QWidget(form);
        row->setObjectName(rowName);
        auto *grid = new QGridLayout(row);
        grid->setObjectName(gridName);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(0);
        caption = Caption(row, captionName);
        field = Field(row, fieldName);
        tip = new QLabel(row);
        tip->setObjectName(tipName);
        // The label keeps its height while it is empty, so the rows below do not move when an
        // error appears.
        tip->setFixedHeight(kTipHeight);
        grid->addWidget(tip, 0, 1);
        grid->addWidget(caption, 1, 0);
        grid->addWidget(field, 1, 1);
        grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
        return row;
    }
};

// Builds the form, the validators and the connections, but no mode: until SetDevice is called the
// address field has no validator and the title is not set here.
ManulAddDevice::ManulAddDevice(QWidget *parent, int lookupTimeoutMs)
    : VogGUI::VogCustomDialog(parent, OkButton | CancelButton, CloseButtonFlag)
    , m_pUi(new Ui_ManulAddDevice)
    , m_nLookupTimeoutMs(lookupTimeoutMs)
    , m_pLookupTimer(new QTimer(this))
{
    m_pUi->setupUi(GetCentralWidget());
    SetButtonText(OkButton, tr("Add"));
    SetButtonText(CancelButton, tr("Cancel"));
    setFixedSize(450, 376);
    // The timer limits one look-up; StartLookup starts it anew for the next one.
    m_pLookupTimer->setSingleShot(true);
    connect(m_pLookupTimer, &QTimer::timeout, this, [this] {
        // The name service did not answer in time: the address counts as one that does not
        // resolve; the job ends by itself whenever the answer comes.
        if (m_pLookup)
            disconnect(m_pLookup, nullptr, this, nullptr);
        OnLookedUp(false);
    });

    m_pUi->label->setText(tr("StoreName"));
    m_pUi->label->setAlignment(Qt::AlignRight | Qt::AlignBottom);

    m_pUi->editDevName->setValidator(Validator(NamePattern(), this));
    // Fewer than five digits count as an unfinished entry, which the field still accepts, while a
    // sixth digit is refused. Values up to 99999 can therefore be typed, and CheckInput tests the
    // upper bound.
    m_pUi->editDevPort->setValidator(Validator(QStringLiteral("^[0-9][0-9][0-9][0-9][0-9]"), this));
    m_pUi->editUserName->setValidator(Validator(QStringLiteral("^[0-9a-zA-Z_\\-+]*$"), this));
    m_pUi->editUserName->setMaxLength(kUserCharacters);
    m_pUi->editPassWord->setValidator(Validator(QStringLiteral("^[ -~]*$"), this));
    m_pUi->editPassWord->setMaxLength(kPasswordCharacters);
    // Lets eventFilter see the keys and mouse buttons before the password field does.
    m_pUi->editPassWord->installEventFilter(this);
    m_pUi->cbOnvif->hide();

    setTabOrder(m_pUi->editDevName, m_pUi->editTxtIP);
    setTabOrder(m_pUi->editTxtIP, m_pUi->editDevPort);
    setTabOrder(m_pUi->editDevPort, m_pUi->editUserName);
    setTabOrder(m_pUi->editUserName, m_pUi->editPassWord);

    connect(this, &VogCustomDialog::SignalOkButtonClicked, this, &ManulAddDevice::OnBtnAddClicked);
    connect(m_pUi->editTxtIP, &QLineEdit::returnPressed, this, &ManulAddDevice::OnBtnAddClicked);
    connect(m_pUi->editUserName, &QLineEdit::returnPressed, this, &ManulAddDevice::OnBtnAddClicked);
    connect(m_pUi->editPassWord, &QLineEdit::returnPressed, this, &ManulAddDevice::OnBtnAddClicked);
    // The other button submits and leaves the dialog open for the next device; InitAddMode shows
    // it and InitModifyMode hides it.
    connect(this, &VogCustomDialog::SignalOtherButtonClicked, this, &ManulAddDevice::OnBtnContinuousAddClicked);
    connect(m_pUi->editDevName, &QLineEdit::textChanged, this, &ManulAddDevice::OnEditChanged);
    connect(m_pUi->editTxtIP, &QLineEdit::textChanged, this, &ManulAddDevice::OnEditIPChanged);
    connect(m_pUi->editDevPort, &QLineEdit::textChanged, this, &ManulAddDevice::OnEditPortChanged);
    connect(m_pUi->editUserName, &QLineEdit::textChanged, this, &ManulAddDevice::OnEditUserChanged);
    connect(m_pUi->cbOnvif, &QCheckBox::stateChanged, this, &ManulAddDevice::OnOnvifChecked);
    connect(this, &VogCustomDialog::SignalCancelButtonClicked, this, &QWidget::close);
    // Return in the name or port field submits nothing: the dialog has no default button, also
    // not the title bar's close button that a dialog would take for one.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // The style sheet is looked up by object name, so the name has to be set first.
    setObjectName("ManulAddDevice");
    const QString styleSheet = VogGUI::ReadSkinStyleSheet(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

ManulAddDevice::~ManulAddDevice()
{
    // A look-up still under way ends by itself; its answer no longer comes here.
    if (m_pLookup)
        disconnect(m_pLookup, nullptr, this, nullptr);
    delete m_pUi;
}

bool ManulAddDevice::IsBlank(const QString &text) { return UICommonMdl::IsBlankText(text); }

// Shows the store's name shortened to 200 pixels, with the full name in the tool tip.
void ManulAddDevice::SetStoreInfo(const QString &productName, const QString &storeName)
{
    m_strProductName = productName;
    m_strStoreName = storeName;
    const QString caption = tr("StoreName");
    // A translation may leave out the place marker; arg on a text without one would print a
    // warning.
    m_pUi->label->setText(caption.contains(QLatin1String("%1")) ? caption.arg(productName) : caption);
    m_pUi->storeName->setText(CCommonBasis::ElideText(m_pUi->storeName->font(), storeName, kStoreNameWidth));
    m_pUi->storeName->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_pUi->storeName->setToolTip(storeName);
}

// The dialog keeps both pointers without owning them. Without the logic a submit sends nothing;
// without the page the request is still sent, but no state is recorded there.
void ManulAddDevice::SetLogic(KeltoLogic::IOrganizationLogic *organization, DecodeDevWidget *page)
{
    m_pOrganization = organization;
    m_pPage = page;
}

// The mode just prepares the form. SendRequest goes by the id and adds a device when it is -1, so
// AddMode has to come with -1 and ModifyMode with the id of the device.
void ManulAddDevice::SetDevice(std::int64_t deviceId, int mode)
{
    m_iDevID = deviceId;
    if (mode == AddMode)
        InitAddMode();
    else if (mode == ModifyMode)
        InitModifyMode();
}

void ManulAddDevice::InitAddMode()
{
    SetTitle(tr("New Add"));
    SetButtonText(OkButton, tr("OK"));
    SetButtonVisible(OtherButton, true);
    m_pUi->editTxtIP->setEnabled(true);
    // The colon lets an IPv6 address be typed, the other characters serve IPv4 addresses and host
    // names.
    m_pUi->editTxtIP->setValidator(Validator(QStringLiteral("^[a-zA-Z0-9._:\\-]*$"), this));
    m_pUi->editTxtIP->setMaxLength(kAddressCharacters);
    ResetInput();
}

// Fills the fields from the stored device. If there is no logic or GetDeviceInfo returns anything
// but 0, the fields stay as they are. setText also runs the change handlers, so a stored name of
// more than 32 bytes is cut here.
void ManulAddDevice::InitModifyMode()
{
    SetTitle(tr("Modify"));
    SetButtonText(OkButton, tr("OK"));
    SetButtonVisible(OtherButton, false);
    m_pUi->editTxtIP->setEnabled(true);
    KeltoLogic::DeviceInfo_t info;
    if (m_pOrganization && m_pOrganization->GetDeviceInfo(m_iDevID, info) == 0) {
        m_pUi->editDevName->setText(QString::fromStdString(info.strName));
        m_pUi->editUserName->setText(QString::fromStdString(info.strUserName));
        m_pUi->editPassWord->setText(QString::fromStdString(info.strPassword));
        const QString address = QString::fromStdString(info.strAddress);
        // The port is filled in for category 0 alone; for other categories the port field keeps
        // its text.
        if (info.iCategory == 0) {
            m_pUi->editDevPort->setText(QString::number(info.iPort));
            // This computer's own address is shown as the word for it and stays as it is.
            if (address == QLatin1String("127.0.0.1")) {
                // AddressToSend turns this word back into the loopback address, so the two have to
                // use the same translated text.
                m_pUi->editTxtIP->setText(tr("Local"));
                m_pUi->editTxtIP->setEnabled(false);
            } else {
                m_pUi->editTxtIP->setText(address);
            }
        } else {
            m_pUi->editTxtIP->setText(address);
        }
    }
    FocusField(m_pUi->editDevName);
}

// Empties the form for a new device; the port returns to its default instead of becoming blank.
void ManulAddDevice::ResetInput()
{
    m_pUi->editTxtIP->clear();
    m_pUi->editDevName->clear();
    m_pUi->editDevPort->setText(QString::number(kDefaultPort));
    m_pUi->editPassWord->clear();
    m_pUi->editUserName->clear();
    FocusField(m_pUi->editDevName);
}

// Selecting the text lets the next key typed replace the old or wrong entry.
void ManulAddDevice::FocusField(VogGUI::VogLineEdit *edit)
{
    edit->setReadOnly(false);
    edit->selectAll();
    edit->setFocus();
}

void ManulAddDevice::OnBtnAddClicked()
{
    // The buttons are disabled during a look-up, but Return in a field still gets here, so a
    // second submit has to be stopped by this test.
    if (IsLookingUp())
        return;
    for (QLabel *tip : { m_pUi->devNameTip, m_pUi->ipTip, m_pUi->portTip, m_pUi->uerNameTip })
        tip->clear();
    Run(Submit::Close);
}

void ManulAddDevice::OnBtnContinuousAddClicked()
{
    if (IsLookingUp())
        return;
    Run(Submit::Continue);
}

// Carries a submit through and finishes it: Close accepts the dialog, Continue empties the form.
// It may run twice for one click, first to start the look-up and again from OnLookedUp.
void ManulAddDevice::Run(Submit submit)
{
    // Set before the check, because a look-up begun inside it leaves this as the only record of
    // what to do after the answer.
    m_waitingSubmit = submit;
    if (!AddOrModifyDevice()) {
        // A look-up under way runs the submit again when it has answered.
        if (!IsLookingUp())
            m_waitingSubmit = Submit::None;
        return;
    }
    m_waitingSubmit = Submit::None;
    if (submit == Submit::Close)
        accept();
    else
        ResetInput();
}

// A look-up under way counts as false here, like a refusal; Run tells the two apart. SendRequest
// runs only after a passed check.
bool ManulAddDevice::AddOrModifyDevice() { return CheckInput() == Check::Passed && SendRequest(); }

// Compares with the translated word, so the text shown for this computer never goes out as an
// address.
QString ManulAddDevice::AddressToSend() const
{
    const QString address = m_pUi->editTxtIP->text();
    return address == tr("Local") ? QStringLiteral("127.0.0.1") : address;
}

// Stops at the first problem, so one error is shown at a time. The order is name, address,
// look-up, port, user name.
ManulAddDevice::Check ManulAddDevice::CheckInput()
{
    if (IsBlank(m_pUi->editDevName->text())) {
        ShowError(m_pUi->editDevName, m_pUi->devNameTip, tr("Device name is empty!"));
        return Check::Refused;
    }
    if (IsBlank(m_pUi->editTxtIP->text())) {
        ShowError(m_pUi->editTxtIP, m_pUi->ipTip, tr("IP can not be empty!"));
        return Check::Refused;
    }
    const QByteArray converted = AddressToSend().toLocal8Bit();
    if (converted.size() > kConvertedLimit) {
        ShowError(m_pUi->editTxtIP, m_pUi->ipTip, tr("Invalid IP name!"));
        return Check::Refused;
    }
    const QByteArray host = converted.left(kHostLimit);
    // An address literal needs no name service; a host name is looked up off this thread, once.
    if (host != m_resolvedHost && !QHostAddress().setAddress(QString::fromLocal8Bit(host))) {
        // The port and user name are still unchecked at this point; the second run after the
        // answer gets to them.
        StartLookup(host);
        return Check::LookingUp;
    }
    const QString port = m_pUi->editDevPort->text();
    // Has to come before the conversion: an empty text converts to 0 and would pass the upper
    // bound.
    if (IsBlank(port)) {
        ShowError(m_pUi->editDevPort, m_pUi->portTip, tr("Device's port can not be empty!"));
        return Check::Refused;
    }
    // 65535 passes and 65536 is refused. The field holds at most five digits, so the conversion
    // cannot overflow.
    if (port.toUInt() > unsigned(kMaxPort)) {
        ShowError(m_pUi->editDevPort, m_pUi->portTip,
            tr("Port can not be more than") + QLatin1Char(' ') + QString::number(kMaxPort) + tr("!"));
        return Check::Refused;
    }
    if (IsBlank(m_pUi->editUserName->text())) {
        ShowError(m_pUi->editUserName, m_pUi->uerNameTip, tr("User name can not be empty!"));
        return Check::Refused;
    }
    return Check::Passed;
}

// Starts the job for the host and returns at once. The answer arrives in OnLookedUp, either from
// the job or from the timer.
void ManulAddDevice::StartLookup(const QByteArray &host)
{
    // Kept apart from the field, whose text the user can change before the answer comes.
    m_lookupHost = host;
    m_pLookup = new AddressLookupJob(host);
    // Connected before the start so that a quick answer is not missed. With this dialog as the
    // context object the lambda runs in the dialog's thread.
    connect(m_pLookup, &AddressLookupJob::sgnLookedUp, this, [this](bool resolved) {
        // Without this the timeout would call OnLookedUp a second time for a look-up already
        // answered.
        m_pLookupTimer->stop();
        OnLookedUp(resolved);
    });
    for (int button : { OkButton, OtherButton })
        GetButton(button)->setEnabled(false);
    m_pLookupTimer->start(m_nLookupTimeoutMs);
    m_pLookup->start();
}

// Ends a look-up, whether answered or timed out, and goes on with the waiting submit.
void ManulAddDevice::OnLookedUp(bool resolved)
{
    // Reset before Run below: if the address was changed meanwhile, Run starts another look-up and
    // sets the pointer, the buttons and the waiting submit anew. Resetting them afterwards would
    // wipe out that state.
    m_pLookup = nullptr;
    for (int button : { OkButton, OtherButton })
        GetButton(button)->setEnabled(true);
    const Submit submit = m_waitingSubmit;
    m_waitingSubmit = Submit::None;
    // A failed name is not remembered, so the next submit looks it up again.
    if (!resolved) {
        ShowError(m_pUi->editTxtIP, m_pUi->ipTip, tr("Invalid IP name!"));
        return;
    }
    // The fields may have changed meanwhile: the whole check runs again, without a new look-up
    // of the same name.
    m_resolvedHost = m_lookupHost;
    if (submit != Submit::None)
        Run(submit);
}

// Checks for duplicates and the device limit, then passes the request on. True means that it was
// handed over, not that the device was added or changed; the values returned by AddDevice and
// ModifyDevice are not examined.
bool ManulAddDevice::SendRequest()
{
    if (!m_pOrganization)
        return false;
    const QString name = m_pUi->editDevName->text();
    const QString address = AddressToSend();
    const int port = int(m_pUi->editDevPort->text().toUInt());
    const QString user = m_pUi->editUserName->text();
    const QString password = m_pUi->editPassWord->text();

    // Category 0 makes the address count as taken only together with the port.
    const int duplicate = CheckDuplicate(name, address, port, 0);
    if (duplicate == 1) {
        ShowError(m_pUi->editDevName, m_pUi->devNameTip, tr("Device Title has in list!"));
        return false;
    }
    if (duplicate == 2) {
        ShowError(m_pUi->editTxtIP, m_pUi->ipTip, tr("IP and port has in list!"));
        return false;
    }

    // The byte arrays are named locals because the pointers from constData are valid only as long
    // as the arrays live, here until the calls below are done.
    const QByteArray nameBytes = name.toUtf8();
    const QByteArray addressBytes = address.toUtf8();
    const QByteArray userBytes = user.toUtf8();
    const QByteArray passwordBytes = password.toUtf8();
    if (m_iDevID == -1) {
        std::vector<std::int64_t> decoders;
        // With nine decoders a tenth is still added; with ten the request is refused. If the count
        // cannot be read, the limit is not applied. The message below contains the number as text,
        // so a new limit needs a new message too.
        if (m_pOrganization->GetDecoderIds(decoders) == 0 && decoders.size() >= std::size_t(kMaxDecoders)) {
            CCommonBasis::Toast(tr("Device count is more than 10!"));
            return false;
        }
        if (m_pPage) {
            // The page learns what is pending before the request goes out, so its state is already
            // set when a result arrives.
            m_pPage->SetOperateState(DecodeDevWidget::Adding);
            m_pPage->SetPendingAdd(address, port);
        }
        m_pOrganization->AddDevice(1, 0, nameBytes.constData(), addressBytes.constData(), port, userBytes.constData(),
            passwordBytes.constData(), 1, 0);
        // The log gets the address and port; the user name and password are left out.
        VBL_PROGRESS(
            "%s AddDevice IP[%s] Port[%d]", "ManulAddDevice::AddOrModifyDevice", addressBytes.constData(), port);
    } else {
        if (m_pPage) {
            m_pPage->SetOperateState(DecodeDevWidget::Modifying);
            m_pPage->SetPendingModify(m_iDevID);
        }
        m_pOrganization->ModifyDevice(m_iDevID, nameBytes.constData(), addressBytes.constData(), port,
            userBytes.constData(), passwordBytes.constData(), 1, 0);
        VBL_PROGRESS(
            "%s Modify Device IP[%s] Port[%d]", "ManulAddDevice::AddOrModifyDevice", addressBytes.constData(), port);
    }
    return true;
}

// Returns 1 for a name already in use, 2 for an address already in use and 0 for neither. The
// first device in the list that matches decides, with its name tested before its address.
int ManulAddDevice::CheckDuplicate(const QString &name, const QString &address, int port, int category) const
{
    std::vector<KeltoLogic::DeviceInfo_t> devices;
    m_pOrganization->GetDeviceIds(devices);
    for (const KeltoLogic::DeviceInfo_t &device : devices) {
        // The device being modified is skipped, otherwise saving it with its name unchanged would
        // be reported as a duplicate.
        if (device.iId == m_iDevID)
            continue;
        if (QString::fromStdString(device.strName) == name)
            return 1;
        // Addresses are compared as text, so a host name and the number it resolves to count as
        // different. For category 0 the same address with ports 8000 and 8001 is no duplicate; for
        // category 19 the port does not matter.
        if (QString::fromStdString(device.strAddress) == address
            && ((category == 0 && device.iPort == port) || category == 19))
            return 2;
    }
    return 0;
}

// Puts the message both into the field's own hint and into the label above it, and moves the focus
// to the field to be corrected.
void ManulAddDevice::ShowError(VogGUI::VogLineEdit *edit, QLabel *tip, const QString &message)
{
    FocusField(edit);
    edit->setErrorState(true);
    edit->showErrorHint(true, message);
    tip->setText(message);
}

// Takes the error back once the field has some text. An emptied field keeps it, so a message about
// a missing entry does not vanish while the entry is still missing.
void ManulAddDevice::ClearError(VogGUI::VogLineEdit *edit, QLabel *tip, const QString &text)
{
    if (text.isEmpty())
        return;
    if (edit->errorState())
        edit->showErrorHint(false, QString());
    if (!tip->text().isEmpty())
        tip->clear();
}

void ManulAddDevice::OnEditChanged(const QString &strInput)
{
    auto *edit = qobject_cast<VogGUI::VogLineEdit *>(sender());
    if (!edit)
        return;
    // Saved first because setText moves the cursor to the end.
    const int cursor = edit->cursorPosition();
    if (edit == m_pUi->editDevName) {
        // The module keeps at most 32 bytes of a name.
        const QString cut = UICommonMdl::TruncateToUtf8Bytes(strInput.left(kNameCharacters), kNameBytes);
        // setText emits textChanged again and enters this handler a second time; the text then
        // already fits, the comparison fails and the nesting ends.
        if (cut != strInput)
            edit->setText(cut);
    }
    // The cursor may lie past the shortened text: after pasting 40 letters it stands at 40 and is
    // moved back to 32.
    edit->setCursorPosition(qMin(cursor, edit->text().size()));
    ClearError(m_pUi->editDevName, m_pUi->devNameTip, edit->text());
}

void ManulAddDevice::OnEditIPChanged(const QString &strInput) { ClearError(m_pUi->editTxtIP, m_pUi->ipTip, strInput); }

void ManulAddDevice::OnEditPortChanged(const QString &strInput)
{
    ClearError(m_pUi->editDevPort, m_pUi->portTip, strInput);
}

void ManulAddDevice::OnEditUserChanged(const QString &strInput)
{
    ClearError(m_pUi->editUserName, m_pUi->uerNameTip, strInput);
}

void ManulAddDevice::OnOnvifChecked(int state) { Q_UNUSED(state); }

void ManulAddDevice::OnPrivateProtocolChecked(int state)
{
    if (state == Qt::Checked)
        m_pUi->cbOnvif->setChecked(false);
    m_pUi->cbOnvif->setEnabled(state != Qt::Checked);
}

// Returning true drops an event before the password field sees it; other events go to the base
// class.
bool ManulAddDevice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pUi->editPassWord) {
        // A password is typed, never pasted: neither by the paste keys nor, on X11, by the
        // middle button's selection paste.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return true;
        // Both halves of the click are dropped, since a line edit inserts the selection when the
        // middle button is released.
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton)
            return true;
    }
    return VogCustomDialog::eventFilter(watched, event);
}
