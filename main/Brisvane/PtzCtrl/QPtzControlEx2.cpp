/*
 * Runs the PTZ panel of the current video pane: movement and lens commands, and the lists of
 * presets and cruises with their editing. A command becomes a message with a snapshot of the
 * panel's state, which a worker uses to log in and call the device. List requests and edits leave
 * as signals, and the platform's answers come back through getHttpPrepointInfoResult and
 * getHttpCruiseInfoResult. OnSetVideoInfo sets the target pane and requests both lists.
 * m_prepoints and m_cruises hold the records, while the row lists hold the widgets, which a search
 * may narrow without touching the records.
 */
#include "PtzCtrl/QPtzControlEx2.h"

#include "Browser/CBrowser.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/PlatformOrigin.h"
#include "CommonModule/SkinStyleSheet.h"
#include "CommonModule/UserSettings.h"
#include "Fluxar/DeviceControl.h"
#include "Fluxar/IFluxar.h"
#include "Fluxar/VideoPlay.h"
#include "PtzCtrl/CruiseWidget.h"
#include "PtzCtrl/DevInfoDlg.h"
#include "PtzCtrl/PrepointWidget.h"
#include "PtzCtrl/PtzReplyJson.h"
#include "PtzCtrl/QCruiseSetWidget.h"
#include "PtzCtrl/QPreSetPosDlg.h"
#include "PtzCtrl/SearchBox.h"
#include "VideoWnd/VideoManager.h"
#include "VogGUI/VogMessageBox.h"
#include "vbl/DPrintLog.h"
#include "vbl/DRef.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

const int kQueueThreads = 1;
const int kQueueMessages = 1024;
const int kPlaying = 3;
const int kButtonOk = 1024;
const int kButtonCancel = 8192;
// The three page numbers are indexes into m_pStackedWidget and must match the order in which
// BuildForm adds the pages. SwitchPage takes a different numbering.
const int kPresetPage = 0;
const int kCruisePage = 1;
const int kEmptyPage = 2;
// Serves both as the edit type in OnPrepointEdit and as the operation that comes back with the
// platform's reply, so both ends of an add can recognise the new row.
const int kAddPreset = 3;

// Extended commands that go through the panel's worker.
bool IsQueuedExtCommand(unsigned int command)
{
    // These commands return to the caller at once and run on the worker with a forced login check;
    // the others run in the calling thread and return their real result. 32 to 35 are the diagonal
    // moves of OnDirectionCtrl.
    return command == 10 || command == 13 || (command >= 32 && command <= 35);
}

// Decides the add buttons, the editable rows and the wording of the empty hints, so all of them
// follow one rule.
bool MayEdit(int accountType) { return accountType == 3 || accountType == 4; }

QPushButton *CommandButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(20, 20);
    return button;
}

QFrame *VerticalLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMaximumHeight(20);
    return line;
}

QString Cruising() { return QPtzControlEx2::tr("Is currently cruising, please stop cruising first! "); }

} // namespace

QPtzControlEx2::QPtzControlEx2(QWidget *parent, const QString &token)
    : QWidget(parent)
    , vbl::DMessageQueue(kQueueThreads, kQueueMessages)
    , m_strToken(token)
{
    // Registers the type by name so that Qt can copy it into a queued signal.
    qRegisterMetaType<Quor_PTZ_ControlType>("Quor_PTZ_ControlType");
    BuildForm();

    m_pSearchBox = new SearchBox(m_pWidget5);
    static_cast<QHBoxLayout *>(m_pWidget5->layout())->addWidget(m_pSearchBox);
    m_pWidget5->layout()->setAlignment(Qt::AlignLeft);
    connect(m_pSearchBox, &SearchBox::sgnSearchText, this, &QPtzControlEx2::OnSearchPreointAndCruise);

    ResetPanel();
    m_pStackedWidget->setCurrentIndex(kEmptyPage);
    m_bHidden = false;

    // The command buttons are filtered instead of connected to clicked because a camera command
    // needs a start on press and a stop on release. For the other widgets the filter carries out
    // the action on press.
    for (QObject *watched :
        std::initializer_list<QObject *> { m_pLabMore, m_pWidget2, m_pBtnFocusUp, m_pBtnFocusDown, m_pBtnScale1,
            m_pBtnScale2, m_pBtnApertureUp, m_pBtnApertureDown, m_pBtnAdd, m_pBtnAdd1, m_pBtnPrepoint, m_pBtnCruise })
        watched->installEventFilter(this);
    connect(m_pChkShow, &QCheckBox::stateChanged, this, &QPtzControlEx2::OnExtendsMoreFunc);
    // Focus and iris presses come back to the panel's own slot and from there to the worker.
    connect(this, &QPtzControlEx2::sgnPTZControl, this, &QPtzControlEx2::OnPTZControl);

    m_pDevInfoDlg = new DevInfoDlg(this, m_strDeviceId, m_strDevUser, m_strDevPassword);
    m_pDevInfoDlg->hide();
    connect(m_pDevInfoDlg, &DevInfoDlg::sgnSetDeviceInfo, this, &QPtzControlEx2::OnSetDeviceInfo);
    // Handlers and the panel's worker report from their threads: boxes open on the GUI thread,
    // after the reporting call has returned.
    connect(this, &QPtzControlEx2::sgnShowInformation, this, &QPtzControlEx2::OnShowInformation, Qt::QueuedConnection);
    connect(this, &QPtzControlEx2::sgnShowDevInfoDlg, this, &QPtzControlEx2::OnShowDevInfoDlg, Qt::QueuedConnection);
    m_waitTimer.setSingleShot(true);
    m_waitTimer.setInterval(1000);
    // Releases the cruise switches one second after WaitReply even when no QuitWait arrives, so a
    // lost answer cannot block them for good.
    connect(&m_waitTimer, &QTimer::timeout, this, [this] { m_bWaiting = false; });

    // The sheet is looked up by the object name, which BuildForm has set by now.
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

QPtzControlEx2::~QPtzControlEx2()
{
    // The worker reports to this object: it ends before any member goes.
    Stop();
}

// Builds the whole form in code. The object names are more than labels: style sheet selectors can
// address widgets by them, so renaming one may cost it its look.
void QPtzControlEx2::BuildForm()
{
    setObjectName("QPtzControlEx2");
    setWindowTitle("QPtzControlEx2");
    resize(222, 372);
    setMinimumSize(205, 30);
    setMaximumSize(222, 372);
    auto *column = new QVBoxLayout(this);
    column->setObjectName("verticalLayout");
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    auto *commands = new QWidget(this);
    commands->setObjectName("widget");
    commands->setFixedHeight(30);
    auto *commandRow = new QHBoxLayout(commands);
    commandRow->setObjectName("horizontalLayout");
    commandRow->setSpacing(6);
    commandRow->setContentsMargins(10, 5, 10, 5);
    // Returns a new spacer on each call, because a layout owns the items it is given and one
    // spacer cannot be added twice.
    auto spacer = [] { return new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); };
    m_pBtnFocusUp = CommandButton(commands, "btnFocusUp");
    m_pBtnFocusDown = CommandButton(commands, "btnFocusDown");
    m_pBtnScale1 = CommandButton(commands, "btnScale1");
    m_pBtnScale2 = CommandButton(commands, "btnScale2");
    m_pBtnApertureUp = CommandButton(commands, "btnApertureUp");
    m_pBtnApertureDown = CommandButton(commands, "btnApertureDown");
    auto *line2 = VerticalLine(commands, "line_2");
    line2->setFixedHeight(20);
    commandRow->addWidget(m_pBtnFocusUp);
    commandRow->addWidget(m_pBtnFocusDown);
    commandRow->addItem(spacer());
    commandRow->addWidget(VerticalLine(commands, "line_3"));
    commandRow->addItem(spacer());
    commandRow->addWidget(m_pBtnScale1);
    commandRow->addWidget(m_pBtnScale2);
    commandRow->addItem(spacer());
    commandRow->addWidget(line2);
    commandRow->addItem(spacer());
    commandRow->addWidget(m_pBtnApertureUp);
    commandRow->addWidget(m_pBtnApertureDown);
    column->addWidget(commands);

    m_pWidget2 = new QWidget(this);
    m_pWidget2->setObjectName("widget_2");
    m_pWidget2->setFixedHeight(30);
    auto *moreRow = new QHBoxLayout(m_pWidget2);
    moreRow->setObjectName("horizontalLayout_2");
    moreRow->setSpacing(0);
    moreRow->setContentsMargins(10, 5, 10, 5);
    m_pLabMore = new QLabel(m_pWidget2);
    m_pLabMore->setObjectName("labMore");
    m_pChkShow = new QCheckBox(m_pWidget2);
    m_pChkShow->setObjectName("chkShow");
    moreRow->addWidget(m_pLabMore, 1);
    moreRow->addWidget(m_pChkShow);
    column->addWidget(m_pWidget2);

    m_pWidget3 = new QWidget(this);
    m_pWidget3->setObjectName("widget_3");
    m_pWidget3->setFixedWidth(222);
    auto *more = new QVBoxLayout(m_pWidget3);
    more->setObjectName("verticalLayout_2");
    more->setSpacing(0);
    more->setContentsMargins(0, 0, 0, 0);

    auto *tabs = new QWidget(m_pWidget3);
    tabs->setObjectName("widget_4");
    tabs->setFixedHeight(30);
    auto *tabRow = new QHBoxLayout(tabs);
    tabRow->setObjectName("horizontalLayout_3");
    tabRow->setSpacing(30);
    tabRow->setContentsMargins(10, 5, 10, 5);
    m_pBtnPrepoint = new QRadioButton(tabs);
    m_pBtnPrepoint->setObjectName("btnPrepoint");
    m_pBtnCruise = new QRadioButton(tabs);
    m_pBtnCruise->setObjectName("btnCruise");
    tabRow->addWidget(m_pBtnPrepoint);
    tabRow->addWidget(m_pBtnCruise);
    tabRow->addItem(new QSpacerItem(113, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    more->addWidget(tabs);

    m_pWidget5 = new QWidget(m_pWidget3);
    m_pWidget5->setObjectName("widget_5");
    m_pWidget5->setFixedHeight(34);
    auto *searchRow = new QHBoxLayout(m_pWidget5);
    searchRow->setObjectName("searchLayout");
    searchRow->setSpacing(10);
    searchRow->setContentsMargins(10, 3, 10, 3);
    m_pBtnAdd = new QPushButton(m_pWidget5);
    m_pBtnAdd->setObjectName("btnAdd");
    m_pBtnAdd->setFixedSize(14, 14);
    searchRow->addWidget(m_pBtnAdd);
    more->addWidget(m_pWidget5);

    m_pStackedWidget = new QStackedWidget(m_pWidget3);
    m_pStackedWidget->setObjectName("stackedWidget");
    // Builds one scrolling list page and hands back, through layout, the column into which rows
    // are later added. The expanding spacer below that column keeps a few rows at the top instead
    // of spreading them over the page. The calls must stay in the order of kPresetPage and
    // kCruisePage, with the empty page added last.
    auto listPage = [this](const char *page, const char *area, const char *contents, const char *holder,
                        const char *list, QVBoxLayout **layout) {
        auto *pageWidget = new QWidget;
        pageWidget->setObjectName(page);
        auto *pageColumn = new QVBoxLayout(pageWidget);
        auto *scroll = new QScrollArea(pageWidget);
        scroll->setObjectName(area);
        scroll->setMaximumWidth(205);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        auto *inner = new QWidget;
        inner->setObjectName(contents);
        auto *innerColumn = new QVBoxLayout(inner);
        auto *rows = new QWidget(inner);
        rows->setObjectName(holder);
        auto *rowsColumn = new QVBoxLayout(rows);
        *layout = new QVBoxLayout;
        (*layout)->setObjectName(list);
        rowsColumn->addLayout(*layout);
        rowsColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        innerColumn->addWidget(rows);
        scroll->setWidget(inner);
        pageColumn->addWidget(scroll);
        m_pStackedWidget->addWidget(pageWidget);
    };
    listPage("page", "scrollArea", "scrollAreaWidgetContents", "widget_6", "PrepointList", &m_pPrepointList);
    m_pPrepointList->setSpacing(0);
    listPage("page_2", "scrollArea_2", "scrollAreaWidgetContents_2", "widget_7", "CruiseList", &m_pCruiseList);
    m_pCruiseList->setSpacing(6);

    auto *empty = new QWidget;
    empty->setObjectName("page_3");
    auto *grid = new QGridLayout(empty);
    grid->setObjectName("gridLayout");
    grid->setSpacing(6);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    auto *middle = new QVBoxLayout;
    middle->setObjectName("verticalLayout_5");
    middle->setSpacing(5);
    middle->setContentsMargins(0, 0, 20, 0);
    middle->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_pLabel = new QLabel(empty);
    m_pLabel->setObjectName("label");
    m_pBtnAdd1 = new QPushButton(tr("immediately add"), empty);
    m_pBtnAdd1->setObjectName("btnAdd1");
    middle->addWidget(m_pLabel);
    middle->addWidget(m_pBtnAdd1);
    grid->addLayout(middle, 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 1);
    m_pStackedWidget->addWidget(empty);
    m_pStackedWidget->setCurrentIndex(kEmptyPage);
    more->addWidget(m_pStackedWidget);
    column->addWidget(m_pWidget3);

    m_pBtnFocusUp->setToolTip(tr("Focus+"));
    m_pBtnFocusDown->setToolTip(tr("Focus-"));
    m_pBtnScale1->setToolTip(tr("Scale+"));
    m_pBtnScale2->setToolTip(tr("Scale-"));
    m_pBtnApertureUp->setToolTip(tr("Aperture+"));
    m_pBtnApertureDown->setToolTip(tr("Aperture-"));
    m_pLabMore->setText(tr("More"));
    m_pBtnPrepoint->setToolTip(tr("Prepoint"));
    m_pBtnCruise->setToolTip(tr("Cruise"));
    m_pBtnAdd->setToolTip(tr("Add"));
}

// ---- the dock's operations ----

void QPtzControlEx2::SetMediaLibrary(Fluxar::IFluxar *library, Fluxar::DeviceControl *deviceControl, VideoManager *view)
{
    // The worker uses the library's objects: it ends before they change (or go).
    Stop();
    // Post starts the worker again with the next command, whose snapshot then carries the new
    // device control.
    m_pFluxar = library;
    m_pDeviceControl = deviceControl;
    m_pVideoManager = view;
    if (library)
        m_login.Init();
}

void QPtzControlEx2::SetUserToken(const QString &token, const QString &zylToken)
{
    m_strToken = token;
    m_strZylToken = zylToken;
}

// The text for an account that may edit ends in a comma because the "immediately add" button
// stands below it and completes the sentence. Other accounts get a finished sentence, since
// ApplyAccountView hides that button from them.
QString QPtzControlEx2::PresetHint() const
{
    return MayEdit(m_nAccountType) ? tr("Preset point is empty,") : tr("Preset point is empty!");
}

QString QPtzControlEx2::CruiseHint() const
{
    return MayEdit(m_nAccountType) ? tr("Cruise is empty,") : tr("Cruise is empty");
}

void QPtzControlEx2::SetHint(const QString &hint)
{
    m_pLabel->setText(hint);
    m_pLabel->setAlignment(Qt::AlignCenter);
}

void QPtzControlEx2::SetAccountType(int type)
{
    m_nAccountType = type;
    ApplyAccountView();
}

// Without the add button the search box takes over its room: 160 plus the button's 14 and the
// row's spacing of 10 makes 184, close to the 185 used. The hint is set again because its wording
// depends on the account as well as on the chosen tab.
void QPtzControlEx2::ApplyAccountView()
{
    const bool edit = MayEdit(m_nAccountType);
    m_pBtnAdd->setVisible(edit);
    m_pBtnAdd1->setVisible(edit);
    m_pSearchBox->setFixedSize(edit ? QSize(160, 24) : QSize(185, 24));
    SetHint(m_pBtnCruise->isChecked() ? CruiseHint() : PresetHint());
}

void QPtzControlEx2::ResetPanel()
{
    m_pBtnPrepoint->setChecked(true);
    m_pBtnCruise->setChecked(false);
    // If the box was checked, this runs OnExtendsMoreFunc once the constructor has connected it,
    // which folds the lower area and emits sgnPtzCtrShowMore(false).
    m_pChkShow->setChecked(false);
    m_pStackedWidget->setCurrentIndex(kPresetPage);
    m_pSearchBox->SetText(QString());
    if (m_pVideoManager) {
        const PlayWndInfo info = m_pVideoManager->GetCurrentPlayWndInfo();
        // A pane that is still playing keeps its lists, so resetting the panel does not lose rows
        // that are still valid.
        if (!info.pVideoPlay || info.pVideoPlay->GetVideoState() != kPlaying) {
            ClearPrepointList();
            ClearCruiseList();
        }
        ShowEmptyHint(true);
    } else {
        ClearPrepointList();
        ClearCruiseList();
    }
}

void QPtzControlEx2::SetShow(bool more)
{
    show();
    m_pWidget3->setVisible(more);
    // "More" says what is shown: reopened without its area (by the bar or the view), the next
    // click on it opens the area again instead of closing what is already closed.
    {
        const QSignalBlocker quiet(m_pChkShow);
        m_pChkShow->setChecked(more);
    }
    // Opening or folding the area returns to the preset tab. The two tabs are radio buttons of one
    // parent, so checking this one unchecks the other.
    m_pBtnPrepoint->setChecked(true);
}

void QPtzControlEx2::OnExtendsMoreFunc(int state)
{
    // m_bHidden swallows exactly one change of the check box and is then cleared.
    if (m_bHidden) {
        m_bHidden = false;
        return;
    }
    SetShow(state != 0);
    emit sgnPtzCtrShowMore(state != 0);
    m_bHidden = false;
}

// Drops rows and records together, and the add button's row even while its dialog is open.
// RemoveAllPrepointRows is the milder form that keeps the records. The rows are deleted later
// because one of them may be the sender of the event being handled.
void QPtzControlEx2::ClearPrepointList()
{
    for (QWidget *row : qAsConst(m_prepointRows))
        row->deleteLater();
    m_prepointRows.clear();
    m_prepoints.clear();
    DropNewPrepointRow(true);
    m_pStackedWidget->setCurrentIndex(kEmptyPage);
}

void QPtzControlEx2::ClearCruiseList()
{
    for (QWidget *row : qAsConst(m_cruiseRows))
        row->deleteLater();
    m_cruiseRows.clear();
    m_cruises.clear();
    m_pStackedWidget->setCurrentIndex(kEmptyPage);
}

// Shows the hint only when there is nothing to list. Presets are judged by their rows, cruises by
// their records, so taking away just the cruise rows, as a search does, leaves the current page in
// place.
void QPtzControlEx2::ShowEmptyHint(bool presets)
{
    if (presets ? !m_prepointRows.isEmpty() : !m_cruises.isEmpty())
        return;
    SetHint(presets ? PresetHint() : CruiseHint());
    m_pStackedWidget->setCurrentIndex(kEmptyPage);
}

// The argument is 1 for presets, 2 for cruises and 0 for the empty page, not an index of the
// stack: 1 leads to kPresetPage, which is 0. A list that has content is requested again while its
// present rows are shown; without content only the hint appears.
void QPtzControlEx2::SwitchPage(int page)
{
    if (page == 1 && !m_prepointRows.isEmpty()) {
        UpdatePrepointList(m_strDeviceId, m_nChannelId);
        m_pStackedWidget->setCurrentIndex(kPresetPage);
    } else if (page == 2 && !m_cruises.isEmpty()) {
        UpdateCruiseList(m_strDeviceId, m_nChannelId);
        m_pStackedWidget->setCurrentIndex(kCruisePage);
    } else if (page == 0)
        m_pStackedWidget->setCurrentIndex(kEmptyPage);
    else
        ShowEmptyHint(page == 1);
}

// The number is compared too, so a cruise may keep its own name when edited. With cruise 2 named
// "Tour", saving cruise 2 as "Tour" is allowed, while cruise 3 is told that the name is used.
bool QPtzControlEx2::IsCruiseNameUsed(const QString &name, const QString &number) const
{
    for (const Cruiset_Info_t &cruise : m_cruises) {
        if (cruise.name == name && cruise.number != number)
            return true;
    }
    return false;
}

void QPtzControlEx2::OnSetVideoInfo(int nStatus, const QString &strDeviceId, int nChannelId, const QString &strUser,
    const QString &strPassword, const QString &strToken, int nAccessSource)
{
    Q_UNUSED(strToken);
    // Starts as not cruising for the new pane; the answer to the cruise request sets it again when
    // a listed cruise is running.
    m_bCruising = false;
    const bool lens = nAccessSource != 2 && nAccessSource != 3; // gateway channels have no focus or iris
    for (QPushButton *button : { m_pBtnFocusUp, m_pBtnFocusDown, m_pBtnApertureUp, m_pBtnApertureDown })
        button->setVisible(lens);
    // Compares with the channel of the previous call, so it has to run before the members below
    // are overwritten.
    if (nStatus != kPlaying || nChannelId != m_nChannelId) {
        ClearPrepointList();
        ClearCruiseList();
    }
    // A new preset of another device has no place here, even with its dialog still open.
    if (strDeviceId != m_strDeviceId)
        DropNewPrepointRow(true);
    // A playing pane brings its channel's cruises and presets, as the platform keeps them.
    if (nStatus == kPlaying) {
        UpdateCruiseList(strDeviceId, nChannelId);
        UpdatePrepointList(strDeviceId, nChannelId);
    }
    ApplyAccountView();
    // Stored after the comparisons above, which need the old values. Snapshot reads these members,
    // so commands sent from here on address the new pane, while those already queued keep the old
    // one.
    m_nVideoStatus = nStatus;
    m_nChannelId = nChannelId;
    m_strDeviceId = strDeviceId;
    m_strDevUser = strUser;
    m_strDevPassword = strPassword;
    if (UserSettings::Instance()->IsWebDebug()) {
        const QByteArray id = strDeviceId.toUtf8();
        if (strUser.isEmpty() || strPassword.isEmpty())
            VBL_PROGRESS("QPtzControlEx2::OnSetVideoInfo,deviceID[%s],channelID[%d] windowInformation is NULL",
                id.constData(), nChannelId);
        else // the account never reaches the log
            VBL_PROGRESS(
                "QPtzControlEx2::OnSetVideoInfo,[%s],[%d] ,[%s],[%s]", id.constData(), nChannelId, "***", "***");
    }
}

// ---- buttons ----

bool QPtzControlEx2::PressCommand(QObject *watched, bool press)
{
    struct Entry
    {
        QObject *button;
        bool visual; // zoom goes to the handler chain, focus and iris to the panel's worker
        int code;
    };
    // The codes are Quor_PTZ_ControlType values. 0 to 3 are missing because they are the
    // directions, which arrive through OnDirectionCtrl.
    const Entry entries[]
        = { { m_pBtnFocusUp, false, 6 }, { m_pBtnFocusDown, false, 7 }, { m_pBtnApertureUp, false, 8 },
              { m_pBtnApertureDown, false, 9 }, { m_pBtnScale1, true, 4 }, { m_pBtnScale2, true, 5 } };
    const Entry *command = nullptr;
    for (const Entry &entry : entries) {
        if (entry.button == watched)
            command = &entry;
    }
    if (!command)
        return false;
    // One press gives one start, its release one stop; a second press before the release is
    // ignored, and so is a release without a press.
    if (press == m_bPressed)
        return true;
    // One flag serves all six buttons, so only one command can be held at a time. Both signals
    // below take a stop flag, hence the negation: a press sends false and a release sends true.
    m_bPressed = press;
    const auto type = Quor_PTZ_ControlType(command->code);
    if (command->visual)
        emit sgnPtzVisualControl(!press, type);
    else
        emit sgnPTZControl(type, !press, 0);
    return true;
}

bool QPtzControlEx2::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    // Presses and releases of the watched widgets end in this filter. The buttons therefore emit
    // no clicked signal for the mouse and the tabs do not check themselves, which is why the code
    // below sets their state by hand.
    const bool press = type == QEvent::MouseButtonPress;
    if (PressCommand(watched, press))
        return true;
    if (!press)
        return true;
    if (watched == m_pLabMore || watched == m_pWidget2) {
        // Only toggles the box; its stateChanged signal leads to OnExtendsMoreFunc, which does the
        // work.
        m_pChkShow->setChecked(!m_pChkShow->isChecked());
    } else if (watched == m_pBtnPrepoint || watched == m_pBtnCruise) {
        const bool presets = watched == m_pBtnPrepoint;
        // Emptied before the switch, because the text was meant for the tab being left.
        m_pSearchBox->SetText(QString());
        m_pBtnPrepoint->setChecked(presets);
        m_pBtnCruise->setChecked(!presets);
        SwitchPage(presets ? 1 : 2);
    } else if (watched == m_pBtnAdd || watched == m_pBtnAdd1) {
        OnAddCmd();
    }
    return true;
}

// A QWidget subclass does not draw a style sheet's background or border by itself; drawing
// PE_Widget makes them appear.
void QPtzControlEx2::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

// ---- commands ----

Fluxar::PtzPanelSnapshot QPtzControlEx2::Snapshot() const
{
    // Copies what a command needs in the calling thread, so the worker reads no panel members and
    // a change of pane does not redirect a command that is still waiting. The current pane's
    // channel wins over the stored one unless it is negative: with 3 stored, a pane on 5 gives 5
    // and a pane on -1 gives 3.
    Fluxar::PtzPanelSnapshot snapshot;
    snapshot.target.strDeviceId = m_strDeviceId;
    snapshot.target.nChannelId = m_nChannelId;
    if (m_pVideoManager) {
        const int current = m_pVideoManager->GetCurrentChannlID();
        if (current < 0)
            VBL_PROGRESS("Current WndInfo channID < 0");
        else if (current != m_nChannelId)
            VBL_PROGRESS("Current WndInfo channID != iChannelID");
        if (current >= 0)
            snapshot.target.nChannelId = current;
    }
    snapshot.target.strUser = m_strDevUser;
    snapshot.target.strPassWord = m_strDevPassword;
    snapshot.videoStatus = m_nVideoStatus;
    snapshot.cruising = m_bCruising;
    // Null without a library, which CheckLogin treats as a failed login.
    snapshot.deviceControl = m_pFluxar ? m_pDeviceControl : nullptr;
    return snapshot;
}

void QPtzControlEx2::Post(vbl::DMessage *message)
{
    // The worker starts with the first command and again after SetMediaLibrary has stopped it.
    // When the queue is full the command is dropped with a warning, and the caller is not told.
    vbl::DRef<vbl::DMessage> hold(message);
    if (!IsRunning())
        Start();
    if (!PushMsg(hold))
        VBL_WARNING("PTZ panel command type %d dropped: the queue is full", message->GetType());
}

void QPtzControlEx2::OnPTZControl(Quor_PTZ_ControlType type, bool bStop, int nParam)
{
    auto *message = new Fluxar::CPTZControlMsg;
    message->nCommand = type;
    message->bStop = bStop;
    message->nParam = nParam;
    message->snapshot = Snapshot();
    Post(message);
}

// For a queued command the 1 returned means only that it was handed over, not that the camera
// obeyed. A direct command returns the result of sendPtzExtControl: 1 done, 0 refused by the
// device, 2 blocked by a cruise, 4 not logged in.
int QPtzControlEx2::OnPtzExtControl(QString strDevID, uint dwCommand, int iChannelID, long lparam1, long lparam2,
    long lparam3, uint dwParam, bool bStop)
{
    auto *message = new Fluxar::CPtzExtControlMsg;
    message->strDeviceId = strDevID;
    message->dwCommand = dwCommand;
    message->iChannelId = iChannelID;
    message->lParam1 = lparam1;
    message->lParam2 = lparam2;
    message->lParam3 = lparam3;
    message->dwParam = dwParam;
    message->bStop = bStop;
    message->snapshot = Snapshot();
    if (IsQueuedExtCommand(dwCommand)) {
        Post(message);
        return 1;
    }
    vbl::DRef<vbl::DMessage> hold(message);
    return sendPtzExtControl(*message);
}

void QPtzControlEx2::OnDirectionCtrl(int nCmd, int nStatus, int nStep)
{
    // Status 2 is a stop, any other value a start. Commands 0 to 3 are the straight moves and 4 to
    // 7 the diagonals, with the step used for both axes: command 5 takes index 1 and sends 34,
    // down-left. Other commands are ignored. The stop flag is passed twice because
    // sendPtzExtControl reads it from dwParam when it decides whether to show the cruise notice.
    const bool stop = nStatus == 2;
    static const unsigned int kDiagonals[] = { 32, 34, 33, 35 }; // up-left, down-left, up-right, down-right
    if (nCmd >= 0 && nCmd <= 3)
        OnPTZControl(Quor_PTZ_ControlType(nCmd), stop, nStep);
    else if (nCmd >= 4 && nCmd <= 7)
        OnPtzExtControl(m_strDeviceId, kDiagonals[nCmd - 4], m_nChannelId, nStep, nStep, 0, stop, stop);
}

// Runs on the worker. The type number decides the cast, so 0 and 1 must stay tied to the two
// message classes.
void QPtzControlEx2::OnMessage(vbl::DMessage *message)
{
    if (!message)
        return;
    if (message->GetType() == 0)
        sendPTZControl(*static_cast<Fluxar::CPTZControlMsg *>(message));
    else if (message->GetType() == 1)
        sendPtzExtControl(*static_cast<Fluxar::CPtzExtControlMsg *>(message));
}

int QPtzControlEx2::CheckLogin(const Fluxar::PtzPanelSnapshot &snapshot, bool force, bool quiet)
{
    // Ends here without a device control or a playing pane. After LoginOk the callers may
    // therefore use snapshot.deviceControl without testing it.
    if (!snapshot.deviceControl || snapshot.videoStatus != kPlaying)
        return CPtzP2pLogin::LoginFailed;
    CPtzP2pLogin::Variant variant;
    variant.firstPortRequest = false;
    variant.failureButtons = kButtonOk + kButtonCancel;
    // The panel passes itself as the listener. Its ShowInformation and ShowDevInfoDlg only emit
    // queued signals, so this may be called from the worker.
    return m_login.CheckPtzLogin(snapshot.target, force, quiet, this, variant);
}

int QPtzControlEx2::CheckPtzLogin(bool force, bool quiet) { return CheckLogin(Snapshot(), force, quiet); }

void QPtzControlEx2::sendPTZControl(const Fluxar::CPTZControlMsg &msg)
{
    const Fluxar::PtzPanelSnapshot &snapshot = msg.snapshot;
    // A stop is checked quietly, so releasing a button after a failed start does not bring a
    // second message.
    if (CheckLogin(snapshot, true, msg.bStop) != CPtzP2pLogin::LoginOk)
        return;
    // During a cruise the directions (0 to 3) and zoom (4 and 5) are refused, while focus and iris
    // (6 to 9) still pass. The stop that belongs to a refused start is dropped without a notice.
    if (msg.nCommand >= 0 && msg.nCommand <= 5 && snapshot.cruising) {
        if (!msg.bStop)
            emit sgnShowInformation(tr("Notice"), Cruising(), kButtonOk);
        return;
    }
    // Only the directions use the step: command 2 with a parameter of 5 sends 5, while command 6
    // sends 1 whatever the parameter.
    const int value = msg.nCommand >= 0 && msg.nCommand <= 3 ? msg.nParam : 1;
    VBL_PROGRESS(
        "PtzControl channelID Value:%d ,cmdType:%d param2:%d", snapshot.target.nChannelId, msg.nCommand, value);
    const QByteArray id = snapshot.target.strDeviceId.toUtf8();
    const int result = snapshot.deviceControl->PtzControl(
        id.constData(), msg.nCommand, msg.bStop, snapshot.target.nChannelId, value);
    m_login.CheckCommandResult(snapshot.target.strDeviceId, result);
}

int QPtzControlEx2::sendPtzExtControl(const Fluxar::CPtzExtControlMsg &msg)
{
    const Fluxar::PtzPanelSnapshot &snapshot = msg.snapshot;
    // The forced check follows the same test as the queueing, so a direct call from the GUI thread
    // asks for the login without force.
    if (CheckLogin(snapshot, IsQueuedExtCommand(msg.dwCommand), msg.bStop) != CPtzP2pLogin::LoginOk)
        return 4;
    // The channel used is the one from the snapshot; the message's own iChannelId is not read
    // here.
    const int channel = snapshot.target.nChannelId;
    VBL_PROGRESS("PtzExtControl channelID Value:%d ,cmdType:%d param1:%ld param2:%ld param3:%ld", channel,
        msg.dwCommand, msg.lParam1, msg.lParam2, msg.lParam3);
    // Diagonal moves are blocked during a cruise like the straight ones. A dwParam of 0 marks the
    // start and brings the notice; a stop returns 2 silently.
    if (msg.dwCommand >= 32 && msg.dwCommand <= 35 && snapshot.cruising) {
        if (msg.dwParam == 0)
            emit sgnShowInformation(tr("Notice"), Cruising(), kButtonOk);
        return 2;
    }
    const QByteArray id = msg.strDeviceId.toUtf8();
    const int result = snapshot.deviceControl->PtzExtControl(
        id.constData(), msg.dwCommand, channel, int(msg.lParam1), int(msg.lParam2), int(msg.lParam3), msg.dwParam);
    if (result == 1)
        return 1;
    m_login.CheckCommandResult(msg.strDeviceId, result);
    return 0;
}

// ---- device account ----

void QPtzControlEx2::OnShowDevInfoDlg()
{
    // Filled in on every opening, because the pane and its account may have changed since the
    // dialog was created.
    m_pDevInfoDlg->SetDeviceInfo(m_strDeviceId, m_strDevUser, m_strDevPassword);
    m_pDevInfoDlg->activateWindow();
    m_pDevInfoDlg->raise();
    m_pDevInfoDlg->show();
}

// The new account applies to commands posted from now on; those already queued carry the old one
// in their snapshot. The pane and the listeners are told before the page, whose part may end
// early.
void QPtzControlEx2::OnSetDeviceInfo(QString &strDevUserName, QString &strDevPassword)
{
    m_strDevUser = strDevUserName;
    m_strDevPassword = strDevPassword;
    emit sgnSetWndInfo(strDevUserName, strDevPassword);
    emit sgnDeviceInfoChanged(m_strDeviceId, m_nChannelId, strDevUserName, strDevPassword);
    const QByteArray id = m_strDeviceId.toUtf8();
    if (strDevUserName.isEmpty() || strDevPassword.isEmpty())
        VBL_PROGRESS("QPtzControlEx2::OnSetDeviceInfo,deviceID[%s],channelID[%d] windowInformation is NULL",
            id.constData(), m_nChannelId);
    else // the account never reaches the log
        VBL_PROGRESS(
            "QPtzControlEx2::OnSetDeviceInfo,[%s],[%d] ,[%s],[%s]", id.constData(), m_nChannelId, "***", "***");

    // The page keeps the account; it goes only to the platform's own page.
    CBrowser *page = m_pVideoManager ? m_pVideoManager->Browser() : nullptr;
    if (!page)
        return;
    if (!PlatformOrigin::IsPlatformUrl(page->url().toString())) {
        VBL_WARNING("SaveDevPassword not sent: the view's page is not the platform's");
        return;
    }
    QJsonObject params;
    params.insert("deviceID", m_strDeviceId);
    params.insert("devUsername", strDevUserName);
    params.insert("devPassword", strDevPassword);
    params.insert("module", 0);
    m_pVideoManager->SendToWeb(BuildRpcNotice("SaveDevPassword", m_pageCounter, &params));
}

// ---- listener ----

void QPtzControlEx2::OnShowInformation(QString strTitle, QString strMsg, int enumButtons)
{
    VogGUI::VogMessageBox::ShowInformation(this, strTitle, strMsg, enumButtons);
}

// May be called from any thread, since it only emits. The box opens later in OnShowInformation, so
// the caller learns nothing about the button pressed.
void QPtzControlEx2::ShowInformation(QString title, QString text, int buttons)
{
    emit sgnShowInformation(title, text, buttons);
}

void QPtzControlEx2::ShowDevInfoDlg() { emit sgnShowDevInfoDlg(); }

// ---- preset and cruise lists ----

bool QPtzControlEx2::ActivePane(PlayWndInfo *info) const
{
    // On false the caller's info stays as it was. The reply handlers ignore the result and then
    // compare with a default PlayWndInfo.
    if (!m_pVideoManager)
        return false;
    *info = m_pVideoManager->GetCurrentPlayWndInfo();
    return true;
}

// Asks the platform for one list of the view's current pane. The device and channel passed in
// serve only the log line; what counts is the pane. A true result means that the request was
// emitted, and the list itself arrives later in one of the two reply handlers.
bool QPtzControlEx2::RequestList(const QString &strDeviceId, int nChannelId, bool presets)
{
    const QByteArray id = strDeviceId.toUtf8();
    PlayWndInfo info;
    if (!ActivePane(&info)) {
        VBL_PROGRESS(
            "UpdateCruiseList:the current window(devId:[%s],channelId[%d] ),query failure", id.constData(), nChannelId);
        return false;
    }
    if (info.deviceId.isEmpty()) {
        CCommonBasis::Toast(tr("Failed to find preset point,please switch window to try aagin"));
        VBL_PROGRESS("UpdateCruiseList: the current window devID is NULL,query failure");
        return false;
    }
    if (!info.pVideoPlay)
        return false;
    if (info.pVideoPlay->GetVideoState() != kPlaying) {
        const QByteArray paneId = info.deviceId.toUtf8();
        VBL_PROGRESS("UpdateCruiseList: the current window(devId:[%s],channelId[%d] )does not play a video,query "
                     "failure",
            paneId.constData(), info.channel);
        return false;
    }
    // Adopts the pane's identity before asking, so that commands and edits address the same
    // channel as the list.
    m_strDeviceId = info.deviceId;
    m_strDevUser = info.userName;
    m_strDevPassword = info.password;
    m_nChannelId = info.channel;
    if (presets) {
        Prepoint_Info_t request;
        request.deviceId = info.deviceId;
        request.channelId = info.channel;
        // Type 1 asks for the preset list and comes back as operation 1 in the reply. The cruise
        // list is type 0, sent without an editor.
        emit sgnPrepointControl(request, 1);
    } else {
        Cruiset_Info_t request;
        request.deviceId = info.deviceId;
        request.channelId = info.channel;
        emit sgnCruiseControl(nullptr, request, 0);
    }
    return true;
}

void QPtzControlEx2::UpdatePrepointList(const QString &strDeviceId, int nChannelId)
{
    RequestList(strDeviceId, nChannelId, true);
}

void QPtzControlEx2::UpdateCruiseList(const QString &strDeviceId, int nChannelId)
{
    RequestList(strDeviceId, nChannelId, false);
}

// Returns a copy. A preset that is not listed comes back with the pointCode "-1", which callers
// must test before using the record.
Prepoint_Info_t QPtzControlEx2::FindPrepointById(int id) const
{
    for (const Prepoint_Info_t &preset : m_prepoints) {
        if (preset.id == id)
            return preset;
    }
    Prepoint_Info_t none;
    none.pointCode = QStringLiteral("-1");
    return none;
}

// Makes the widget only; the record list is left alone. That lets a search rebuild rows from
// existing records, while AddPrepointRow adds the record as well.
PrepointWidget *QPtzControlEx2::MakePrepointRow(const Prepoint_Info_t &preset)
{
    auto *row = new PrepointWidget(this, m_prepoints);
    row->SetEditable(MayEdit(m_nAccountType));
    connect(row, &PrepointWidget::sgnPrepointEdit, this, &QPtzControlEx2::OnPrepointEdit);
    row->SetPrepointInfo(preset, false);
    row->SetPtzPanel(this);
    m_pPrepointList->addWidget(row);
    m_prepointRows.append(row);
    return row;
}

CruiseWidget *QPtzControlEx2::MakeCruiseRow(const Cruiset_Info_t &cruise)
{
    auto *row = new CruiseWidget(this, m_prepoints);
    row->SetEditable(MayEdit(m_nAccountType));
    connect(row, &CruiseWidget::sgnCruiseEdit, this, &QPtzControlEx2::OnCruiseEdit);
    row->SetCruiseInfo(cruise);
    row->UpdateCruiseName();
    row->SetCruiseState(cruise.running, true);
    row->SetPtzPanel(this);
    m_pCruiseList->addWidget(row);
    m_cruiseRows.append(row);
    return row;
}

void QPtzControlEx2::AddPrepointRow(const Prepoint_Info_t &preset)
{
    MakePrepointRow(preset);
    m_prepoints.append(preset);
    m_pStackedWidget->setCurrentIndex(kPresetPage);
}

// Unlike AddPrepointRow it leaves the page alone: the cruise reply switches once after its whole
// list, and OnCruiseEdit has switched already.
void QPtzControlEx2::AddCruiseRow(const Cruiset_Info_t &cruise)
{
    MakeCruiseRow(cruise);
    m_cruises.append(cruise);
}

namespace {

// Takes the row out of its list and layout; it goes once its events are done.
void DropRow(QWidget *row, QLayout *layout)
{
    layout->removeWidget(row);
    row->hide();
    row->deleteLater();
}

// Drops the first record and the first row that show the number.
template <typename Record, typename Row, typename RecordNumber, typename RowNumber>
void DropNumber(QList<Record> &records, QList<Row *> &rows, QLayout *layout, const QString &number,
    RecordNumber recordNumber, RowNumber rowNumber)
{
    // Records and rows are searched separately because their indexes can differ: after a search
    // the rows show only part of the records. A number that is not found changes nothing.
    for (int i = 0; i < records.size(); ++i) {
        if (recordNumber(records.at(i)) == number) {
            records.removeAt(i);
            break;
        }
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (rowNumber(rows.at(i)) == number) {
            DropRow(rows.takeAt(i), layout);
            break;
        }
    }
}

// Removes the widgets only. The records stay for the caller to clear or, after a search, to build
// new rows from.
template <typename Row> void DropAll(QList<Row *> &rows, QLayout *layout)
{
    for (Row *row : qAsConst(rows))
        DropRow(row, layout);
    rows.clear();
}

} // namespace

void QPtzControlEx2::RemovePrepointByCode(const QString &code)
{
    // Harmless when the code is already gone, so a removal announced by the handler and again by
    // the platform's reply takes away one preset, not two.
    DropNumber(
        m_prepoints, m_prepointRows, m_pPrepointList, code, [](const Prepoint_Info_t &p) { return p.pointCode; },
        [](PrepointWidget *row) { return row->GetPointCode(); });
    // Both tabs share one hint page, so only the tab on view may bring it up.
    if (m_pBtnPrepoint->isChecked())
        ShowEmptyHint(true);
}

void QPtzControlEx2::RemoveCruiseByNumber(const QString &number)
{
    DropNumber(
        m_cruises, m_cruiseRows, m_pCruiseList, number, [](const Cruiset_Info_t &c) { return c.number; },
        [](CruiseWidget *row) { return row->GetCruiseInfo().number; });
    if (m_pBtnCruise->isChecked())
        ShowEmptyHint(false);
}

void QPtzControlEx2::RemoveAllPrepointRows()
{
    DropAll(m_prepointRows, m_pPrepointList);
    // Passing false spares the add button's row while its dialog is still open, so a refreshed
    // list does not interrupt the user's input.
    DropNewPrepointRow(false);
    if (m_pBtnPrepoint->isChecked())
        ShowEmptyHint(true);
}

// The add button's row goes once its add was asked for: answered, refused or overtaken by a new
// list. While its dialog is still open only a change of channel (whileOpen) takes it away.
void QPtzControlEx2::DropNewPrepointRow(bool whileOpen)
{
    if (!m_pNewPrepointRow || (!whileOpen && !m_bNewPrepointAsked))
        return;
    DropRow(m_pNewPrepointRow, m_pPrepointList);
    // Clearing the pointer is what allows the next add: AddPrepoint refuses as long as a new row
    // exists.
    m_pNewPrepointRow = nullptr;
    m_bNewPrepointAsked = false;
}

void QPtzControlEx2::RemoveAllCruiseRows()
{
    DropAll(m_cruiseRows, m_pCruiseList);
    if (m_pBtnCruise->isChecked())
        ShowEmptyHint(false);
}

namespace {

// For fields that the platform sends as strings: "12" gives 12. A JSON number gives 0 here,
// because toString returns an empty text for it, so such fields, like id, are read with toInt
// directly.
int IntOfString(const QJsonValue &value) { return value.toString().toInt(); }

} // namespace

void QPtzControlEx2::getHttpPrepointInfoResult(QString reply, int operation)
{
    ApplyPrepointReply(reply, operation);
    // Whatever an add's answer says, the add button's row has served: a stored preset came with
    // a row of its own, and a refusal or a failed transfer adds nothing.
    if (operation == kAddPreset)
        DropNewPrepointRow(false);
}

// The shape of "data" tells what was answered. An array is the full preset list, an object with
// failType a refusal, an object with id, pointCode and pointName one stored preset, and any other
// object confirms a removal.
void QPtzControlEx2::ApplyPrepointReply(const QString &reply, int operation)
{
    // Only a failed list request may show the hint, and only on the preset tab. A failed edit
    // leaves the rows on view.
    auto failureHint = [&] {
        if (operation == 1 && m_pBtnPrepoint->isChecked())
            ShowEmptyHint(true);
    };
    QJsonObject object;
    if (!PtzReplyJson::Parse(reply, &object)) {
        failureHint();
        return;
    }
    // Does not return, because a failed reply may still carry data, such as a failType, that is
    // handled below.
    if (object.value(QStringLiteral("success")) == QJsonValue(false))
        failureHint();
    if (!object.contains(QStringLiteral("data")))
        return;
    const QJsonValue data = object.value(QStringLiteral("data"));
    if (data.isArray()) {
        const QJsonArray list = data.toArray();
        const QJsonValue first = list.isEmpty() ? QJsonValue() : list.first();
        if (first.isObject() && first.toObject().contains(QStringLiteral("defaultMsg")))
            return;
        PlayWndInfo pane;
        ActivePane(&pane);
        // An empty array arrives here as well, since first is then a null value. It means there
        // are no presets, so rows and records both go.
        if (!first.isObject()) {
            VBL_FAILURE("QPtzControlEx2,get Prepoint exception!");
            RemoveAllPrepointRows();
            m_prepoints.clear();
            return;
        }
        const QJsonObject head = first.toObject();
        // An answer can arrive after the user has moved to another pane. The first entry speaks
        // for the whole list: with the pane on channel 2, a list for channel 1 is dropped and the
        // present rows stay.
        if (IntOfString(head.value(QStringLiteral("channelId"))) != pane.channel
            || head.value(QStringLiteral("deviceId")).toString() != pane.deviceId) {
            VBL_FAILURE("Current Window and retrun infomation inconsistent");
            return;
        }
        if (m_pBtnPrepoint->isChecked()) {
            SetHint(PresetHint());
            m_pStackedWidget->setCurrentIndex(kEmptyPage);
        }
        // The old list goes before the state is tested, so a pane that has stopped playing ends up
        // empty instead of showing outdated presets.
        RemoveAllPrepointRows();
        m_prepoints.clear();
        if (!m_pVideoManager || m_pVideoManager->GetCurrentVideoState() != kPlaying)
            return;
        for (const QJsonValue &entry : list) {
            if (!entry.isObject())
                continue;
            const QJsonObject item = entry.toObject();
            Prepoint_Info_t preset;
            preset.channelId = IntOfString(item.value(QStringLiteral("channelId")));
            preset.deviceId = item.value(QStringLiteral("deviceId")).toString();
            preset.id = item.value(QStringLiteral("id")).toInt();
            preset.pointCode = item.value(QStringLiteral("pointCode")).toString();
            preset.pointName = item.value(QStringLiteral("pointName")).toString();
            AddPrepointRow(preset);
        }
        // AddPrepointRow has already switched to the preset page, so the tab is brought in line
        // with it even if the user was on the cruise tab.
        m_pBtnPrepoint->setChecked(true);
        m_pBtnCruise->setChecked(false);
        if (!m_prepoints.isEmpty() && m_pBtnPrepoint->isChecked())
            m_pStackedWidget->setCurrentIndex(kPresetPage);
        return;
    }
    if (!data.isObject())
        return;
    const QJsonObject item = data.toObject();
    if (item.contains(QStringLiteral("failType"))) {
        static const QMap<int, const char *> texts { { 2, "Service add preset point exception!" },
            { 3, "Service select preset point exception!" }, { 4, "Service update preset point exception!" },
            { 5, "Service delete preset point exception!" } };
        const char *text = texts.value(IntOfString(item.value(QStringLiteral("failType"))), "");
        ShowInformation(tr("Notice"), tr(text), kButtonOk);
        return;
    }
    if (item.contains(QStringLiteral("id")) && item.contains(QStringLiteral("pointCode"))
        && item.contains(QStringLiteral("pointName"))) {
        Prepoint_Info_t preset;
        preset.channelId = IntOfString(item.value(QStringLiteral("channelId")));
        preset.deviceId = item.value(QStringLiteral("deviceId")).toString();
        preset.id = item.value(QStringLiteral("id")).toInt();
        preset.pointCode = item.value(QStringLiteral("pointCode")).toString();
        preset.pointName = item.value(QStringLiteral("pointName")).toString();
        // Records are matched by id and rows by number, and a hit on either side prevents a second
        // row for the same preset. The row also takes the platform's id, without which
        // SendPrepointEdit would refuse a later rename.
        bool matched = false;
        for (Prepoint_Info_t &listed : m_prepoints) {
            if (listed.id == preset.id) {
                listed.pointName = preset.pointName;
                listed.pointCode = preset.pointCode;
                matched = true;
            }
        }
        for (PrepointWidget *row : qAsConst(m_prepointRows)) {
            if (row->GetPointCode() == preset.pointCode) {
                Prepoint_Info_t shown = row->GetPrepointInfo();
                shown.id = preset.id;
                shown.pointName = preset.pointName;
                row->SetPrepointInfo(shown, false);
                matched = true;
            }
        }
        if (!matched) {
            preset.editState = 3;
            MakePrepointRow(preset);
            m_prepoints.append(preset);
        }
        return;
    }
    // This answer names no preset, so the code kept by RemovePrepoint is used. If the row went at
    // that time already, nothing more happens.
    RemovePrepointByCode(m_strPendingCode);
}

// Works like the preset reply: an array replaces the list, an object with failType brings a
// notice, and an object with id, number and name gives a stored cruise its platform id. Replies
// without "data" are ignored.
void QPtzControlEx2::getHttpCruiseInfoResult(QString reply)
{
    QJsonObject object;
    if (!PtzReplyJson::Parse(reply, &object) || !object.contains(QStringLiteral("data")))
        return;
    const QJsonValue data = object.value(QStringLiteral("data"));
    if (data.isArray()) {
        const QJsonArray list = data.toArray();
        // An empty list has no first entry to compare with the pane, so it skips the check and
        // goes on to clear the rows.
        if (!list.isEmpty()) {
            if (!list.first().isObject()) {
                VBL_FAILURE("QPtzControlEx2,get Cruise exception!");
                return;
            }
            PlayWndInfo pane;
            ActivePane(&pane);
            const QJsonObject head = list.first().toObject();
            if (IntOfString(head.value(QStringLiteral("channelId"))) != pane.channel
                || head.value(QStringLiteral("deviceId")).toString() != pane.deviceId) {
                VBL_FAILURE("Current Window and retrun infomation inconsistent");
                return;
            }
        }
        if (m_pBtnCruise->isChecked()) {
            SetHint(CruiseHint());
            m_pStackedWidget->setCurrentIndex(kEmptyPage);
        }
        RemoveAllCruiseRows();
        m_cruises.clear();
        // The channel holds at most 8 cruises, the limit AddCruise keeps too. A list of 8 is
        // shown; one of 9 is not shown at all, and the old rows are gone by then.
        if (!m_pVideoManager || m_pVideoManager->GetCurrentVideoState() != kPlaying || list.size() > 8
            || list.isEmpty())
            return;
        for (const QJsonValue &entry : list) {
            if (!entry.isObject())
                continue;
            const QJsonObject item = entry.toObject();
            Cruiset_Info_t cruise;
            cruise.channelId = IntOfString(item.value(QStringLiteral("channelId")));
            cruise.deviceId = item.value(QStringLiteral("deviceId")).toString();
            cruise.id = item.value(QStringLiteral("id")).toInt();
            cruise.name = item.value(QStringLiteral("name")).toString();
            cruise.number = item.value(QStringLiteral("number")).toString();
            cruise.running = item.value(QStringLiteral("isEnableCruise")).toInt() != 0;
            const QJsonValue rels = item.value(QStringLiteral("pointPlanPrePointRels"));
            if (rels.isArray()) {
                const QJsonArray points = rels.toArray();
                // Leaves out the whole cruise, not just the surplus points, when it has more than
                // 255 of them.
                if (points.size() > 255)
                    continue;
                for (const QJsonValue &point : points) {
                    if (!point.isObject())
                        continue;
                    const QJsonObject rel = point.toObject();
                    const int pointId = rel.value(QStringLiteral("pointId")).toInt();
                    // A cruise point carries only a preset id; number and name come from
                    // m_prepoints. Points whose preset is not listed are left out of the cruise.
                    Prepoint_Info_t preset = FindPrepointById(pointId);
                    if (preset.pointCode == QLatin1String("-1"))
                        continue;
                    if (rel.contains(QStringLiteral("sort")))
                        preset.position = rel.value(QStringLiteral("sort")).toInt();
                    // Positions count from 1, so 0 means that the point has no place in the tour.
                    if (preset.position == 0)
                        continue;
                    // Keyed by preset id, so a preset occurs once per cruise and the last entry
                    // wins: the same id with sort 2 and then 5 keeps position 5.
                    cruise.presets.insert(pointId, preset);
                }
            }
            AddCruiseRow(cruise);
            // Only ever set here; OnSetVideoInfo and OnCruiseStateResult are the places that can
            // clear it. While it is set, moves are blocked and AddPrepoint refuses.
            if (cruise.running)
                m_bCruising = true;
        }
        // Unlike the preset list, a cruise list does not bring its tab forward; it fills the page
        // only when the user is already there.
        if (m_pBtnCruise->isChecked() && !m_cruises.isEmpty()) {
            m_pStackedWidget->setCurrentIndex(kCruisePage);
            m_pBtnCruise->setChecked(true);
            m_pBtnPrepoint->setChecked(false);
        }
        return;
    }
    if (!data.isObject())
        return;
    const QJsonObject item = data.toObject();
    if (item.contains(QStringLiteral("failType"))) {
        static const QMap<int, const char *> texts { { 10, "Service select cruise exception!" },
            { 12, "Service delete cruise exception!" } };
        const char *text = texts.value(IntOfString(item.value(QStringLiteral("failType"))), "");
        ShowInformation(tr("Notice"), tr(text), kButtonOk);
        return;
    }
    if (item.contains(QStringLiteral("id")) && item.contains(QStringLiteral("number"))
        && item.contains(QStringLiteral("name"))) {
        Cruiset_Info_t cruise;
        cruise.id = item.value(QStringLiteral("id")).toInt();
        cruise.number = item.value(QStringLiteral("number")).toString();
        cruise.name = item.value(QStringLiteral("name")).toString();
        OnCruiseSqlIDchanged(cruise);
    }
}

// Number and name must both match before the id is taken over, in the record and in its row. Until
// then a new cruise has no positive id, and OnCruiseEdit refuses everything but its adding.
void QPtzControlEx2::OnCruiseSqlIDchanged(Cruiset_Info_t &info)
{
    for (Cruiset_Info_t &listed : m_cruises) {
        if (listed.number == info.number && listed.name == info.name)
            listed.id = info.id;
    }
    for (CruiseWidget *row : qAsConst(m_cruiseRows)) {
        Cruiset_Info_t shown = row->GetCruiseInfo();
        if (shown.number == info.number && shown.name == info.name) {
            shown.id = info.id;
            row->SetCruiseInfo(shown);
        }
    }
}

void QPtzControlEx2::OnPrepointEdit(Prepoint_Info_t &info, int type)
{
    // An add the panel refuses itself is never answered: the add button's row goes at once.
    if (!SendPrepointEdit(info, type) && type == kAddPreset)
        DropNewPrepointRow(false);
}

bool QPtzControlEx2::SendPrepointEdit(Prepoint_Info_t &info, int type)
{
    PlayWndInfo pane;
    if (!ActivePane(&pane))
        return false;
    // Gateway channels can add and delete presets but not rename (2) or overwrite (4) them, so the
    // user is told to delete and add again.
    if (IsGatewayAccess(pane.accessSource) && (type == 2 || type == 4)) {
        ShowInformation(tr("Notice"),
            tr("this Device do not support modify Prepoint,you can try delete prepoint and then reAdd"), kButtonOk);
        return false;
    }
    // An add has no platform id yet and an overwrite gets its id below; every other edit needs a
    // positive one.
    if (type == kAddPreset || type == 4 || info.id > 0) {
        if (type == kAddPreset) {
            for (const Prepoint_Info_t &listed : qAsConst(m_prepoints)) {
                // Numbers are compared as integers, so "07" and "7" collide. The add is refused
                // without a message, and OnPrepointEdit then removes the new row.
                if (listed.pointCode.toInt() == info.pointCode.toInt())
                    return false;
            }
        }
        if (type == 4)
            GetPrepointId(info); // the name before the overwrite stays in previousName
        emit sgnPrepointControl(info, type);
        return true;
    }
    ShowInformation(QString(), tr(" PrePoint information exception!"), kButtonOk);
    return false;
}

void QPtzControlEx2::OnCruiseEdit(Cruiset_Info_t &info, int type)
{
    m_pStackedWidget->setCurrentIndex(kCruisePage);
    // Null when the signal comes from the cruise editor instead of a list row; the waiting test
    // below then does not apply.
    auto *row = qobject_cast<CruiseWidget *>(sender());
    if (m_bWaiting && row && (type == 13 || type == 38)) {
        // A switch is still on its way: the row goes back to what the camera does.
        if (type == 13)
            row->SetCruiseState(!info.running, true);
        return;
    }
    // Only adding (1000) may come without a platform id, since OnCruiseSqlIDchanged delivers it
    // later.
    if (info.id <= 0 && type != 1000) {
        ShowInformation(QString(), tr(" Cruise information exception!"), kButtonOk);
        return;
    }
    if (type == 13) {
        // Remembered so that OnCruiseStateResult can turn this row's switch back if the camera
        // refuses.
        m_pCurrentCruiseRow = row;
        emit sgnCruiseControl(nullptr, info, 2);
    } else if (type == 38) {
        emit sgnCruiseControl(nullptr, info, 1);
    } else if (type == 1000) {
        AddCruiseRow(info);
    } else if (type == 1001) {
        // The row shows the saved cruise already; the list keeps it too, for names and searches.
        for (Cruiset_Info_t &listed : m_cruises) {
            if (listed.number == info.number)
                listed = info;
        }
    }
}

// Builds a bare record of device, channel and number, without id, name or presets, so the receiver
// of type 3 can rely on nothing else.
void QPtzControlEx2::OnCloseCruise(const QString &strDeviceId, int nChannelId, int nCruiseCode)
{
    Cruiset_Info_t record;
    record.running = false;
    record.channelId = nChannelId;
    record.number = QString::number(nCruiseCode);
    record.deviceId = strDeviceId;
    emit sgnCruiseControl(nullptr, record, 3);
}

void QPtzControlEx2::OnAddCmd()
{
    if (m_pBtnPrepoint->isChecked())
        AddPrepoint();
    else
        AddCruise();
}

void QPtzControlEx2::AddPrepoint()
{
    if (m_bCruising) {
        VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"), Cruising(), kButtonOk);
        return;
    }
    // One new preset at a time: the pointer stays set until the row is dropped, after the reply,
    // on a refusal or when the channel changes.
    if (m_pNewPrepointRow) {
        VBL_PROGRESS("now Add preponit Widget don't add again ");
        return;
    }
    auto *row = new PrepointWidget(this, m_prepoints);
    // Listed once its dialog's OK asks for the add, shown under the list while the platform
    // decides on it; marked before the panel passes it on, so that an answer given at once finds
    // it asked.
    row->hide();
    // Qt calls slots in the order of their connection, so this one must stay ahead of the
    // connection to OnPrepointEdit. The other way round, a refusal given at once would find the
    // row not yet asked for and leave it standing.
    connect(row, &PrepointWidget::sgnPrepointEdit, this, [this, row](Prepoint_Info_t &, int type) {
        if (type != kAddPreset)
            return;
        m_bNewPrepointAsked = true;
        m_pPrepointList->addWidget(row);
        row->show();
    });
    connect(row, &PrepointWidget::sgnPrepointEdit, this, &QPtzControlEx2::OnPrepointEdit);
    // Proposes one more than the largest number and does not fill gaps: 1, 2 and 7 give 8, and an
    // empty list gives 1. The user can still change it in the dialog.
    int largest = 0;
    for (const Prepoint_Info_t &listed : qAsConst(m_prepoints))
        largest = qMax(largest, listed.pointCode.toInt());
    Prepoint_Info_t preset;
    preset.pointCode = QString::number(largest + 1);
    preset.pointName = tr("New Prepoint");
    preset.deviceId = m_strDeviceId;
    preset.channelId = m_nChannelId;
    // No platform id yet; the reply to the add brings the real one.
    preset.id = -1;
    row->SetPrepointInfo(preset, true);
    row->SetPtzPanel(this);
    row->setObjectName(QStringLiteral("PrePointWidget") + preset.pointCode);
    m_pNewPrepointRow = row;
    m_bNewPrepointAsked = false;
    m_pStackedWidget->setCurrentIndex(kPresetPage);
    auto *dialog = new QPreSetPosDlg(row, m_prepoints);
    dialog->SetPrepointInfo(preset, false);
    connect(dialog, &QPreSetPosDlg::sgnPrepointCtrl, row, &PrepointWidget::OnPrepointCtrl);
    dialog->show();
}

void QPtzControlEx2::AddCruise()
{
    int free = -1;
    // Finds the lowest free number from 0 to 7: with 0, 1 and 3 in use it stops at 2. The cruise
    // list is compared by integer value.
    for (int number = 0; number < 8 && free < 0; ++number) {
        bool used = false;
        for (const Cruiset_Info_t &listed : qAsConst(m_cruises))
            used = used || listed.number.toInt() == number;
        if (!used)
            free = number;
    }
    // Refuses from the eighth listed cruise on, before any editor is opened.
    if (m_cruises.size() > 7) {
        VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"), tr("the cruise num no more than 8!"), kButtonOk);
        return;
    }
    if (free < 0) {
        VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"), tr(" the range of cruise num is 0-7 !"), kButtonOk);
        return;
    }
    Cruiset_Info_t cruise;
    cruise.number = QString::number(free);
    cruise.name = QStringLiteral("New Cruise");
    cruise.channelId = m_nChannelId;
    cruise.deviceId = m_strDeviceId;
    QCruiseSetWidget *editor = QCruiseSetWidget::OpenInDialog(this, tr("New Cruise"), true, m_prepoints, cruise, this);
    // The editor reports the saved cruise first as an edit and its platform id separately, so both
    // signals are needed for a row that can be edited later.
    connect(editor, &QCruiseSetWidget::sgnCruiseEdit, this, &QPtzControlEx2::OnCruiseEdit);
    connect(editor, &QCruiseSetWidget::sgnCruiseSqlIDchanged, this, &QPtzControlEx2::OnCruiseSqlIDchanged);
}

void QPtzControlEx2::OnSearchPreointAndCruise(QString strName)
{
    if (m_pBtnPrepoint->isChecked())
        OnShowRegExpPrepointList(strName);
    else
        OnShowRegExpCruiseList(strName);
}

namespace {

// Rows for the records whose name holds the text (case-sensitive), in list order; false with none.
template <typename Record, typename Name, typename Make>
bool ShowMatching(const QList<Record> &records, const QString &text, Name name, Make make)
{
    bool shown = false;
    for (const Record &record : records) {
        if (name(record).contains(text, Qt::CaseSensitive)) {
            make(record);
            shown = true;
        }
    }
    return shown;
}

} // namespace

void QPtzControlEx2::OnShowRegExpPrepointList(const QString &text)
{
    // An emptied search box asks the platform for the list again instead of rebuilding the rows
    // from the records.
    if (text.isEmpty()) {
        UpdatePrepointList(m_strDeviceId, m_nChannelId);
        return;
    }
    // Takes away only the rows. The records remain the source for the next search, so "ab"
    // followed by "a" can bring back presets that the first search left out.
    RemoveAllPrepointRows();
    if (ShowMatching(
            m_prepoints, text, [](const Prepoint_Info_t &p) { return p.pointName; },
            [this](const Prepoint_Info_t &p) { MakePrepointRow(p); }))
        m_pStackedWidget->setCurrentIndex(kPresetPage);
    else
        CCommonBasis::Toast(tr("No preset point!"));
}

void QPtzControlEx2::OnShowRegExpCruiseList(const QString &text)
{
    if (text.isEmpty()) {
        UpdateCruiseList(m_strDeviceId, m_nChannelId);
        return;
    }
    // The cruise records stay for the next search as with presets, and the rows made here start
    // with the running state kept in them.
    RemoveAllCruiseRows();
    if (ShowMatching(
            m_cruises, text, [](const Cruiset_Info_t &c) { return c.name; },
            [this](const Cruiset_Info_t &c) { MakeCruiseRow(c); }))
        m_pStackedWidget->setCurrentIndex(kCruisePage);
    else
        CCommonBasis::Toast(tr("No Cruise!"));
}

// ---- listener: list upkeep ----

void QPtzControlEx2::RemovePrepoint(QString pointCode)
{
    // Kept for the platform's reply to the removal, which does not name the preset.
    m_strPendingCode = pointCode;
    RemovePrepointByCode(pointCode);
}

void QPtzControlEx2::AddCruisePointFailed() { emit sgnAddCruisePointFailed(); }

void QPtzControlEx2::RemoveCruise(QString number) { RemoveCruiseByNumber(number); }

// Turns off the switches of all rows but the given one. It works on the rows alone and leaves the
// records in m_cruises unchanged.
void QPtzControlEx2::ResetOtherCruises(int number)
{
    for (CruiseWidget *row : qAsConst(m_cruiseRows)) {
        if (row->GetCruiseInfo().number.toInt() != number)
            row->SetCruiseState(false, true);
    }
}

// cruise.running is the state that was asked for. On failure the row therefore returns to the
// opposite: a failed start, with running true, shows the cruise as stopped again.
void QPtzControlEx2::OnCruiseStateResult(bool success, Cruiset_Info_t &cruise)
{
    if (!success) {
        if (m_pCurrentCruiseRow)
            m_pCurrentCruiseRow->SetCruiseState(!cruise.running, true);
        ShowInformation(tr("Notice"), tr("Cruise") + cruise.number + tr("Failure to start or stop !"), kButtonOk);
        return;
    }
    bool anyRunning = false;
    for (Cruiset_Info_t &listed : m_cruises) {
        // The record is replaced before its flag is read, so the new state of this cruise counts
        // in anyRunning. The panel stays blocked for moves as long as one listed cruise is
        // running.
        if (listed.number == cruise.number)
            listed = cruise;
        anyRunning = anyRunning || listed.running;
    }
    m_bCruising = cruise.running || anyRunning;
    emit sgnSeWindowCruiseState(cruise.running, cruise.number.toInt());
}

// Spares a row whose dialog is still open; only an add that was actually asked for is withdrawn.
void QPtzControlEx2::AddPrepointFailed() { DropNewPrepointRow(false); }

void QPtzControlEx2::RevertPrepoint(Prepoint_Info_t &preset)
{
    for (PrepointWidget *row : qAsConst(m_prepointRows)) {
        if (row->GetPointCode() == preset.pointCode)
            row->RestorePrepoint();
    }
}

// Finds the preset by its number, which a rename does not change. The row takes the whole record,
// while the listed one takes only name and id and keeps its device and channel.
void QPtzControlEx2::UpdatePrepoint(Prepoint_Info_t &preset)
{
    for (PrepointWidget *row : qAsConst(m_prepointRows)) {
        if (row->GetPointCode() == preset.pointCode)
            row->SetPrepointInfo(preset, false);
    }
    for (Prepoint_Info_t &listed : m_prepoints) {
        if (listed.pointCode == preset.pointCode) {
            listed.pointName = preset.pointName;
            listed.id = preset.id;
        }
    }
}

// Leaves the id as it was when no listed preset has this code. The codes are compared as text
// here, so they must be written the same way.
void QPtzControlEx2::GetPrepointId(Prepoint_Info_t &preset)
{
    for (const Prepoint_Info_t &listed : qAsConst(m_prepoints)) {
        if (listed.pointCode == preset.pointCode) {
            preset.id = listed.id;
            return;
        }
    }
}

// Fills the caller's record only when the number is found. The copy reports running as false
// whatever the list says; the listed record itself is not changed.
bool QPtzControlEx2::FindCruise(Cruiset_Info_t &cruise, int number)
{
    for (const Cruiset_Info_t &listed : qAsConst(m_cruises)) {
        if (listed.number.toInt() == number) {
            cruise = listed;
            cruise.running = false;
            return true;
        }
    }
    return false;
}

// Holds back the cruise switches until the camera has answered, but only when a cruise is running.
// While m_bWaiting is set, OnCruiseEdit refuses types 13 and 38 from a row. Calling it again
// starts the second anew.
void QPtzControlEx2::WaitReply()
{
    if (!m_bCruising)
        return;
    m_bWaiting = true;
    m_waitTimer.start();
}

void QPtzControlEx2::QuitWait()
{
    if (!m_bWaiting)
        return;
    m_bWaiting = false;
    // Stopped so that an old timeout cannot end a later wait too early.
    m_waitTimer.stop();
}
