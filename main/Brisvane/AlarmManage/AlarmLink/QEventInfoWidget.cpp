/*
 * Shows one alarm as rows of title and value and, while its status is 0, takes the user's decision
 * on it. SetAlarmInfo refills the whole panel and can request the store's users; the reply fills
 * m_userMap, which links each name offered for a redeployment to the id sent with it. A press on
 * Ok runs through the event filter into Confirm, which hands the decision over as a signal, so
 * acting on it is left to the listeners. The product name and the token are read while
 * SetAlarmInfo runs and so have to be set before it.
 */
#include "AlarmManage/AlarmLink/QEventInfoWidget.h"

#include "AlarmManage/AlarmLink/QRedeployBoxWgt.h"
#include "AlarmManage/AlarmLink/QRedeploySearchBox.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/CNetWork.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/TextFit.h"
#include "VideoWnd/StyledBackground.h"
#include "VogGUI/VogMessageBox.h"
#include "vbl/DPrintLog.h"

#include <QCheckBox>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QTextEdit>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The kit's "Ok" and "Cancel" buttons of an information box.
constexpr int kOkButton = 0x400;
constexpr int kCancelButton = 0x2000;

// The parent owns the new widget, so callers never delete it. The object name is what style sheet
// selectors can address, so renaming one can change the look.
QWidget *Child(QWidget *parent, const char *name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// BuildForm comes first because all later steps use the pointers it sets. The form is built
// without texts; the translated ones are put in here.
QEventInfoWidget::QEventInfoWidget(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
    // A view does not take ownership of its model, so the model is made a child of the table and
    // goes with it.
    m_pModel = new QStandardItemModel(m_pTableView);
    m_pTableView->setModel(m_pModel);
    // The rows share the height of the table, however many an alarm brings; with both scroll bars
    // off, a row beyond the edge could not be reached.
    m_pTableView->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The view emits entered only while mouse tracking is on; without it the hints of OnToolTip
    // would need a pressed button.
    m_pTableView->setMouseTracking(true);
    connect(m_pTableView, &QTableView::entered, this, &QEventInfoWidget::OnToolTip);

    m_pRedeployBtn->setText(tr("Waiting Process"));
    m_pRedeployBtn->setText(tr("redeploy"));
    m_pDoBtn->setText(tr("Handled"));
    m_pDistortBtn->setText(tr("Misdescription"));
    m_pIgnoreBtn->setText(tr("ingore"));
    m_pOkBtn->setText(tr("Ok"));
    m_pCancelBtn->setText(tr("Cancel"));

    m_pClearUpWidget->hide();
    // Presses on these two buttons are handled in eventFilter, not through a clicked signal.
    m_pOkBtn->installEventFilter(this);
    m_pCancelBtn->installEventFilter(this);
    connect(m_pExplainEdit, &QTextEdit::textChanged, this, &QEventInfoWidget::OnTextEditTextChanged);
    for (const std::pair<QLabel *, QString> &label : { std::make_pair(m_pStateLab, tr("Processing State:")),
             std::make_pair(m_pExplainLab, tr("Processing specification:")),
             std::make_pair(m_pClearUpLabel, tr("ClearUp Alarm:")) }) {
        label.first->setText(label.second);
        label.first->setToolTip(label.second);
    }
    // The state title's 54 pixels hold it in the fonts the client draws with; a longer title
    // takes its own width, from the 23-pixel gap before the buttons first (down to 6).
    const int stateWidth = qMax(54, m_pStateLab->sizeHint().width());
    // The label lies in its box without a layout, so label and box are widened separately. A title
    // of 70 pixels leaves a gap of 23 - 16 = 7; one of 80 would leave -3 and gets the minimum of
    // 6.
    m_pStateLab->setFixedWidth(stateWidth);
    QWidget *stateBox = m_pStateLab->parentWidget();
    stateBox->setFixedWidth(stateWidth);
    if (QLayout *stateRow = stateBox->parentWidget()->layout())
        stateRow->setSpacing(qMax(6, 23 - (stateWidth - 54)));
    // The state buttons' 12 pixels of height, or a line of their text where that is taller.
    for (QRadioButton *button : { m_pRedeployBtn, m_pDoBtn, m_pDistortBtn, m_pIgnoreBtn })
        button->setFixedHeight(qMax(12, TextFit::LineHeight(button)));
    // A widget does not own the style it is given.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        style->setParent(m_pExplainEdit);
        m_pExplainEdit->setStyle(style);
    }

    // The box is a child of the whole panel, not of the search box, so that it can lie over the
    // other controls. PlaceRedeployBox therefore computes its position in the panel's coordinates.
    m_pRedeployBox = new QRedeployBoxWgt(this);
    connect(m_pSearchBox, &QRedeploySearchBox::sgnSearch, this, &QEventInfoWidget::OnSearchClicked);
    connect(m_pSearchBox, &QRedeploySearchBox::sgnSearchClear, this, &QEventInfoWidget::OnSearchClear);
    // A choice in the box only goes to the search box. Confirm reads the name from there, so a
    // typed and a chosen name take the same path.
    connect(m_pRedeployBox, &QRedeployBoxWgt::sgnSelected, m_pSearchBox, &QRedeploySearchBox::OnLineEditChanged);
    m_pRedeployBox->hide();
    m_pSearchBox->setEnabled(false);
    // The signal is clicked and not toggled: setChecked in SetAlarmInfo does not emit it, which is
    // why SetAlarmInfo disables the search box itself.
    for (QRadioButton *button : { m_pRedeployBtn, m_pDoBtn, m_pDistortBtn, m_pIgnoreBtn })
        connect(button, &QRadioButton::clicked, this, &QEventInfoWidget::OnRedeployClicked);
    m_pNetwork = new QNetworkAccessManager(this);
}

// Builds the table above and the process area below it: state buttons, explanation, clear-up row,
// then Ok and Cancel. It runs once, and several sizes set here are only starting values that the
// constructor or resizeEvent replaces.
void QEventInfoWidget::BuildForm()
{
    setObjectName(QStringLiteral("EventInfoWidget"));
    setMinimumSize(0, 0);
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(10, 0, 20, 0);

    QWidget *table = Child(this, "widget");
    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setObjectName(QStringLiteral("verticalLayout"));
    tableLayout->setContentsMargins(0, 0, 0, 0);
    m_pTableView = new QTableView(table);
    m_pTableView->setObjectName(QStringLiteral("tableView"));
    m_pTableView->setFocusPolicy(Qt::NoFocus);
    m_pTableView->setStyleSheet(QStringLiteral("font-size:12px;\ncolor:#77797c;\nbackground-color:transparent;"));
    m_pTableView->setFrameShape(QFrame::NoFrame);
    m_pTableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTableView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_pTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableView->setTabKeyNavigation(false);
    m_pTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableView->setShowGrid(false);
    // Long values stay on one line and are cut at the column's edge; the tool tip gives the full
    // text.
    m_pTableView->setWordWrap(false);
    m_pTableView->horizontalHeader()->hide();
    m_pTableView->verticalHeader()->hide();
    m_pTableView->horizontalHeader()->setMinimumSectionSize(10);
    // The value column takes the width the title column leaves, so SetAlarmInfo sets only column
    // 0.
    m_pTableView->horizontalHeader()->setStretchLastSection(true);
    tableLayout->addWidget(m_pTableView);
    m_pLayout->addWidget(table);

    m_pProcessArea = Child(this, "widget_2");
    auto *processLayout = new QVBoxLayout(m_pProcessArea);
    processLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    processLayout->setSpacing(12);
    processLayout->setContentsMargins(2, 0, 0, 0);

    QWidget *stateRow = Child(m_pProcessArea, "widget_5");
    stateRow->setFixedHeight(40);
    auto *stateLayout = new QHBoxLayout(stateRow);
    stateLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    stateLayout->setSpacing(23);
    stateLayout->setContentsMargins(1, 0, 0, 0);
    QWidget *stateLabelBox = Child(stateRow, "widget_3");
    stateLabelBox->setFixedWidth(54);
    m_pStateLab = new QLabel(stateLabelBox);
    m_pStateLab->setObjectName(QStringLiteral("stateLab"));
    m_pStateLab->setFixedWidth(54);
    m_pStateButtons = Child(stateRow, "widget_4");
    m_pStateButtons->setMinimumHeight(40);
    QFont font = m_pStateButtons->font();
    font.setPointSize(12);
    m_pStateButtons->setFont(font);
    auto *grid = new QGridLayout(m_pStateButtons);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(3);
    grid->setContentsMargins(0, 0, 0, 0);
    // The four buttons must keep the same parent: radio buttons are exclusive among siblings, and
    // CollectAlarmInfo relies on at most one being checked.
    const auto radio = [this](const char *name) {
        auto *button = new QRadioButton(m_pStateButtons);
        button->setObjectName(QLatin1String(name));
        button->setFixedHeight(12);
        return button;
    };
    m_pDoBtn = radio("doBtn");
    m_pIgnoreBtn = radio("ingoreBtn");
    m_pDistortBtn = radio("distortBtn");
    m_pRedeployBtn = radio("redeployBtn");
    m_pSearchBox = new QRedeploySearchBox(m_pStateButtons);
    m_pSearchBox->setObjectName(QStringLiteral("searchBox"));
    m_pSearchBox->setFixedHeight(16);
    grid->addWidget(m_pDoBtn, 0, 0);
    grid->addWidget(m_pIgnoreBtn, 0, 1);
    grid->addWidget(m_pDistortBtn, 0, 2);
    grid->addWidget(m_pRedeployBtn, 1, 0);
    // The search box spans two columns of the second row, so it stands beside the redeploy button
    // it belongs to.
    grid->addWidget(m_pSearchBox, 1, 1, 1, 2);
    stateLayout->addWidget(stateLabelBox);
    stateLayout->addWidget(m_pStateButtons);
    processLayout->addWidget(stateRow);

    m_pExplainWidget = Child(m_pProcessArea, "explainWidget");
    // Holds only until the first resizeEvent, which sets 40, 60 or 100 by the panel's height.
    m_pExplainWidget->setFixedHeight(70);
    auto *explainLayout = new QHBoxLayout(m_pExplainWidget);
    explainLayout->setObjectName(QStringLiteral("horizontalLayout_5"));
    explainLayout->setSpacing(23);
    explainLayout->setContentsMargins(0, 0, 0, 0);
    m_pExplainLab = new QLabel(m_pExplainWidget);
    m_pExplainLab->setObjectName(QStringLiteral("explainLab"));
    m_pExplainEdit = new QTextEdit(m_pExplainWidget);
    m_pExplainEdit->setObjectName(QStringLiteral("explainEdit"));
    m_pExplainEdit->setMaximumHeight(120);
    explainLayout->addWidget(m_pExplainLab);
    explainLayout->addWidget(m_pExplainEdit);
    processLayout->addWidget(m_pExplainWidget, 1);

    m_pClearUpWidget = Child(m_pProcessArea, "clearUpAlarmWgt");
    m_pClearUpWidget->setFixedHeight(40);
    auto *clearLayout = new QHBoxLayout(m_pClearUpWidget);
    clearLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
    clearLayout->setSpacing(6);
    m_pClearUpLabel = new QLabel(m_pClearUpWidget);
    m_pClearUpLabel->setObjectName(QStringLiteral("clearUpLabel"));
    m_pClearUpCheckBox = new QCheckBox(m_pClearUpWidget);
    m_pClearUpCheckBox->setObjectName(QStringLiteral("clearUpCheckBox"));
    m_pClearUpCheckBox->setMinimumHeight(30);
    clearLayout->addWidget(m_pClearUpLabel);
    clearLayout->addWidget(m_pClearUpCheckBox);
    processLayout->addWidget(m_pClearUpWidget);

    QWidget *buttons = Child(m_pProcessArea, "btnWgt");
    buttons->setFixedHeight(40);
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setObjectName(QStringLiteral("horizontalLayout"));
    buttonLayout->setSpacing(10);
    // The expanding spacer takes the free width and pushes both buttons to the right.
    buttonLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pOkBtn = new QPushButton(buttons);
    m_pOkBtn->setObjectName(QStringLiteral("OkBtn"));
    m_pOkBtn->setFixedSize(73, 26);
    m_pCancelBtn = new QPushButton(buttons);
    m_pCancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    m_pCancelBtn->setFixedSize(73, 26);
    buttonLayout->addWidget(m_pOkBtn);
    buttonLayout->addWidget(m_pCancelBtn);
    processLayout->addWidget(buttons);
    m_pLayout->addWidget(m_pProcessArea);
}

// Appends one line to the table; the model takes ownership of both items. The order of the calls
// is the order on screen.
void QEventInfoWidget::AddRow(const QString &label, const QString &value)
{
    m_pModel->appendRow({ new QStandardItem(label), new QStandardItem(value) });
}

// Puts the panel back to a neutral state first, then adds the rows and opens or hides the process
// area by status. Whatever one alarm may show has to be reset here, since the same widget serves
// the next alarm. With loadUsers false no new user list is requested.
void QEventInfoWidget::SetAlarmInfo(const AlarmInfo_t &info, bool loadUsers)
{
    if (!m_pModel || !m_pRedeployBox)
        return;
    m_pClearUpWidget->hide();
    // Ok comes back only for status 0, in the switch below.
    m_pOkBtn->hide();
    m_pRedeployBox->hide();
    m_pModel->removeRows(0, m_pModel->rowCount());
    // Confirm accepts any name found in this map, so the former alarm's users have to go before
    // new ones are loaded.
    m_userMap.clear();
    m_pExplainEdit->clear();
    m_pSearchBox->setEnabled(false);

    // A translation without a place for the product name shows as it is.
    const QString product = tr("ProductName");
    AddRow(product.contains(QLatin1String("%1")) ? product.arg(m_strProductName) : product, info.storeName);
    AddRow(tr("Alarm Type:"), info.alarmTypeStr);
    // The creation time arrives as decimal text in milliseconds since the epoch and is shown in
    // local time. Empty or non-numeric text leaves the time cell empty instead of showing a date
    // in 1970.
    bool ok = false;
    const qint64 created = info.createTime.toLongLong(&ok, 10);
    const QString time
        = ok ? QDateTime::fromMSecsSinceEpoch(created).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    // Alarms of type 5003 show the reporting person, phone, content and address; the others show
    // device and channel instead.
    if (info.alarmType == 5003) {
        AddRow(tr("DevRemark:"), info.devRemark);
        AddRow(tr("Alarm Person:"), info.alarmUserName);
        AddRow(tr("Alarm Person Phone:"), info.phoneNumber);
        AddRow(tr("Alarm Content:"), info.alarmContent);
        AddRow(tr("Alarm Time:"), time);
        AddRow(tr("Handing Person:"), info.handleName);
        AddRow(tr("Alarm Detail:"), info.alarmDetail);
        AddRow(tr("Alarm Address:"), info.address);
    } else {
        AddRow(tr("Dev Name:"), info.deviceName);
        AddRow(tr("DevRemark:"), info.devRemark);
        AddRow(tr("Channel Name:"), info.channelName);
        AddRow(tr("Alarm Time:"), time);
        AddRow(tr("Handing Person:"), info.handleName);
        AddRow(tr("Alarm Detail:"), info.alarmDetail);
        if (info.alarmType == 20)
            AddRow(tr("Alarm Ftemperature:"), QString::number(double(info.temperature), 'f', 1));
        // The clear-up row is offered only for an open alarm of type 5019. CollectAlarmInfo later
        // reads from its visibility whether the check box counts, and the box starts unticked so
        // that a former choice is not carried over.
        if (info.alarmType == 5019 && info.status == 0) {
            m_pClearUpWidget->show();
            m_pClearUpCheckBox->setChecked(false);
        }
    }
    if (!info.extFields.isEmpty()) {
        // All extra fields share one row. A field named Level with value 5 and unit mm becomes
        // "Level 5mm ", the trailing space parting it from the next field.
        QString text;
        for (const AlarmExtField &field : info.extFields)
            text += field.fieldName + QLatin1Char(' ') + field.fieldValue + field.unit + QLatin1Char(' ');
        AddRow(tr("exfiledInfo:"), text);
    }
    m_pTableView->setColumnWidth(0, 78);

    // An open alarm gets Handled preselected, so Ok works without a further click. Statuses 2, 3
    // and 4 add a row with the result. Any other status adds no such row and leaves the radio
    // buttons as they were, unseen because the process area is hidden below.
    switch (info.status) {
    case 0:
        m_pDoBtn->setChecked(true);
        m_pOkBtn->show();
        break;
    case 2:
        AddRow(tr("Processing State:"), tr("Handled"));
        m_pDoBtn->setChecked(true);
        break;
    case 3:
        AddRow(tr("Processing State:"), tr("ingore"));
        m_pIgnoreBtn->setChecked(true);
        break;
    case 4:
        AddRow(tr("Processing State:"), tr("Misdescription"));
        m_pDistortBtn->setChecked(true);
        break;
    default:
        break;
    }
    if (info.status == 0) {
        m_pProcessArea->show();
        m_pExplainEdit->setReadOnly(false);
        // For an alarm with hasAction set, redeployment is not offered: its button and search box
        // are hidden and no user list is requested.
        if (info.hasAction) {
            m_pSearchBox->hide();
            m_pRedeployBtn->hide();
        } else {
            if (loadUsers)
                GetUserListRequest(info);
            m_pSearchBox->show();
            m_pRedeployBtn->show();
            m_pRedeployBtn->setEnabled(true);
        }
    } else {
        // Hides the Cancel button too, as it lies in this area. The explanation then becomes a
        // table row, with "--" standing for an empty one.
        m_pProcessArea->hide();
        AddRow(tr("Processing specification:"), info.sendMessage.isEmpty() ? QStringLiteral("--") : info.sendMessage);
    }
    // 78 pixels, or the widest title of the rows where one needs more.
    m_pTableView->resizeColumnToContents(0);
    // Fitting to the contents can also shrink the column, hence the lower bound: titles needing 60
    // pixels give 78, titles needing 95 give 95.
    m_pTableView->setColumnWidth(0, qMax(78, m_pTableView->columnWidth(0)));
}

// Returns only what the user entered: status, clear-up flag and explanation. All other fields keep
// their defaults, so a receiver has to know from elsewhere which alarm is meant. Status 6 is not
// sent on in this form; Confirm turns it into an AlarmRedeployInfo_t.
AlarmInfo_t QEventInfoWidget::CollectAlarmInfo() const
{
    AlarmInfo_t info;
    if (m_pDoBtn->isChecked())
        info.status = 2;
    else if (m_pDistortBtn->isChecked())
        info.status = 4;
    else if (m_pIgnoreBtn->isChecked())
        info.status = 3;
    else if (m_pRedeployBtn->isChecked())
        info.status = 6;
    // isHidden tells whether the row itself was hidden, while isVisible would also be false when
    // only a parent is not shown. A hidden row gives 0 even if its box is still ticked.
    info.alarmElimination = m_pClearUpWidget->isHidden() ? 0 : (m_pClearUpCheckBox->isChecked() ? 1 : 0);
    info.sendMessage = m_pExplainEdit->toPlainText();
    return info;
}

// Acts when the mouse goes down on Ok or Cancel. Returning true swallows the press, so the button
// itself never sees it; all other events pass on unchanged.
bool QEventInfoWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_pOkBtn) {
            Confirm();
            return true;
        }
        // Cancel reports no decision; it asks for the dialog to close and empties the search.
        if (watched == m_pCancelBtn) {
            emit sgnCloseDlg();
            ClearSearch();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Sends exactly one of the two result signals, or none when a redeployment is refused. A refusal
// returns early, so the sound signal is not sent and the input stays for another try.
void QEventInfoWidget::Confirm()
{
    const AlarmInfo_t result = CollectAlarmInfo();
    if (result.status == 6) {
        const QString name = m_pSearchBox->GetText();
        // The name must match a loaded user exactly. An empty field, a part of a name, or a list
        // that has not arrived or failed to load normally ends here as well, since the id could
        // not be found.
        if (!m_userMap.contains(name)) {
            VogGUI::VogMessageBox::ShowInformation(
                this, tr("Notice"), tr("no such could redeploy user?"), kOkButton | kCancelButton);
            return;
        }
        // A second redeployment right after one that went out is held back; the user sees why and
        // keeps what was entered.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // A negative time skips the check. A difference equal to the gap is still held back, so
        // the next redeployment passes one second later.
        if (m_lastRedeploySecs >= 0 && now - m_lastRedeploySecs <= kRedeployGapSeconds) {
            CCommonBasis::Toast(tr("The alarm was just redeployed, please try again later!"));
            return;
        }
        // Set only once the checks are passed, so refused attempts do not prolong the wait.
        m_lastRedeploySecs = now;
        AlarmRedeployInfo_t redeploy;
        redeploy.status = 6;
        redeploy.userId = m_userMap.value(name);
        redeploy.action = 1;
        redeploy.sendMessage = result.sendMessage;
        emit sgnRedeployInfo(redeploy);
    } else {
        emit sgnAlarmInfo(result);
    }
    // Both kinds of result reach this point. The search is cleared last, after the name has been
    // read and the result handed over.
    emit sgnCloseSound();
    ClearSearch();
}

void QEventInfoWidget::ClearSearch()
{
    m_pSearchBox->ClearText();
    m_pRedeployBox->Clear();
}

// ---- the store's users ----

void QEventInfoWidget::GetUserListRequest(const AlarmInfo_t &info)
{
    // These bytes are both signed and posted. A change to the body after SignBody would leave the
    // signature belonging to another text.
    const QByteArray body = QJsonDocument(
        QJsonObject { { QStringLiteral("companyId"), info.companyId }, { QStringLiteral("id"), info.storeId } })
                                .toJson(QJsonDocument::Compact);
    QNetworkRequest request = HttpsRequestFactory::Make(
        LocalConfig::Instance()->GetPlatformUrl() + QStringLiteral("/gateway/membership/store/outer/face/getUserList"));
    HttpsRequestFactory::SetPlatformHeaders(request, m_strToken);
    // The request carries the platform token, so redirects are followed only to the same scheme,
    // host and port.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("timeOffset", Common::CNetWork::TimeOffsetText().toUtf8());
    HttpsRequestFactory::SignBody(request, QString::fromUtf8(body));
    if (HttpsRequestFactory::KeepNetworkAccessible(m_pNetwork))
        VBL_PROGRESS("m_pNetworkUserListManager::NotAccessible");
    // Only the latest alarm's list counts.
    if (m_pReply) {
        // abort emits finished at once, so the connections are cut first; otherwise the dropped
        // request would run OnUserListFinshedReply in the middle of this method.
        m_pReply->disconnect(this);
        m_pReply->abort();
        m_pReply->deleteLater();
    }
    m_pReply = m_pNetwork->post(request, body);
    connect(m_pReply, &QNetworkReply::finished, this, &QEventInfoWidget::OnUserListFinshedReply);
    connect(m_pReply, &QNetworkReply::errorOccurred, this, &QEventInfoWidget::OnUserListHttpError);
}

// Only logs. The reply is kept because finished follows an error too, and OnUserListFinshedReply
// releases it there.
void QEventInfoWidget::OnUserListHttpError(QNetworkReply::NetworkError error)
{
    Q_UNUSED(error);
    if (m_pReply)
        VBL_PROGRESS("%s", m_pReply->errorString().toUtf8().constData());
}

void QEventInfoWidget::OnUserListFinshedReply()
{
    // Only the reply currently waited for is taken; a signal from any other sender is ignored.
    QNetworkReply *reply = m_pReply;
    if (!reply || sender() != reply)
        return;
    // Cleared before parsing, so that each early return below leaves no pointer to a reply due for
    // deletion, which the next request would try to abort.
    m_pReply = nullptr;
    reply->deleteLater();
    // Failed requests arrive here as well. An empty body fails to parse and ends below with the
    // map unchanged.
    const QByteArray body = reply->readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        VBL_FAILURE("Json error[%s]", error.errorString().toUtf8().constData());
        return;
    }
    if (!document.isObject()) {
        VBL_FAILURE("Json format error[%s]", QString::fromUtf8(body).toUtf8().constData());
        return;
    }
    const QJsonValue data = document.object().value(QLatin1String("data"));
    if (!data.isArray())
        return;
    for (const QJsonValue &value : data.toArray()) {
        const QJsonObject user = value.toObject();
        // An entry without a name or an id is skipped and the rest of the list still counts.
        if (!user.contains(QLatin1String("username")) || !user.contains(QLatin1String("id")))
            continue;
        // The id may come as a number or as text. With 17 digits of precision the number
        // 123456789012 becomes "123456789012" and not a rounded form with an exponent; any other
        // type gives an empty id.
        const QJsonValue id = user.value(QLatin1String("id"));
        const QString idText
            = id.isDouble() ? QString::number(id.toDouble(), 'g', 17) : (id.isString() ? id.toString() : QString());
        // When a name occurs twice, looking it up gives the id inserted last.
        m_userMap.insert(user.value(QLatin1String("username")).toString(), idText);
    }
    // The box gets names only; the matching id stays in the map until Confirm looks it up.
    m_pRedeployBox->SetUserList(m_userMap.keys());
}

// ---- editing and hints ----

void QEventInfoWidget::OnTextEditTextChanged()
{
    const QString text = m_pExplainEdit->toPlainText();
    if (text.size() <= kExplanationLength)
        return;
    QTextCursor cursor = m_pExplainEdit->textCursor();
    cursor.movePosition(QTextCursor::End);
    // Removes one character per call. The removal emits textChanged again and so calls this method
    // anew: text three characters too long is cut by three nested calls, after which the length
    // check ends them. The cut is made at the end, even when the user typed in the middle.
    cursor.deletePreviousChar();
    m_pExplainEdit->setTextCursor(cursor);
}

void QEventInfoWidget::OnToolTip(const QModelIndex &index)
{
    // An empty cell gives an empty text, with which QToolTip hides any hint still shown.
    QToolTip::showText(QCursor::pos(), index.data().toString());
}

// Serves all four state buttons and tells them apart by sender. Leaving redeploy closes the list
// but keeps the typed name, which Confirm ignores while another state is chosen.
void QEventInfoWidget::OnRedeployClicked(bool checked)
{
    Q_UNUSED(checked);
    if (sender() == m_pRedeployBtn) {
        m_pSearchBox->setEnabled(true);
    } else {
        m_pSearchBox->setEnabled(false);
        m_pRedeployBox->hide();
    }
}

// Sets the box above the search box, its right edge 10 pixels past the sum of the offsets. With a
// search box at x 60 and 120 wide, buttons at x 77 and a box 150 wide, x is 60 + 77 + 120 - 150 +
// 10 = 117.
void QEventInfoWidget::PlaceRedeployBox()
{
    const int x = m_pSearchBox->x() + m_pStateButtons->x() + m_pSearchBox->width() - m_pRedeployBox->width() + 10;
    const int y = m_pSearchBox->y() + m_pProcessArea->y() - m_pRedeployBox->height();
    m_pRedeployBox->move(x, y);
}

// A click on the search toggles the list, while typing always keeps it open and filters it anew.
void QEventInfoWidget::OnSearchClicked(const QString &text, bool typing)
{
    if (!typing && m_pRedeployBox->isVisible()) {
        m_pRedeployBox->hide();
        return;
    }
    // Filtering comes before placing, because the position is computed from the box's width and
    // height at that moment.
    m_pRedeployBox->Filter(text);
    PlaceRedeployBox();
    m_pRedeployBox->show();
    // The box overlaps its sibling widgets and has to be on top to be seen and clicked.
    m_pRedeployBox->raise();
}

void QEventInfoWidget::OnSearchClear() { m_pRedeployBox->hide(); }

void QEventInfoWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Spacing and explanation height shrink in steps with the panel: up to 510 pixels 2 and 40,
    // from 511 to 589 10 and 60, from 590 to 669 18 and 100, from 670 on 24 and 100. The maximum
    // of 120 on the edit lies above all of these heights.
    const int h = event->size().height();
    int spacing = 24;
    int explain = 100;
    if (h <= 510) {
        spacing = 2;
        explain = 40;
    } else if (h < 590) {
        spacing = 10;
        explain = 60;
    } else if (h < 670) {
        spacing = 18;
    }
    m_pLayout->setSpacing(spacing);
    m_pExplainWidget->setFixedHeight(explain);
    // The box is placed only when it is opened, so after a resize it would stand in the wrong
    // spot; it is closed instead.
    if (m_pRedeployBox)
        m_pRedeployBox->hide();
}

// A QWidget subclass does not draw its style sheet background by itself, so it is painted here.
// The event's region is not used.
void QEventInfoWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    PaintStyledBackground(this, painter);
}
