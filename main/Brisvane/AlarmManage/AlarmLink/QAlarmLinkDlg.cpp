/*
 * Shows one alarm at a time in a frameless dialog: its linked live video, recordings and pictures
 * on three stacked pages, beside a panel where the user answers it. The constructor builds only
 * the empty form; InitWebView adds the web page, the views and the list, so SetHostObjects has to
 * come before it. SetAlarmLinkDlgInfo parses a message into m_alarmInfo and hands the parts on.
 * ReplyAndClose answers the main page and starts a delayed close, and closeEvent calls Reset to
 * empty the dialog. The channel list and picture arrows lie in screen coordinates and are placed
 * again when the dialog moves.
 */
#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"

#include "AlarmManage/AlarmLink/AlarmRecordManager.h"
#include "AlarmManage/AlarmLink/AlarmVideoManager.h"
#include "AlarmManage/AlarmLink/QEventInfoWidget.h"
#include "AlarmManage/AlarmLink/QStayTopWidget.h"
#include "Browser/CBrowser.h"
#include "Browser/PageCall.h"
#include "Browser/PageLog.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/SkinStyleSheet.h"
#include "CommonModule/TextFit.h"
#include "PublicManager/TranslucentWindow.h"
#include "VideoWnd/StyledBackground.h"
#include "vbl/DPrintLog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {
constexpr int kMinWidth = 744;
constexpr int kMinHeight = 436;
// The video views' module number: their covers are named after it.
constexpr int kAlarmViewModule = 6;
// Each of the two views makes this many panes up front, while the dialog itself opens channels and
// records in pane 0 only.
constexpr int kPanes = 16;
constexpr int kStayTopCollapsed = 25;
constexpr int kStayTopExpanded = 145;
constexpr int kStayTopLeft = 8; // the list's place in the dialog
// Distance from the frame edge that counts as the edge in RegionAt. The comparison is inclusive:
// with the left edge at x = 100, positions up to 103 are in the band.
constexpr int kFrameBand = 3;
// Region code for moving the whole dialog. Codes 0 to 7 are the edges and corners, and 8 is also
// the index of the arrow cursor in mouseMoveEvent, so the number and that table must change
// together.
constexpr int kMoveRegion = 8;
} // namespace

// Members that InitWebView creates do not exist yet when this returns, which is why the setters
// and handlers test them before use.
QAlarmLinkDlg::QAlarmLinkDlg(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    // Without tracking, Qt sends move events only while a button is held, and the cursor could not
    // show the resize edges on a mere hover.
    setMouseTracking(true);
    setMinimumSize(kMinWidth, kMinHeight);
    // Registration by name lets these two structs travel as arguments of queued signals.
    qRegisterMetaType<VideoInfo_t>("VideoInfo_t");
    qRegisterMetaType<RecordLinkInfo_t>("RecordLinkInfo_t");
    BuildForm();
    // The timer has two jobs: it closes the dialog a moment after a reply, and while it is active
    // it marks the alarm as answered, which ReplyAndClose and OnGetCloseSound both test.
    m_pCloseTimer = new QTimer(this);
    m_pCloseTimer->setSingleShot(true);
    connect(m_pCloseTimer, &QTimer::timeout, this, &QWidget::close);
}

// The views are child widgets that the QWidget base destroys after this body, so their media is
// released here while they are still whole.
QAlarmLinkDlg::~QAlarmLinkDlg()
{
    if (m_pVideoManager)
        m_pVideoManager->ReleaseLinkMedia();
    if (m_pRecordManager)
        m_pRecordManager->ReleaseLinkMedia();
    m_mainPage.SetView(nullptr);
}

// Builds the fixed skeleton: a title row above the main area, which holds the tabs and the stacked
// pages on the left and the event panel on the right, sharing the width 2 to 1. The pages stay
// empty until InitWebView. Some object names set here are used later for lookups, so renaming one
// means following its uses.
void QAlarmLinkDlg::BuildForm()
{
    setWindowTitle("QAlarmLinkDlg");
    resize(744, 448);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName("verticalLayout_4");
    outer->setContentsMargins(1, 1, 1, 1);
    auto *widget = new QWidget(this);
    widget->setObjectName("widget");
    m_pFormWidget = widget;
    auto *column = new QVBoxLayout(widget);
    // InitWebView finds this layout by its name to add the web page below the main area; under
    // another name the page would never get into the layout.
    column->setObjectName("verticalLayout_2");
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_pTitleWidget = new QWidget(widget);
    m_pTitleWidget->setObjectName("pTitleWidget");
    m_pTitleWidget->setMinimumSize(0, 40);
    m_pTitleWidget->setMaximumSize(16777215, 33);
    auto *titleLayout = new QHBoxLayout(m_pTitleWidget);
    titleLayout->setObjectName("horizontalLayout_2");
    titleLayout->setContentsMargins(2, 0, 2, 0);
    titleLayout->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *title = new QLabel(m_pTitleWidget);
    title->setObjectName("pTitleLab");
    titleLayout->addWidget(title);
    titleLayout->addSpacerItem(new QSpacerItem(625, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pMaxBtn = new QToolButton(m_pTitleWidget);
    m_pMaxBtn->setObjectName("MaxBtn");
    m_pMaxBtn->setFixedSize(20, 20);
    // Holds the real state as well as a value for the style: OnMaxBtnClicked reads it to choose
    // between enlarging and restoring, and resizeEvent keeps it current.
    m_pMaxBtn->setProperty("hasMaximized", false);
    m_pCloseBtn = new QToolButton(m_pTitleWidget);
    m_pCloseBtn->setObjectName("pCloseBtn");
    m_pCloseBtn->setFixedSize(20, 20);
    titleLayout->addWidget(m_pMaxBtn);
    titleLayout->addWidget(m_pCloseBtn);
    titleLayout->addSpacerItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    column->addWidget(m_pTitleWidget);

    m_pMainWidget = new QWidget(widget);
    m_pMainWidget->setObjectName("MainWidget");
    auto *mainLayout = new QHBoxLayout(m_pMainWidget);
    mainLayout->setObjectName("horizontalLayout");
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout();
    left->setObjectName("verticalLayout");
    left->setSpacing(0);
    auto *navigation = new QWidget(m_pMainWidget);
    m_pNavigationWidget = navigation;
    navigation->setObjectName("NavigationWidget");
    navigation->setFixedHeight(40);
    auto *navLayout = new QHBoxLayout(navigation);
    navLayout->setObjectName("horizontalLayout_3");
    navLayout->setSpacing(40);
    navLayout->setContentsMargins(20, 0, 0, 1);
    m_pVideoBtn = new QPushButton(tr("Linkage Video"), navigation);
    m_pVideoBtn->setObjectName("VideoBtn");
    m_pRecordBtn = new QPushButton(tr("Linkage Record"), navigation);
    m_pRecordBtn->setObjectName("RecordBtn");
    m_pPicBtn = new QPushButton(tr("Linkage Picture"), navigation);
    m_pPicBtn->setObjectName("PicBtn");
    // A click toggles the checkable button by itself; SwitchLinkPage then sets the checked state
    // of all three, so clicking the current tab again cannot leave it unchecked.
    for (QPushButton *button : { m_pVideoBtn, m_pRecordBtn, m_pPicBtn }) {
        button->setCheckable(true);
        button->setFixedSize(75, 40);
        navLayout->addWidget(button);
        connect(button, &QPushButton::clicked, this, &QAlarmLinkDlg::OnNapNavigationBar);
    }
    navLayout->addSpacerItem(new QSpacerItem(126, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    left->addWidget(navigation);
    auto *videoWidget = new QWidget(m_pMainWidget);
    m_pVideoWidget = videoWidget;
    videoWidget->setObjectName("VideoWidget");
    auto *videoLayout = new QVBoxLayout(videoWidget);
    videoLayout->setObjectName("verticalLayout_3");
    videoLayout->setSpacing(0);
    videoLayout->setContentsMargins(5, 5, 5, 5);
    m_pStackedWidget = new QStackedWidget(videoWidget);
    m_pStackedWidget->setObjectName("stackedWidget");
    // The order fixes the page numbers used throughout: 0 live video, 1 records, 2 pictures.
    for (const char *name : { "ChildVideoWidget", "ChildRecordWidget", "PicWidget" }) {
        auto *page = new QWidget();
        page->setObjectName(name);
        m_pStackedWidget->addWidget(page);
    }
    videoLayout->addWidget(m_pStackedWidget);
    left->addWidget(videoWidget, 1);
    mainLayout->addLayout(left, 2);
    m_pEventInfo = new QEventInfoWidget(m_pMainWidget);
    mainLayout->addWidget(m_pEventInfo, 1);
    column->addWidget(m_pMainWidget, 1);
    outer->addWidget(widget);

    connect(m_pMaxBtn, &QToolButton::pressed, this, &QAlarmLinkDlg::OnMaxBtnClicked);
    connect(m_pCloseBtn, &QToolButton::pressed, this, &QAlarmLinkDlg::OnCloseClicked);
}

// Takes both objects or neither. InitWebView passes the library to the views once, so a library
// set after that does not reach them from here.
void QAlarmLinkDlg::SetHostObjects(CBrowser *mainPage, Fluxar::IFluxar *library)
{
    if (!mainPage || !library)
        return;
    m_mainPage.SetView(mainPage);
    m_pFluxar = library;
}

// The limit lies 20 pixels under the given size: 1920 x 1080 gives 1900 x 1060. maximumSize() then
// serves as the enlarged size in OnMaxBtnClicked and as the test for it in resizeEvent.
void QAlarmLinkDlg::SetMaxSize(int width, int height)
{
    m_nMaxWidth = width;
    m_nMaxHeight = height;
    setMaximumSize(width - 20, height - 20);
}

// The stored part begins with a slash, so it is simply appended to the program's directory.
// InitWebView sets it from the skin.
QString QAlarmLinkDlg::DefaultPicture() const { return QCoreApplication::applicationDirPath() + m_strDefaultPic; }

// Second stage of construction. The page pointer doubles as the guard, so a repeated call does
// nothing and cannot make the views or connections twice.
void QAlarmLinkDlg::InitWebView()
{
    if (m_pOwnPage)
        return;
    m_pOwnPage = new CBrowser(this);
    connect(m_pOwnPage, &CBrowser::sgnCertificateErrorHandler, this, &QAlarmLinkDlg::OnHandleCertificateError);
    connect(m_pOwnPage, &CBrowser::request, this, &QAlarmLinkDlg::OnRPCcall);
    connect(m_pOwnPage, &QWebEngineView::loadProgress, this, &QAlarmLinkDlg::onLoadProcess);
    connect(m_pOwnPage, &QWebEngineView::loadFinished, this, &QAlarmLinkDlg::onLoadFinished);
    m_pOwnPage->setContextMenuPolicy(Qt::NoContextMenu);
    // The page shares the column with the main area, and SetShowMode shows one of them and hides
    // the other.
    if (auto *column = findChild<QVBoxLayout *>("verticalLayout_2"))
        column->addWidget(m_pOwnPage, 1);
    m_pOwnPage->load(QUrl(LocalConfig::Instance()->GetAlarmUrl()));

    m_strDefaultPic = QStringLiteral("/Skin/%1/default.jpg").arg(LocalConfig::Instance()->GetSkinPath());
    m_pTitleWidget->findChild<QLabel *>("pTitleLab")->setText(tr("Alarm of events"));
    m_pVideoBtn->setChecked(true);

    connect(m_pEventInfo, &QEventInfoWidget::sgnAlarmInfo, this, &QAlarmLinkDlg::OnGetAlarmInfo);
    connect(m_pEventInfo, &QEventInfoWidget::sgnRedeployInfo, this, &QAlarmLinkDlg::OnGetRedeployInfo);
    connect(m_pEventInfo, &QEventInfoWidget::sgnCloseDlg, this, &QWidget::close);
    connect(m_pEventInfo, &QEventInfoWidget::sgnCloseSound, this, &QAlarmLinkDlg::OnGetCloseSound);
    // These filters feed eventFilter, which resets the cursor over the form and holds back mouse
    // moves over the tabs and the video area.
    m_pVideoWidget->installEventFilter(this);
    m_pNavigationWidget->installEventFilter(this);
    m_pFormWidget->installEventFilter(this);

    QWidget *pictures = m_pStackedWidget->widget(2);
    m_pPicView = new QWebEngineView(pictures);
    m_pPicView->setContextMenuPolicy(Qt::NoContextMenu);
    auto *pictureLayout = new QHBoxLayout(pictures);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addWidget(m_pPicView);
    m_pStackedWidget->setCurrentIndex(0);

    m_pVideoManager = new AlarmVideoManager(m_pStackedWidget->widget(0), kAlarmViewModule, 0);
    m_pVideoManager->SetMenuModule(kAlarmViewModule);
    m_pVideoManager->SetMediaLibrary(m_pFluxar, 0);
    m_pVideoManager->InitPlayWnds(kPanes);
    m_pVideoManager->SetSplit(1, true);
    connect(m_pVideoManager, &AlarmVideoManager::sgnZylTokenChange, this, &QAlarmLinkDlg::OnZylTokenChange);
    auto *liveLayout = new QHBoxLayout(m_pStackedWidget->widget(0));
    liveLayout->setContentsMargins(0, 0, 0, 0);
    liveLayout->addWidget(m_pVideoManager);

    m_pRecordManager = new AlarmRecordManager(m_pStackedWidget->widget(1), kAlarmViewModule);
    m_pRecordManager->SetMenuModule(kAlarmViewModule);
    m_pRecordManager->SetRecordMediaLibrary(m_pFluxar);
    m_pRecordManager->CreatePlayWnds(kPanes, false);
    m_pRecordManager->SetSplit(1, true);
    // The signal is declared in AlarmVideoManager; the record view derives from that class, so
    // both views report a changed token through the same slot.
    connect(m_pRecordManager, &AlarmVideoManager::sgnZylTokenChange, this, &QAlarmLinkDlg::OnZylTokenChange);
    connect(m_pRecordManager, &AlarmRecordManager::sgnAddDownloadTask, this, &QAlarmLinkDlg::sgnAddDownloadTask);
    auto *recordLayout = new QHBoxLayout(m_pStackedWidget->widget(1));
    recordLayout->setContentsMargins(0, 0, 0, 0);
    recordLayout->addWidget(m_pRecordManager);
    // A token set before the views existed was only stored; it is handed to them now.
    if (!m_strToken.isEmpty())
        SetToken(m_strToken);

    // As tool windows the arrows are not laid out inside the dialog: they are moved in screen
    // coordinates by PlacePictureArrows and shown and hidden explicitly.
    for (QPushButton **arrow : { &m_pNextBtn, &m_pPreBtn }) {
        *arrow = new QPushButton(this);
        (*arrow)->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        (*arrow)->setAttribute(Qt::WA_TranslucentBackground);
        (*arrow)->setFixedSize(24, 90);
        (*arrow)->installEventFilter(this);
        connect(*arrow, &QPushButton::pressed, this, &QAlarmLinkDlg::OnSwitchPic);
    }
    m_pNextBtn->setObjectName(QStringLiteral("PNextBtn"));
    m_pPreBtn->setObjectName(QStringLiteral("PreBtn"));

    m_pStayTop = new QStayTopWidget(this);
    BuildStayTopList();
    m_pNextBtn->hide();
    m_pPreBtn->hide();

    setObjectName("QAlarmLinkDlg");
    // The object name is the key under which the skin's style sheet is read, so it has to be set
    // first. An empty sheet leaves the present style as it is.
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
    // Each tab 75 pixels wide, or as wide as its text needs in the style it now has.
    for (QPushButton *button : { m_pVideoBtn, m_pRecordBtn, m_pPicBtn })
        button->setFixedSize(TextFit::ButtonWidth(button, 75), 40);
    // SetShowMode only stores the mode while there is no page, so a mode chosen earlier takes
    // effect here.
    SetShowMode(m_nShowMode);
}

// Puts the list and its fold button side by side: the list is 145 - 25 = 120 pixels wide and the
// button 25, which together fill the unfolded container exactly. Both start folded and hidden;
// ShowStayTop brings them up.
void QAlarmLinkDlg::BuildStayTopList()
{
    auto *layout = new QHBoxLayout(m_pStayTop);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The dialog sizes the container itself, folded or not: the layout's minimum, still that of
    // the unfolded list right after the list hides, must not keep a folded container wide (empty,
    // and dark without a compositor, beside its button).
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_pStayTopListWidget = new QListWidget(m_pStayTop);
    m_pStayTopListWidget->setObjectName(QStringLiteral("m_pStayTopListWidget"));
    m_pStayTopListWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pStayTopListWidget->setFixedWidth(kStayTopExpanded - kStayTopCollapsed);
    m_pStayTopListButon = new QPushButton(m_pStayTop);
    m_pStayTopListButon->setObjectName(QStringLiteral("m_pStayTopListButon"));
    m_pStayTopListButon->setFixedSize(kStayTopCollapsed, 80);
    m_pStayTopListButon->setProperty("unfolded", false);
    layout->addWidget(m_pStayTopListWidget);
    layout->addWidget(m_pStayTopListButon);
    connect(m_pStayTopListButon, &QPushButton::pressed, this, &QAlarmLinkDlg::OnSetListWidget);
    connect(m_pStayTopListWidget, &QListWidget::itemClicked, this, &QAlarmLinkDlg::OnStayTopListWidgetItemCliked);
    m_pStayTopListWidget->hide();
    m_pStayTop->hide();
}

// May be called at any time: the token is stored, goes to whatever exists already, and InitWebView
// passes it on again to views made later.
void QAlarmLinkDlg::SetToken(const QString &token)
{
    m_strToken = token;
    if (m_pVideoManager)
        m_pVideoManager->SetToken(token);
    if (m_pRecordManager)
        m_pRecordManager->SetToken(token);
    if (m_pEventInfo)
        m_pEventInfo->SetToken(token);
}

void QAlarmLinkDlg::SetZylToken(const QString &zylToken)
{
    m_strZylToken = zylToken;
    if (m_pVideoManager)
        m_pVideoManager->SetZylToken(zylToken);
    if (m_pRecordManager)
        m_pRecordManager->SetZylToken(zylToken);
}

void QAlarmLinkDlg::SetEventPanelInfo(const QString &productName)
{
    m_strProductName = productName;
    if (m_pEventInfo)
        m_pEventInfo->SetProductName(productName);
}

void QAlarmLinkDlg::LogChannel(const QString &deviceId, int channel)
{
    // The token stays out of the log.
    VBL_PROGRESS("alarm link video: device[%s] channel[%d]", deviceId.toUtf8().constData(), channel);
}

// Spreads one message over the dialog. The first picture is shown, the first channel starts in
// pane 0, and the record view only receives its records: a recording starts when the user picks
// one from the list.
void QAlarmLinkDlg::SetAlarmLinkDlgInfo(const QJsonObject &message)
{
    // The raw message is kept beside the parsed one because a handling reply sends it back with a
    // few fields replaced, and a redeploy reply takes its id from it.
    m_alarmMessage = message;
    m_alarmInfo = AlarmLinkMessage::Read(message, DefaultPicture());
    // A message without this key leaves the picture page untouched, while a key that yields no
    // pictures brings up the default picture.
    if (message.contains(QLatin1String("pics"))) {
        if (m_alarmInfo.pics.isEmpty()) {
            if (m_pPicView)
                m_pPicView->load(QUrl::fromLocalFile(DefaultPicture()));
        } else {
            m_nPicIndex = 0;
            m_strPicUrl = m_alarmInfo.pics.first().url;
            ShowPicture(0);
        }
    }
    const QString zylToken = LoginSession::Instance()->GetZylToken();
    if (!m_alarmInfo.videos.isEmpty()) {
        FillStayTopList(0);
        if (m_pVideoManager) {
            // The token goes in before the channels, because the panes take it together with their
            // channel.
            m_pVideoManager->SetZylToken(zylToken);
            m_pVideoManager->SetLinkChannels(m_alarmInfo.videos);
            const VideoInfo_t &first = m_alarmInfo.videos.first();
            LogChannel(first.deviceId, first.channelId);
            m_pVideoManager->OpenVideo(0, zylToken, first.deviceId, first.channelId, 1, QString());
        }
    }
    UpdateEventPanel(true);
    if (m_pRecordManager) {
        m_pRecordManager->SetZylToken(zylToken);
        m_pRecordManager->SetLinkRecords(m_alarmInfo.records);
    }
}

void QAlarmLinkDlg::UpdateEventPanel(bool loadUsers)
{
    if (m_pEventInfo)
        m_pEventInfo->SetAlarmInfo(AlarmLinkMessage::PanelInfo(m_alarmInfo), loadUsers);
}

// Mode 1 shows the dialog's own web page alone; any other value shows the native pages and the
// event panel. The mode is stored even when there is no page to switch yet.
void QAlarmLinkDlg::SetShowMode(int mode)
{
    m_nShowMode = mode;
    if (!m_pOwnPage)
        return;
    if (mode == 1) {
        m_pOwnPage->show();
        m_pMainWidget->hide();
        m_pMaxBtn->hide();
        resize(742, 446);
    } else {
        m_pOwnPage->hide();
        m_pMainWidget->show();
        m_pMaxBtn->show();
        m_pNextBtn->hide();
        m_pPreBtn->hide();
        // ShowStayTop shows the button again when the list is next needed.
        m_pStayTopListButon->hide();
    }
}

int QAlarmLinkDlg::CurrentLinkPage() const { return m_pStackedWidget->currentIndex(); }

// Shows a page and sets what floats above it: the arrows belong to page 2, the list to pages 0 and
// 1. A number outside 0 to 2 changes nothing.
void QAlarmLinkDlg::SwitchLinkPage(int page)
{
    if (page < 0 || page > 2)
        return;
    m_pVideoBtn->setChecked(page == 0);
    m_pRecordBtn->setChecked(page == 1);
    m_pPicBtn->setChecked(page == 2);
    m_pStackedWidget->setCurrentIndex(page);
    if (page == 2) {
        if (m_pStayTop)
            m_pStayTop->hide();
        // Called after the list is hidden, so that the views get back the width kept free for it.
        KeepViewsBesideStayTop();
        // The arrows are windows of their own and would appear on the screen even without the
        // dialog, hence the test for visibility.
        if (m_pNextBtn && isVisible()) {
            PlacePictureArrows();
            for (QPushButton *arrow : { m_pNextBtn, m_pPreBtn }) {
                arrow->show();
                arrow->raise();
            }
        }
        // The picture's height is written into its markup, so it is built again for the size the
        // page has now.
        ShowPicture(m_nPicIndex);
        update();
        return;
    }
    if (m_pNextBtn) {
        m_pNextBtn->hide();
        m_pPreBtn->hide();
    }
    if (!m_pStayTop)
        return;
    FillStayTopList(page);
    const bool any = page == 0 ? !m_alarmInfo.videos.isEmpty() : !m_alarmInfo.records.isEmpty();
    if (any && isVisible()) {
        ShowStayTop(true);
    } else {
        m_pStayTop->hide();
        KeepViewsBesideStayTop();
    }
}

// Page 0 lists the channels, any other number the records. Each entry carries its whole struct, so
// a click can open it without going back to m_alarmInfo.
void QAlarmLinkDlg::FillStayTopList(int page)
{
    if (!m_pStayTopListWidget)
        return;
    m_pStayTopListWidget->clear();
    const auto add = [this](const QString &name, const QVariant &data) {
        // Giving the list as parent appends the item and makes the list its owner; clear() deletes
        // it.
        auto *item = new QListWidgetItem(AlarmLinkMessage::ListName(name), m_pStayTopListWidget);
        item->setToolTip(name);
        item->setTextAlignment(Qt::AlignCenter);
        item->setData(Qt::UserRole, data);
    };
    if (page == 0) {
        for (const VideoInfo_t &video : qAsConst(m_alarmInfo.videos))
            add(video.channelName, QVariant::fromValue(video));
    } else {
        for (const RecordLinkInfo_t &record : qAsConst(m_alarmInfo.records))
            add(record.channelName, QVariant::fromValue(record));
    }
}

// Brings the list up folded or unfolded and keeps the arrow, the width, the views beside it and
// the highlighted row in step. The other methods unfold and fold through here rather than touching
// the list directly.
void QAlarmLinkDlg::ShowStayTop(bool expanded)
{
    if (!m_pStayTop)
        return;
    m_pStayTopListButon->show();
    m_pStayTopListWidget->setVisible(expanded);
    // The tab's arrow points where its click takes the list.
    m_pStayTopListButon->setProperty("unfolded", expanded);
    // Qt does not apply a style sheet again when a dynamic property changes; taking the style off
    // and putting it back makes the new value show.
    m_pStayTopListButon->style()->unpolish(m_pStayTopListButon);
    m_pStayTopListButon->style()->polish(m_pStayTopListButon);
    // PlaceStayTop keeps the current width, so the width for the new state is set after it.
    PlaceStayTop();
    m_pStayTop->resize(expanded ? kStayTopExpanded : kStayTopCollapsed, StayTopHeight());
    m_pStayTop->show();
    m_pStayTop->raise();
    // The list came or went: the window's width may have stayed.
    m_pStayTop->Reshape();
    KeepViewsBesideStayTop();
    if (expanded) {
        // Each page remembers its own row. Setting the current row does not emit itemClicked, so
        // restoring the highlight opens no stream. The row is compared with the count because the
        // list may now be shorter.
        const int row = CurrentLinkPage() == 1 ? m_nRecordRow : m_nChannelRow;
        if (row < m_pStayTopListWidget->count())
            m_pStayTopListWidget->setCurrentRow(row);
    }
}

// Places the list in screen coordinates: for a dialog at (100, 50) it starts at (108, 128). The
// width is kept, but never below that of the fold button.
void QAlarmLinkDlg::PlaceStayTop()
{
    if (!m_pStayTop)
        return;
    m_pStayTop->setGeometry(
        x() + kStayTopLeft, y() + 78, qMax(m_pStayTop->width(), kStayTopCollapsed), StayTopHeight());
}

// Keeps the left strip under the list free of video. With form margins of 1 and 5 the pages start
// at x = 6, so an unfolded list reaches 8 + 145 - 6 = 147 pixels into them, a folded one 8 + 25 -
// 6 = 27, and a hidden one 0.
void QAlarmLinkDlg::KeepViewsBesideStayTop()
{
    if (!m_pStayTop || !m_pStackedWidget)
        return;
    // The list lies 8 px into the dialog, the pages start at the form's margin.
    const int margin = m_pStackedWidget->mapTo(this, QPoint(0, 0)).x();
    const int reach = m_pStayTop->isVisible() ? qMax(0, kStayTopLeft + m_pStayTop->width() - margin) : 0;
    if (QLayout *layout = m_pStackedWidget->widget(0)->layout())
        layout->setContentsMargins(reach, 0, 0, 0);
    // The record view's tool bar takes the page's whole width under the list: beside it the
    // bar would not fit the dialog's own width.
    if (m_pRecordManager)
        m_pRecordManager->SetPaneInset(reach);
    KeepOnScreen();
}

int QAlarmLinkDlg::StayTopHeight() const
{
    // Over the record page the list ends above the band of the tool bar.
    const int band = CurrentLinkPage() == 1 && m_pRecordManager ? AlarmRecordManager::kBandHeight : 0;
    return qMax(0, m_pStackedWidget->height() - band);
}

// A dialog centred over a main window that lies partly off the screen comes back onto it: left as
// far as its right edge needs, and right until its left edge (its title and tabs) is on the screen.
void QAlarmLinkDlg::KeepOnScreen()
{
    if (!isVisible() || !screen())
        return;
    const QRect room = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    int left = frame.left();
    // With a screen ending at x = 1919, a frame from 1500 to 2243 is 324 too far right, so its
    // left edge goes to 1176.
    if (frame.right() > room.right())
        left -= frame.right() - room.right();
    // Applied last, so for a frame wider than the screen the left edge wins and the right side
    // hangs over.
    left = qMax(left, room.left());
    if (left != frame.left())
        move(left, frame.top());
}

// Shows the dialog with the list folded.
void QAlarmLinkDlg::ShowStayTopList()
{
    // KeepOnScreen, reached through ShowStayTop, does nothing for a hidden dialog, so showing
    // comes first.
    show();
    if (m_nShowMode != 1)
        ShowStayTop(false);
    // Clears what CloseDlg set; otherwise the next ordinary close would not tell the main page to
    // lift its mask.
    m_bClosingForLogout = false;
}

void QAlarmLinkDlg::OnSetListWidget()
{
    if (!m_pStayTopListWidget)
        return;
    // isHidden() reads the list's own flag; isVisible() would also be false whenever its container
    // is hidden.
    ShowStayTop(m_pStayTopListWidget->isHidden());
}

// Opens the clicked entry in pane 0 of the view on the current page and remembers its row, which
// ShowStayTop highlights when the list unfolds again. The consumer-cloud token for a channel is
// read from the session at the click.
void QAlarmLinkDlg::OnStayTopListWidgetItemCliked(QListWidgetItem *item)
{
    if (!item || !m_pVideoManager)
        return;
    const int row = m_pStayTopListWidget->row(item);
    if (CurrentLinkPage() == 0) {
        const VideoInfo_t video = item->data(Qt::UserRole).value<VideoInfo_t>();
        m_pVideoManager->SetAutoReopen(0, true);
        LogChannel(video.deviceId, video.channelId);
        m_pVideoManager->OpenAlarmVideo(
            0, LoginSession::Instance()->GetZylToken(), video.deviceId, video.channelId, 1, QString());
        m_nChannelRow = row;
    } else if (CurrentLinkPage() == 1) {
        const RecordLinkInfo_t record = item->data(Qt::UserRole).value<RecordLinkInfo_t>();
        m_pRecordManager->OpenAlarmRecord(
            0, QDateTime::fromMSecsSinceEpoch(record.beginTime), record.recordTime, record);
        m_nRecordRow = row;
    }
}

// ---- pictures ----

void QAlarmLinkDlg::ShowPicture(int index)
{
    // Also covers an alarm without pictures: index 0 is already out of range for an empty list,
    // and the view keeps what it shows.
    if (!m_pPicView || index < 0 || index >= m_alarmInfo.pics.size())
        return;
    const AlarmPicInfo &picture = m_alarmInfo.pics.at(index);
    if (picture.localFile) {
        m_strPicHtml.clear();
        m_pPicView->load(QUrl::fromLocalFile(picture.url));
        return;
    }
    // The address came from outside: it goes into the page as text, never as markup.
    const int height = m_pStackedWidget->widget(2)->height() - 18;
    // The address is filled in last on purpose: arg() looks for markers in the text so far, so a
    // sequence such as %20 in an address put in earlier could be taken for one. The height is
    // fixed in pixels, a page 318 high giving 300, so a resize has to call this again.
    m_strPicHtml = QStringLiteral("<img style=\"background-repeat: no-repeat;background-size: 100% 100%; margin: "
                                  "auto 0; width:100%; height: %1px\" src=\"%2\" />")
                       .arg(height)
                       .arg(picture.url.toHtmlEscaped());
    m_pPicView->setHtml(m_strPicHtml, QUrl());
}

void QAlarmLinkDlg::OnSwitchPic()
{
    // Steps through the pictures in a ring: with three of them, back from 0 leads to 2 and forward
    // from 2 to 0. With fewer than two there is nowhere to go. Both arrows share this slot and are
    // told apart by sender().
    const int count = m_alarmInfo.pics.size();
    if (count < 2)
        return;
    if (sender() == m_pPreBtn)
        m_nPicIndex = m_nPicIndex <= 0 ? count - 1 : m_nPicIndex - 1;
    else
        m_nPicIndex = m_nPicIndex >= count - 1 ? 0 : m_nPicIndex + 1;
    m_strPicUrl = m_alarmInfo.pics.at(m_nPicIndex).url;
    ShowPicture(m_nPicIndex);
}

void QAlarmLinkDlg::PlacePictureArrows()
{
    if (!m_pNextBtn)
        return;
    // Centres the arrows, 90 pixels high, on the page: for a dialog at (100, 50) and pages of 500
    // x 300 the top is 50 + 105 + 73 = 228, with the next arrow at x = 581 and the previous one at
    // 105.
    const int top = y() + (m_pStackedWidget->height() - 90) / 2 + 73;
    m_pNextBtn->move(x() + m_pStackedWidget->width() - 19, top);
    m_pPreBtn->move(x() + 5, top);
}

// ---- replies to the platform ----

void QAlarmLinkDlg::ReplyAndClose(const QString &method, const QJsonObject &params, const char *logFormat)
{
    // One answer per alarm: a second confirmation while the close is due goes nowhere.
    if (m_pCloseTimer->isActive())
        return;
    // Each caller's logFormat must take a string and then an int, for the message id and the
    // status.
    m_mainPage.Notify(method, params);
    // The message holds the alarm user's name, phone and address: only its id and status are logged.
    VBL_PROGRESS(logFormat,
        PageCall::TextFormOf(m_alarmMessage.value(QStringLiteral("messageId"))).toUtf8().constData(),
        params.value(QStringLiteral("status")).toInt());
    // Has to run before the timer starts: with the timer active OnGetCloseSound would send an
    // empty id instead of this alarm's.
    OnGetCloseSound();
    m_pCloseTimer->start(kCloseDelayMs);
}

// Sends the alarm's own message back with the user's status, note and elimination put in, so every
// other field returns as it came. The parsed copy is updated too.
void QAlarmLinkDlg::OnGetAlarmInfo(AlarmInfo_t info)
{
    m_alarmInfo.status = info.status;
    m_alarmInfo.sendMessage = info.sendMessage;
    m_alarmInfo.alarmElimination = info.alarmElimination;
    m_alarmMessage.remove(QStringLiteral("status"));
    m_alarmMessage.remove(QStringLiteral("sendmessage"));
    m_alarmMessage.remove(QStringLiteral("alarmElimination"));
    m_alarmMessage.insert(QStringLiteral("status"), info.status);
    m_alarmMessage.insert(QStringLiteral("sendmessage"), info.sendMessage);
    m_alarmMessage.insert(QStringLiteral("alarmElimination"), info.alarmElimination);
    ReplyAndClose(QStringLiteral("ReplyAlarmMessage"), m_alarmMessage, "send to webAlarmInfo[messageId %s, status %d]");
}

void QAlarmLinkDlg::OnGetRedeployInfo(AlarmRedeployInfo_t info)
{
    // Unlike a handling reply, this one is built from scratch and carries only the id from the
    // original message.
    QJsonObject params { { QStringLiteral("messageId"), m_alarmMessage.value(QStringLiteral("messageId")) },
        { QStringLiteral("status"), info.status }, { QStringLiteral("userId"), info.userId },
        { QStringLiteral("action"), info.action } };
    // The note the user wrote goes with the alarm to its new handler, in the key a handling reply
    // carries it in; without a note the reply has no such key.
    if (!info.sendMessage.isEmpty())
        params.insert(QStringLiteral("sendmessage"), info.sendMessage);
    ReplyAndClose(
        QStringLiteral("RedeployAlarmMessage"), params, "send to web RedeployAlarmInfo[messageId %s, status %d]");
}

void QAlarmLinkDlg::SendToWeb(const QString &text)
{
    if (m_pOwnPage)
        m_pOwnPage->response(text);
}

void QAlarmLinkDlg::CloseDlg()
{
    // Set before close(), because closeEvent runs inside that call and reads the flag to decide
    // whether to notify the page.
    m_bClosingForLogout = true;
    close();
}

// Empties the dialog of its alarm while keeping the views, so that it can take another one.
// closeEvent calls it on every accepted close.
void QAlarmLinkDlg::Reset()
{
    if (m_pStayTop) {
        // PlaceStayTop keeps the width it finds, so the list is narrowed here to come back folded.
        m_pStayTop->resize(kStayTopCollapsed, m_pStayTop->height());
        m_pStayTop->hide();
        m_pStayTopListWidget->clear();
        KeepViewsBesideStayTop();
    }
    // Cleared before UpdateEventPanel, which fills the panel from this record and so blanks it.
    // The panel is not asked to load users this time.
    m_alarmInfo.Clear();
    m_alarmMessage = QJsonObject();
    m_nPicIndex = 0;
    m_nChannelRow = 0;
    m_nRecordRow = 0;
    UpdateEventPanel(false);
    if (m_pVideoManager)
        m_pVideoManager->CloseAllLinkVideo();
    if (m_pRecordManager)
        m_pRecordManager->CloseAllLinkVideo();
    if (m_pPicView)
        m_pPicView->load(QUrl::fromLocalFile(DefaultPicture()));
}

void QAlarmLinkDlg::closeEvent(QCloseEvent *event)
{
    // The user may close the dialog before the delay is over. A timer left running would close it
    // again under the next alarm and make ReplyAndClose drop that alarm's answer.
    m_pCloseTimer->stop();
    if (m_pNextBtn) {
        m_pNextBtn->hide();
        m_pPreBtn->hide();
    }
    Reset();
    // The page dims itself while the dialog is up; tell it the dialog is gone (at logout the page
    // goes away anyway).
    if (!m_bClosingForLogout && m_mainPage.View()) {
        const QJsonObject params { { "isClose", true } };
        m_mainPage.Notify("CloseWindowMask", params);
    }
    QWidget::closeEvent(event);
}

void QAlarmLinkDlg::OnNapNavigationBar(bool checked)
{
    Q_UNUSED(checked);
    // The tabs are told apart by object name, so these strings must match the ones set in
    // BuildForm. Called without a sender, the slot does nothing.
    const QString name = sender() ? sender()->objectName() : QString();
    if (name == "VideoBtn")
        SwitchLinkPage(0);
    else if (name == "RecordBtn")
        SwitchLinkPage(1);
    else if (name == "PicBtn")
        SwitchLinkPage(2);
}

// Only stores the token; nothing is passed back to the views, so a change reported by one of them
// cannot go round in a loop.
void QAlarmLinkDlg::OnZylTokenChange(QString zylToken) { m_strZylToken = zylToken; }

void QAlarmLinkDlg::onLoadProcess(int progress) { VBL_PROGRESS("process = %d", progress); }

void QAlarmLinkDlg::onLoadFinished(bool ok)
{
    VBL_PROGRESS("loadFinished = %d", ok ? 1 : 0);
    // Only the dialog's own page, loaded for real, takes the alarms of the alarm page.
    if (ok && sender() == m_pOwnPage)
        m_bPageLoaded = true;
}

// Switches between the largest and the smallest size, centred on the primary screen. It does not
// touch the button's state: the resize it causes does that in resizeEvent.
void QAlarmLinkDlg::OnMaxBtnClicked()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    const QRect screen = primary ? primary->geometry() : QRect();
    if (m_pMaxBtn->property("hasMaximized").toBool()) {
        // 372 and 218 are half of the minimum size: on a 1920 x 1080 screen the dialog lands at
        // (588, 322). The size it had before enlarging is not remembered.
        setGeometry(screen.width() / 2 - 372, screen.height() / 2 - 218, kMinWidth, kMinHeight);
    } else {
        const QSize size = maximumSize();
        // With a limit of 1900 x 1060 on a 1920 x 1080 screen this leaves 10 pixels on each side.
        setGeometry(
            (screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2, size.width(), size.height());
    }
}

void QAlarmLinkDlg::OnGetCloseSound()
{
    // Once the reply is out the alarm is as good as closed: a later call names no alarm.
    emit sgnAlarmMessageDealed(m_pCloseTimer->isActive()
            ? QString()
            : PageCall::TextFormOf(m_alarmMessage.value(QStringLiteral("messageId"))));
}

void QAlarmLinkDlg::OnCloseClicked() { close(); }

void QAlarmLinkDlg::OnRPCcall(CBrowser *view, const QString &text)
{
    Q_UNUSED(view);
    QJsonObject call;
    // Only a text the macro accepts gets to the handler; any other is dropped.
    if (PAGELOG_ACCEPT_CALL(text, call))
        RPCCallHandler(call);
}

void QAlarmLinkDlg::RPCCallHandler(QJsonObject &call)
{
    // This is the one method the dialog's own page can call here; other names are ignored.
    if (PageCall::Take(call).method == QLatin1String("CloseAlarmWebDlg"))
        close();
}

bool QAlarmLinkDlg::OnHandleCertificateError(const QWebEngineCertificateError &error)
{
    // A page whose certificate fails verification is not loaded.
    Q_UNUSED(error);
    return false;
}

// ---- the frame ----

void QAlarmLinkDlg::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // A QWidget subclass gets no style sheet background unless its paintEvent draws it.
    PaintStyledBackground(this, painter);
}

void QAlarmLinkDlg::moveEvent(QMoveEvent *event)
{
    // When PutBack takes the event, the rest is skipped and nothing that floats is moved.
    if (m_ownGeometry.PutBack(event))
        return;
    QWidget::moveEvent(event);
    // The arrows are placed even while hidden; a hidden list is left alone, since ShowStayTop
    // places it when it appears.
    PlacePictureArrows();
    if (m_pStayTop && m_pStayTop->isVisible())
        PlaceStayTop();
}

void QAlarmLinkDlg::resizeEvent(QResizeEvent *event)
{
    if (m_ownGeometry.PutBack(event))
        return;
    QWidget::resizeEvent(event);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    // The window has no system frame, so its corners are rounded by cutting the window's shape
    // itself.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    const QSize largest = maximumSize();
    // Leaving the largest size is tested first, then reaching it. Any other resize keeps the
    // property as it was.
    if (event->oldSize() == largest)
        m_pMaxBtn->setProperty("hasMaximized", false);
    else if (event->size() == largest)
        m_pMaxBtn->setProperty("hasMaximized", true);
    m_pMaxBtn->style()->unpolish(m_pMaxBtn);
    m_pMaxBtn->style()->polish(m_pMaxBtn);
    if (CurrentLinkPage() == 2) {
        PlacePictureArrows();
        // Renews the markup, whose image height was computed for the old size.
        ShowPicture(m_nPicIndex);
    } else if (m_pStayTop && m_pStayTop->isVisible()) {
        PlaceStayTop();
    }
}

// Turns a screen position into a region: 0 top, 1 bottom, 2 left, 3 right, 4 top left, 5 bottom
// left, 6 bottom right, 7 top right. With the web page shown the dialog can only be moved.
int QAlarmLinkDlg::RegionAt(const QPoint &global) const
{
    if (m_nShowMode == 1)
        return kMoveRegion;
    const QRect frame = frameGeometry();
    const bool left = global.x() <= frame.left() + kFrameBand;
    const bool right = global.x() >= frame.right() - kFrameBand;
    const bool top = global.y() <= frame.top() + kFrameBand;
    const bool bottom = global.y() >= frame.bottom() - kFrameBand;
    // Corners come before edges, because a corner point lies in two bands at once: for a frame at
    // (100, 50), (102, 51) gives 4, while (102, 200) is only in the left band and gives 2.
    if (top && left)
        return 4;
    if (bottom && right)
        return 6;
    if (bottom && left)
        return 5;
    if (top && right)
        return 7;
    if (left)
        return 2;
    if (right)
        return 3;
    if (top)
        return 0;
    if (bottom)
        return 1;
    return kMoveRegion;
}

void QAlarmLinkDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_bLeftPressed = true;
        const QPoint local = event->pos();
        // The region dates from the last hover the dialog saw, and moves over some child widgets
        // never reach it. A press well inside therefore overrides a leftover edge code that would
        // start a resize.
        if (local.x() > 4 && local.y() > 4 && local.x() < width() - 4 && local.y() < height() - 4)
            m_nRegion = kMoveRegion;
        // The grip point within the window: pressing at (150, 80) on a dialog at (100, 50) gives
        // (50, 30), and moving the mouse to (160, 90) then puts the dialog at (110, 60) without a
        // jump.
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void QAlarmLinkDlg::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPos();
    // Without the button held, a move only updates the region and its cursor; the region then
    // stays fixed for the whole drag.
    if (!m_bLeftPressed) {
        m_nRegion = RegionAt(global);
        // Indexed by the codes of RegionAt, so the order here must follow them.
        static const Qt::CursorShape shapes[]
            = { Qt::SizeVerCursor, Qt::SizeVerCursor, Qt::SizeHorCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor,
                  Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::ArrowCursor };
        setCursor(shapes[m_nRegion]);
        return;
    }
    if (m_nRegion == kMoveRegion || m_nShowMode == 1) {
        move(global - m_dragOffset);
        return;
    }
    QRect geometry = this->geometry();
    // A step beyond the size limits is ignored. Otherwise the width would be held at its limit
    // while the left edge went on, and the dialog would slide along with the mouse. With the right
    // edge at 843 and a minimum of 744, x = 90 gives 753 and is taken, x = 100 gives 743 and is
    // not.
    const auto setLeft = [&](int x) {
        const int w = geometry.right() - x;
        if (w > minimumWidth() && w < maximumWidth())
            geometry.setLeft(x);
    };
    const auto setTop = [&](int y) {
        const int h = geometry.bottom() - y;
        if (h > minimumHeight() && h < maximumHeight())
            geometry.setTop(y);
    };
    switch (m_nRegion) {
    case 0:
        setTop(global.y());
        break;
    // The top left corner stays in place here, so it is enough that the widget holds its own size
    // limits.
    case 1:
        geometry.setBottom(global.y());
        break;
    case 2:
        setLeft(global.x());
        break;
    case 3:
        geometry.setRight(global.x());
        break;
    case 4:
        setLeft(global.x());
        setTop(global.y());
        break;
    case 5:
        geometry.setLeft(global.x());
        geometry.setBottom(global.y());
        break;
    case 6:
        geometry.setBottomRight(global);
        break;
    case 7:
        geometry.setRight(global.x());
        geometry.setTop(global.y());
        break;
    default:
        break;
    }
    setGeometry(geometry);
}

void QAlarmLinkDlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_bLeftPressed = false;
        // After a resize the cursor goes back to the arrow; the region code stays until the next
        // hover sets it anew.
        if (m_nRegion != kMoveRegion && m_nShowMode != 1) {
            releaseMouse();
            setCursor(Qt::ArrowCursor);
        }
    }
    QWidget::mouseReleaseEvent(event);
}

bool QAlarmLinkDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Where windows are not blended an arrow shows only its plate, not the black of its corners.
    if ((watched == m_pNextBtn || watched == m_pPreBtn) && event->type() == QEvent::Show)
        TranslucentWindow::ShapeToContent(static_cast<QWidget *>(watched));
    // Widgets without a cursor of their own inherit the dialog's, so a resize cursor set at the
    // border would otherwise stay on over the form.
    if (watched == m_pFormWidget && event->type() == QEvent::Enter)
        setCursor(Qt::ArrowCursor);
    // Unhandled mouse moves pass up to the parent. Stopping them here keeps the tabs and the video
    // area from changing the cursor or dragging the dialog, while the title row, which has no
    // filter, can still drag it.
    if ((watched == m_pNavigationWidget || watched == m_pVideoWidget) && event->type() == QEvent::MouseMove)
        return true;
    return QWidget::eventFilter(watched, event);
}
